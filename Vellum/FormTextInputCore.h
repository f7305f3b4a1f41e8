#pragma once

#include "Plinth/DelayedAction.h"
#include "Vellum/FormBase.h"
#include "Vellum/FormElementTextInput.h"

// A single-line text field. Typing marks the element changed at once and tells the form
// once, 0.3 s after the last keystroke.
class FormTextInputCore : public FormBase, public FormElementTextInput {
public:
    EnterPressed enterPressed() const override { return m_enterPressed; }
    void setEnterPressed(EnterPressed handler) override { m_enterPressed = std::move(handler); }
    QString placeholder() const override { return m_placeholder; }
    void setPlaceholder(const QString& placeholder) override { m_placeholder = placeholder; }
    QString value() const override { return m_value; }
    void setValue(const QString& value) override { m_value = value; }
    TextInputType type() const override { return m_type; }
    void setType(TextInputType type) override { m_type = type; }
    void resignFocus() override {}

    // The user changed the text to `text`.
    void textDidChange(const QString& text);
    // The field lost the keyboard or took Return: the form hears of the last keystroke now,
    // so that a Return or a click in the next field acts on what was typed here.
    void editingDidEnd();
    // A command key in the field; Return runs enterPressed. Answers false: the field goes on
    // with its own handling (ending the edit, the window's default button).
    bool handleCommand(bool isReturnKey);

private:
    EnterPressed m_enterPressed;
    QString m_placeholder;
    QString m_value;
    TextInputType m_type = TextInputType::text;
    DelayedAction m_delayedWorker{0.3};
};
