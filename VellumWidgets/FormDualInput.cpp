#include "VellumWidgets/FormDualInput.h"

#include <QtWidgets/QHBoxLayout>

namespace {
FormElementViews* viewsOf(const std::shared_ptr<FormElement>& element) {
    return dynamic_cast<FormElementViews*>(element.get());
}
} // namespace

void FormDualInput::setupViews() {
    m_container = new QWidget;
    own(m_container);
    auto* layout = new QHBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const auto& element : {leftElement(), rightElement()}) {
        if (FormElementViews* views = viewsOf(element)) {
            QWidget* view = views->view();
            layout->addWidget(view, std::max(1, FormElementViews::sizeHintOf(view).width()));
            view->show();
        }
    }
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QList<QWidget*> FormDualInput::responderViews() const {
    QList<QWidget*> views;
    for (const auto& element : {leftElement(), rightElement()})
        if (const FormElementViews* elementViews = viewsOf(element))
            views += elementViews->responderViews();
    return views;
}

QList<QWidget*> FormDualInput::keyViews() const {
    QList<QWidget*> views;
    for (const auto& element : {leftElement(), rightElement()})
        if (const FormElementViews* elementViews = viewsOf(element))
            views += elementViews->keyViews();
    return views;
}
