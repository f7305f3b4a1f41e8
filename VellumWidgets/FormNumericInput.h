#pragma once

#include "VellumWidgets/FormElementViews.h"

#include <QtWidgets/QLineEdit>

// The text field of the number, money and distance inputs: typing goes to the element's
// core, leaving the field lets it rewrite the text, and text it cannot read shows red.
template <class Core> class FormNumericInput : public FormWidgetElement<Core> {
public:
    void setupViews() override {
        m_textInput = new QLineEdit;
        this->own(m_textInput);
        QObject::connect(m_textInput, &QLineEdit::textEdited, m_textInput,
                         [this](const QString& text) { this->textDidChange(text); });
        QObject::connect(m_textInput, &QLineEdit::editingFinished, m_textInput,
                         [this] { this->editingDidEnd(); });
        Core::setupViews();
    }
    QWidget* view() const override { return m_textInput; }
    QList<QWidget*> responderViews() const override { return {m_textInput}; }
    void setEnabled(bool enabled) override {
        Core::setEnabled(enabled);
        m_textInput->setEnabled(enabled);
    }

    QLineEdit* textInput() const { return m_textInput; }

protected:
    void refreshText() override {
        // Rewriting the same text would move the cursor while the user types.
        if (m_textInput->text() != this->text()) {
            m_textInput->setText(this->text());
            FormElementViews::showStart(m_textInput);
        }
        FormElementViews::showValidity(m_textInput, this->isValid());
    }

private:
    QLineEdit* m_textInput = nullptr;
};
