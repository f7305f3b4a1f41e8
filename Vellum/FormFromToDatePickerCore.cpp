#include "Vellum/FormFromToDatePickerCore.h"

std::shared_ptr<FormDatePickerCore> FormFromToDatePickerCore::makePicker() const {
    return FormBase::make<FormDatePickerCore>();
}

void FormFromToDatePickerCore::setupViews() {
    std::weak_ptr<FormBase> weak = weak_from_this();
    auto range = [weak]() { return std::static_pointer_cast<FormFromToDatePickerCore>(weak.lock()); };
    m_fromPicker = makePicker();
    m_toPicker = makePicker();
    for (const auto& picker : {m_fromPicker, m_toPicker}) {
        picker->setMode(DatePickerMode::date);
        picker->setShowsClearButton(false);
        picker->setValue(std::nullopt);
    }
    m_fromPicker->setValueChanged([range](FormElement&) {
        if (const auto element = range())
            element->fromChanged();
    });
    m_toPicker->setValueChanged([range](FormElement&) {
        if (const auto element = range())
            element->toChanged();
    });
}

void FormFromToDatePickerCore::setMode(DatePickerMode mode) {
    m_mode = mode;
    m_fromPicker->setMode(mode);
    m_toPicker->setMode(mode);
}

void FormFromToDatePickerCore::setShowsClearButton(bool shows) {
    m_showsClearButton = shows;
    m_fromPicker->setShowsClearButton(shows);
}

bool FormFromToDatePickerCore::enabled() const {
    return m_fromPicker->enabled() || m_toPicker->enabled();
}

void FormFromToDatePickerCore::setEnabled(bool enabled) {
    m_fromPicker->setEnabled(enabled);
    m_toPicker->setEnabled(enabled);
}

bool FormFromToDatePickerCore::hasChanges() const {
    return m_fromPicker->hasChanges() || m_toPicker->hasChanges();
}

void FormFromToDatePickerCore::setHasChanges(bool hasChanges) {
    m_fromPicker->setHasChanges(hasChanges);
    m_toPicker->setHasChanges(hasChanges);
}

void FormFromToDatePickerCore::fromChanged() {
    if (!m_fromPicker->value())
        m_toPicker->setValue(std::nullopt);
    else if (!m_toPicker->value())
        m_toPicker->setValue(m_toPicker->promptValue());
    if (m_fromPicker->value() && m_toPicker->value() && *m_fromPicker->value() > *m_toPicker->value())
        m_toPicker->setValue(m_fromPicker->value());
    tellForm();
}

void FormFromToDatePickerCore::toChanged() {
    if (!m_toPicker->value())
        m_fromPicker->setValue(std::nullopt);
    else if (!m_fromPicker->value())
        m_fromPicker->setValue(m_toPicker->value());
    if (m_fromPicker->value() && m_toPicker->value() && *m_fromPicker->value() > *m_toPicker->value())
        m_fromPicker->setValue(m_toPicker->value());
    tellForm();
}

void FormFromToDatePickerCore::tellForm() {
    if (const ValueChanged handler = valueChanged())
        handler(*this);
}
