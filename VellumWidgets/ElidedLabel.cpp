#include "VellumWidgets/ElidedLabel.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include <cmath>

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    updateToolTip();
    updateGeometry();
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QSize ElidedLabel::sizeHint() const {
    // The whole pixels that hold the text: its advance rounded down cut its last letters off.
    return QSize(int(std::ceil(textWidth())), fontMetrics().height());
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(0, fontMetrics().height());
}

void ElidedLabel::resizeEvent(QResizeEvent*) {
    updateToolTip();
}

void ElidedLabel::changeEvent(QEvent* event) {
    // A style sheet or the form can set the font after the label was placed.
    if (event->type() == QEvent::FontChange)
        updateToolTip();
    QWidget::changeEvent(event);
}

void ElidedLabel::updateToolTip() {
    setToolTip(textWidth() > width() ? m_text : QString());
}

double ElidedLabel::textWidth() const {
    return QFontMetricsF(font()).horizontalAdvance(m_text);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), int(m_alignment) | Qt::TextSingleLine, shown);
}
