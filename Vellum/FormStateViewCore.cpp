#include "Vellum/FormStateViewCore.h"

#include "Vellum/Form.h"

void FormStateViewCore::show(Form& form, std::function<void()> action) {
    m_action = std::move(action);
    form.setTitle(std::nullopt);
    for (const auto& element : form.elements())
        element->setHidden(true);
    form.add(std::dynamic_pointer_cast<FormElement>(shared_from_this()));
}

void FormStateViewCore::clickButton() {
    if (const std::function<void()> action = m_action)
        action();
}
