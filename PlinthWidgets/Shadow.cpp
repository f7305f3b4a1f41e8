#include "PlinthWidgets/Shadow.h"

#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QWidget>

namespace Shadow {

namespace {

void setShadow(QWidget* widget, const QPointF& offset, double radius) {
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsDropShadowEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setColor(QColor(0, 0, 0, 51));
    effect->setOffset(offset);
    // The blur radius of a layer shadow is about half the extent Qt's blur radius gives.
    effect->setBlurRadius(radius * 2);
}

} // namespace

void addLightShadow(QWidget* widget) {
    setShadow(widget, {0, 0}, 4);
}

void addDropShadow(QWidget* widget) {
    setShadow(widget, {2, 5}, 8);
}

void removeShadow(QWidget* widget) {
    widget->setGraphicsEffect(nullptr);
}

} // namespace Shadow
