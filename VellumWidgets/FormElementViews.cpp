#include "VellumWidgets/FormElementViews.h"

#include <QtGui/QFontMetricsF>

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
