#include "Vellum/FormRadioGroup.h"

#include "Vellum/FormRadioButtonCore.h"

void FormRadioGroup::add(const std::shared_ptr<FormRadioButtonCore>& button) {
    m_buttons.append(button);
    button->setGroup(shared_from_this());
}

void FormRadioGroup::checked(const FormRadioButtonCore& checked) {
    for (const auto& weak : m_buttons)
        if (const auto button = weak.lock(); button && button.get() != &checked)
            button->setValue(false);
}
