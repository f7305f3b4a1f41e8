#pragma once

#include "Vellum/FormButtonSelectionCore.h"
#include "VellumWidgets/FormElementViews.h"

class QPushButton;

// A row of small toggle buttons, 5 apart; the chosen ones show in the accent colour.
class FormButtonSelection : public FormWidgetElement<FormButtonSelectionCore> {
public:
    void setupViews() override;
    QWidget* view() const override { return m_stackView; }
    QList<QWidget*> keyViews() const override;
    void setEnabled(bool enabled) override;
    void setButtons(const QList<Button>& buttons) override;

    QList<QPushButton*> buttonViews() const { return m_buttonViews; }

protected:
    void updateButtonStates() override;

private:
    QWidget* m_stackView = nullptr;
    QList<QPushButton*> m_buttonViews;
};
