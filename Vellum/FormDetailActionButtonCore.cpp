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
    const QString text = m_isOn ? m_isOnToolTip : m_toolTip;
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

void FormDetailActionButtonCore::click() {
    if (!m_enabled)
        return;
    setOn(!m_isOn);
    m_hasChanges = true;
    if (const ValueChanged handler = m_valueChanged)
        handler(*this);
}
