#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormElementButton.h"

// A push button: a click calls the click handler with the button.
class FormButtonCore : public FormBase, public FormElementButton {
public:
    Qt::Alignment alignment() const override { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) override { m_alignment = alignment; }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    bool parseMarkdown() const override { return m_parseMarkdown; }
    void setParseMarkdown(bool parseMarkdown) override { m_parseMarkdown = parseMarkdown; }
    FormButtonStyle style() const override { return m_style; }
    void setStyle(FormButtonStyle style) override { m_style = style; }
    bool showProgress() const override { return m_showProgress; }
    void setShowProgress(bool showProgress) override { m_showProgress = showProgress; }
    ClickedHandler buttonClickedHandler() const override { return m_clickedHandler; }
    void setButtonClickedHandler(ClickedHandler handler) override { m_clickedHandler = std::move(handler); }
    void setHasDestructiveAction(bool destructive) override { m_hasDestructiveAction = destructive; }
    bool hasDestructiveAction() const { return m_hasDestructiveAction; }
    bool isHeldBack() const override { return m_isHeldBack; }
    void setHeldBack(bool heldBack) override { m_isHeldBack = heldBack; }
    // Whether a click reaches the handler: enabled, not held back by the form and not
    // showing progress.
    bool isClickable() const { return enabled() && !m_isHeldBack && !m_showProgress; }

    // The user clicked the button; nothing happens while it cannot be clicked, but a
    // held-back button has its form say why.
    void click();

private:
    Qt::Alignment m_alignment = Qt::AlignRight;
    QString m_title;
    bool m_parseMarkdown = false;
    FormButtonStyle m_style = FormButtonStyle::rounded;
    bool m_showProgress = false;
    bool m_hasDestructiveAction = false;
    bool m_isHeldBack = false;
    ClickedHandler m_clickedHandler;
};
