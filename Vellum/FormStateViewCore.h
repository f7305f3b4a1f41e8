#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormElementState.h"

class FormStateViewCore : public FormBase, public FormElementState {
public:
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    QString message() const override { return m_message; }
    void setMessage(const QString& message) override { m_message = message; }
    QString buttonTitle() const override { return m_buttonTitle; }
    void setButtonTitle(const QString& title) override { m_buttonTitle = title; }
    void show(Form& form, std::function<void()> action) override;
    FormLayoutKind layoutKind() const override { return FormLayoutKind::stateView; }

    // The user clicked the button.
    void clickButton();

private:
    QString m_title;
    QString m_message;
    QString m_buttonTitle;
    std::function<void()> m_action;
};
