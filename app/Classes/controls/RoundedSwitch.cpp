#include "app/Classes/controls/RoundedSwitch.h"

#include "PlinthWidgets/Color.h"
#include "PlinthWidgets/Drawing.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The widest a label may be drawn.
constexpr double kMaxLabelWidth = 100;
constexpr double kKnobInset = 2;

} // namespace

RoundedSwitch::RoundedSwitch(QWidget* parent) : QAbstractButton(parent) {
    setFont(Drawing::standardFontOf(12, QFont::Bold));
}

void RoundedSwitch::setAlternateTitle(const QString& title) {
    m_alternateTitle = title;
    updateGeometry();
    update();
}

void RoundedSwitch::setOn(bool on) {
    m_isOn = on;
    update();
}

QSize RoundedSwitch::sizeHint() const {
    constexpr double unlimited = std::numeric_limits<double>::max();
    const QSizeF title = Drawing::sizeForText(text(), font(), unlimited, false);
    const QSizeF alternate = Drawing::sizeForText(m_alternateTitle, font(), unlimited, false);
    const double width =
        titleInsets.left() + 2 * std::max(title.width(), alternate.width()) + titleInsets.right();
    const double height = title.height() + titleInsets.top() + titleInsets.bottom();
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void RoundedSwitch::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    setOn(event->position().x() >= width() / 2.0);
    if (buttonClicked)
        buttonClicked(m_isOn);
}

void RoundedSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const double radius = bounds.height() / 2.0;
    Drawing::drawRect(painter, bounds, radius, Color::fromHexValue(backgroundColor), true);

    const double half = bounds.width() / 2.0;
    const QRectF knob = QRectF(m_isOn ? half : 0, 0, half, bounds.height())
                            .adjusted(kKnobInset, kKnobInset, -kKnobInset, -kKnobInset);
    Drawing::drawRect(painter, knob, radius - kKnobInset, Color::fromHexValue(selectedBackgroundColor), true);

    const QColor text = Color::fromHexValue(textColor);
    const QColor selected = Color::fromHexValue(selectedTextColor);
    const double middle = bounds.height() * 0.5;
    Drawing::drawText(painter, QPointF(bounds.width() * 0.25, middle), this->text(), font(), Qt::AlignHCenter,
                      TextVerticalAlignment::center, kMaxLabelWidth, m_isOn ? text : selected, false);
    Drawing::drawText(painter, QPointF(bounds.width() * 0.75, middle), m_alternateTitle, font(),
                      Qt::AlignHCenter, TextVerticalAlignment::center, kMaxLabelWidth,
                      m_isOn ? selected : text, false);
}
