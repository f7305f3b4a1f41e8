#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormElementMultilineTextInput.h"

// The multiline input's state. Its hint line says how to finish until the form writes a hint.
class FormMultilineTextInputCore : public FormBase, public FormElementMultilineTextInput {
public:
    FormMultilineTextInputCore();

    bool enableSpellChecking() const override { return m_enableSpellChecking; }
    void setEnableSpellChecking(bool enable) override { m_enableSpellChecking = enable; }
    QString hintText() const override { return m_hintText; }
    void setHintText(const QString& text) override;
    QString value() const override { return m_value; }
    void setValue(const QString& text) override { m_value = text; }
    DismissHandler dismissHandler() const override { return m_dismissHandler; }
    void setDismissHandler(DismissHandler handler) override { m_dismissHandler = std::move(handler); }

    // The text of the hint line, hidden when empty.
    QString shownHintText() const { return m_shownHintText; }

    // The user changed the text (typing, deleting, pasting).
    void textDidChange(const QString& text);
    // The user pressed Ctrl+Return.
    void dismiss();

protected:
    // The hint line shows `shownHintText()` again.
    virtual void updateHintText() {}

private:
    bool m_enableSpellChecking = true;
    QString m_hintText;
    QString m_shownHintText;
    QString m_value;
    DismissHandler m_dismissHandler;
};
