#pragma once

#include "Vellum/FormCheckBoxCore.h"
#include "VellumWidgets/FormElementViews.h"

class QCheckBox;
class QLabel;

// A check box whose Markdown title wraps beside it. A click on the text toggles the box
// unless the text holds a link, which is then clickable instead.
class FormCheckBox : public FormWidgetElement<FormCheckBoxCore> {
public:
    void setupViews() override;
    QWidget* view() const override { return m_stackView; }
    double firstBaseline() const override;
    QList<QWidget*> keyViews() const override;
    void setEnabled(bool enabled) override;

    QCheckBox* checkBox() const { return m_checkBox; }
    QLabel* textField() const { return m_textField; }
    // Whether a click on the text toggles the box (the text holds no link).
    bool textToggles() const { return m_textToggles; }

protected:
    void updateTitle() override;

private:
    QWidget* m_stackView = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QLabel* m_textField = nullptr;
    bool m_textToggles = true;
};
