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
    // A palette, not a style sheet: the field keeps following a change of appearance.
    QPalette palette;
    if (!isValid)
        palette.setColor(QPalette::Text, QColor(0xd0, 0x34, 0x2c));
    field->setPalette(palette);
    field->setToolTip(isValid ? QString() : FormResource::localized(QStringLiteral("FormInvalidNumber")));
}

void FormElementViews::showStart(QLineEdit* field) {
    // Qt leaves the cursor, and so the view, at the end of a text it was given.
    if (!field->hasFocus())
        field->setCursorPosition(0);
}
