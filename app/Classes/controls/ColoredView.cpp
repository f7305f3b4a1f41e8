#include "app/Classes/controls/ColoredView.h"

#include <QtGui/QPainter>

ColoredView::ColoredView(QWidget* parent) : QWidget(parent) {}

void ColoredView::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    update();
}

void ColoredView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
}
