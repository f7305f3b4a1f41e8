#pragma once

#include "Vellum/FormBase.h"

// The title or subtitle line at the top of a rendered form; a title of a pushed form has a
// back button.
class FormTitleCore : public FormBase {
public:
    enum class TitleType { title = 0, subtitle = 1 };

    FormTitleCore(TitleType type, bool showBackButton) : m_type(type), m_showBackButton(showBackButton) {}

    TitleType type() const { return m_type; }
    bool showBackButton() const { return m_showBackButton; }
    QString text() const { return m_text; }
    virtual void setText(const QString& text) { m_text = text; }
    std::function<void()> backButtonHandler() const { return m_backButtonHandler; }
    void setBackButtonHandler(std::function<void()> handler) { m_backButtonHandler = std::move(handler); }
    FormLayoutKind layoutKind() const override { return FormLayoutKind::title; }

    // The user clicked the back button.
    void backButtonClicked();

private:
    const TitleType m_type;
    const bool m_showBackButton;
    QString m_text;
    std::function<void()> m_backButtonHandler;
};
