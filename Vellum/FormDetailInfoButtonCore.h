#pragma once

#include "Vellum/FormElementDetailInfoButton.h"

// The info button keeps what the form gives it; it never reports a change.
class FormDetailInfoButtonCore : public FormElementDetailInfoButton {
public:
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    QString toolTip() const override { return m_toolTip; }
    void setToolTip(const QString& toolTip) override { m_toolTip = toolTip; }
    bool hasChanges() const override { return m_hasChanges; }
    void setHasChanges(bool hasChanges) override { m_hasChanges = hasChanges; }
    ValueChanged valueChanged() const override { return m_valueChanged; }
    void setValueChanged(ValueChanged handler) override { m_valueChanged = std::move(handler); }
    QString infoText() const override { return m_infoText; }
    void setInfoText(const QString& text) override { m_infoText = text; }

private:
    QString m_infoText;
    // Only stored: the button itself stays usable.
    bool m_enabled = false;
    QString m_toolTip;
    bool m_hasChanges = false;
    ValueChanged m_valueChanged;
};
