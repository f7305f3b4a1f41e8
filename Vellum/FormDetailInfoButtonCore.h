#pragma once

#include "Vellum/FormDetailElementCore.h"
#include "Vellum/FormElementDetailInfoButton.h"

// The info button keeps what the form gives it; it never reports a change, and its enabled
// flag, off at first, does not change the button.
class FormDetailInfoButtonCore : public FormDetailElementCore<FormElementDetailInfoButton> {
public:
    FormDetailInfoButtonCore() : FormDetailElementCore(false) {}

    QString infoText() const override { return m_infoText; }
    void setInfoText(const QString& text) override { m_infoText = text; }

private:
    QString m_infoText;
};
