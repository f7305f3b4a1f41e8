#pragma once

#include "Vellum/FormHotKeyInputCore.h"
#include "VellumWidgets/FormElementViews.h"

class QLineEdit;
class QToolButton;

// The field that records a shortcut, with a delete button at its right end while it holds one.
class FormHotKeyInput : public FormWidgetElement<FormHotKeyInputCore> {
public:
    void setupViews() override;
    QWidget* view() const override;
    QList<QWidget*> keyViews() const override;
    void setEnabled(bool enabled) override;
    void setPlaceholderString(const QString& placeholder) override;

    QLineEdit* textInput() const { return m_textInput; }
    QToolButton* deleteHotKeyButton() const { return m_deleteHotKeyButton; }

protected:
    void updateDisplay() override;

private:
    QLineEdit* m_textInput = nullptr;
    QToolButton* m_deleteHotKeyButton = nullptr;
};
