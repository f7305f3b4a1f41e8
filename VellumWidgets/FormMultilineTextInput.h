#pragma once

#include "Vellum/FormMultilineTextInputCore.h"
#include "VellumWidgets/FormElementViews.h"

class ElidedLabel;
class QPlainTextEdit;

// A box of plain text at least 200 high that wraps and scrolls, with a hint line under it.
// Its undo history is its own document's: releasing the box takes nobody else's undo steps.
class FormMultilineTextInput : public FormWidgetElement<FormMultilineTextInputCore> {
public:
    void setupViews() override;
    QWidget* view() const override { return m_container; }
    QList<QWidget*> responderViews() const override;
    void setEnabled(bool enabled) override;
    void setValue(const QString& text) override;
    double firstBaseline() const override { return 18; }

    QPlainTextEdit* textView() const { return m_textView; }
    ElidedLabel* hintTextField() const { return m_hintTextField; }

protected:
    void updateHintText() override;

private:
    QWidget* m_container = nullptr;
    QPlainTextEdit* m_textView = nullptr;
    ElidedLabel* m_hintTextField = nullptr;
    bool m_isSettingValue = false;
};
