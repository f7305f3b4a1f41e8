#pragma once

#include "Vellum/FormElement.h"

// The state every detail control keeps: enabled, its tool tip, whether the user changed it
// and whom to tell.
template <class Protocol> class FormDetailElementCore : public Protocol {
public:
    explicit FormDetailElementCore(bool enabled) : m_enabled(enabled) {}

    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    QString toolTip() const override { return m_toolTip; }
    void setToolTip(const QString& toolTip) override { m_toolTip = toolTip; }
    bool hasChanges() const override { return m_hasChanges; }
    void setHasChanges(bool hasChanges) override { m_hasChanges = hasChanges; }
    FormDetailElement::ValueChanged valueChanged() const override { return m_valueChanged; }
    void setValueChanged(FormDetailElement::ValueChanged handler) override {
        m_valueChanged = std::move(handler);
    }

private:
    bool m_enabled;
    QString m_toolTip;
    bool m_hasChanges = false;
    FormDetailElement::ValueChanged m_valueChanged;
};
