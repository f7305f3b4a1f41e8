#include "PlinthWidgets/FlippedEffectView.h"

#include "PlinthWidgets/Color.h"

#include <QtGui/QPainter>

FlippedEffectView::FlippedEffectView(QWidget* parent) : QWidget(parent) {}

QColor FlippedEffectView::sidebarColor(const QPalette& palette) {
    return Color::mixed(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.04);
}

void FlippedEffectView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), sidebarColor(palette()));
}
