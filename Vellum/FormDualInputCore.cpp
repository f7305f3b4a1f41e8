#include "Vellum/FormDualInputCore.h"

FormDualInputCore::FormDualInputCore(std::shared_ptr<FormElement> left, std::shared_ptr<FormElement> right)
    : m_left(std::move(left)), m_right(std::move(right)) {}

void FormDualInputCore::setForm(Form* form) {
    FormBase::setForm(form);
    // Owned by the form by now, so the two can hold this element weakly.
    for (const auto& element : {m_left, m_right}) {
        if (auto* part = dynamic_cast<FormBase*>(element.get()))
            part->setEnclosingElement(shared_from_this());
    }
}

void FormDualInputCore::setHidden(bool hidden) {
    FormBase::setHidden(hidden);
    m_left->setHidden(hidden);
    m_right->setHidden(hidden);
}

void FormDualInputCore::setEnabled(bool enabled) {
    FormBase::setEnabled(enabled);
    m_left->setEnabled(enabled);
    m_right->setEnabled(enabled);
}

void FormDualInputCore::setHasChanges(bool hasChanges) {
    m_left->setHasChanges(hasChanges);
    m_right->setHasChanges(hasChanges);
}
