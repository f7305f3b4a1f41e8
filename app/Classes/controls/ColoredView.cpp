#include "app/Classes/controls/ColoredView.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/Theme.h"

#include <QtGui/QPainter>

ColoredView::ColoredView(QWidget* parent) : QWidget(parent) {}

ColoredView::~ColoredView() {
    if (!m_backgroundColorName.isEmpty())
        Theme::shared().removeObserver(this);
}

void ColoredView::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    update();
}

void ColoredView::setBackgroundColorName(const QString& name) {
    if (m_backgroundColorName.isEmpty())
        Theme::shared().addObserver(
            this,
            [this](EventProtocol*, const QVariant&) {
                setBackgroundColor(NamedColors::named(m_backgroundColorName));
            },
            Theme::Event::changed);
    m_backgroundColorName = name;
    setBackgroundColor(NamedColors::named(name));
}

void ColoredView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
}
