#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormElementButton.h"

// A push button: a click calls the click handler with the button.
class FormButtonCore : public FormBase, public FormElementButton {
public:
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    ClickedHandler buttonClickedHandler() const override { return m_clickedHandler; }
    void setButtonClickedHandler(ClickedHandler handler) override { m_clickedHandler = std::move(handler); }

    // The user clicked the button.
    void click();

private:
    QString m_title;
    ClickedHandler m_clickedHandler;
};
