#include "Vellum/FormDetailActionButtonCore.h"

void FormDetailActionButtonCore::setOn(bool on) {
    m_isOn = on;
    updateButton();
}

void FormDetailActionButtonCore::setOffImageName(const std::optional<QString>& name) {
    m_offImageName = name;
    updateButton();
}

void FormDetailActionButtonCore::setOnImageName(const std::optional<QString>& name) {
    m_onImageName = name;
    updateButton();
}

void FormDetailActionButtonCore::setTitle(const std::optional<QString>& title) {
    m_title = title;
    updateButton();
}

std::optional<QString> FormDetailActionButtonCore::bubbleText() const {
    const QString text = m_isOn ? m_isOnToolTip : toolTip();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

void FormDetailActionButtonCore::click() {
    if (!enabled())
        return;
    setOn(!m_isOn);
    setHasChanges(true);
    if (const ValueChanged handler = valueChanged())
        handler(*this);
}
