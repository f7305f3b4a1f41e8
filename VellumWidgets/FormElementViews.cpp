#include "VellumWidgets/FormElementViews.h"

#include "Vellum/FormResource.h"

#include <QtGui/QFontMetricsF>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLineEdit>

FormElementViews::~FormElementViews() {
    for (const QPointer<QWidget>& widget : m_owned)
        delete widget.data();
}

double FormElementViews::firstBaseline() const {
    const QWidget* root = view();
    return root ? centredBaseline(root, sizeHintOf(root).height()) : 0;
}

double FormElementViews::centredBaseline(const QWidget* widget, double height) {
    const QFontMetricsF metrics(widget->font());
    return (height - metrics.height()) / 2 + metrics.ascent();
}

QSize FormElementViews::sizeHintOf(const QWidget* widget) {
    return widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

void FormElementViews::setOpacity(QWidget* widget, double opacity) {
    QGraphicsOpacityEffect* effect = nullptr;
    if (opacity < 1.0) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(opacity);
    }
    widget->setGraphicsEffect(effect);
}

void FormElementViews::showValidity(QLineEdit* field, bool isValid) {
    field->setStyleSheet(isValid ? QString() : QStringLiteral("QLineEdit { color: #d0342c; }"));
    field->setToolTip(isValid ? QString() : FormResource::localized(QStringLiteral("FormInvalidNumber")));
}
