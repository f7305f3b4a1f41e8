#pragma once

#include "Vellum/FormTextInputCore.h"
#include "VellumWidgets/FormElementViews.h"

class QLineEdit;

// The single-line text field of every form. All four controls exist from the start; the
// type chooses the one the form shows (text and email share the plain field).
class FormTextInput : public FormWidgetElement<FormTextInputCore> {
public:
    void setupViews() override;
    QWidget* view() const override;
    QList<QWidget*> responderViews() const override { return {view()}; }
    void setEnabled(bool enabled) override;
    // The text of the control the type chooses.
    QString value() const override;
    void setValue(const QString& value) override;
    // Only the control current at this moment receives it: forms set the type first.
    void setPlaceholder(const QString& placeholder) override;
    void resignFocus() override;

    QLineEdit* textInput() const { return m_textInput; }
    QLineEdit* secureTextInput() const { return m_secureTextInput; }
    QLineEdit* searchTextInput() const { return m_searchTextInput; }
    QLineEdit* readonlyTextInput() const { return m_readonlyTextInput; }

private:
    QLineEdit* currentControl() const;

    QLineEdit* m_textInput = nullptr;
    QLineEdit* m_secureTextInput = nullptr;
    QLineEdit* m_searchTextInput = nullptr;
    QLineEdit* m_readonlyTextInput = nullptr;
};
