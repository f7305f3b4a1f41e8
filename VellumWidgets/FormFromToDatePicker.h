#pragma once

#include "Vellum/FormFromToDatePickerCore.h"
#include "VellumWidgets/FormElementViews.h"

class QLabel;

// The start picker, the text between and the end picker, together at the row's leading edge.
class FormFromToDatePicker : public FormWidgetElement<FormFromToDatePickerCore> {
public:
    void setupViews() override;
    QWidget* view() const override { return m_container; }
    QList<QWidget*> responderViews() const override;
    void setToText(const QString& text) override;

    QLabel* toTextField() const { return m_toTextField; }

protected:
    std::shared_ptr<FormDatePickerCore> makePicker() const override;

private:
    QWidget* m_container = nullptr;
    QLabel* m_toTextField = nullptr;
};
