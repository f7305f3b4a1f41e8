#pragma once

#include "Vellum/FormDatePickerCore.h"
#include "VellumWidgets/FormElementViews.h"

class QCheckBox;
class QDateEdit;
class QTimeEdit;

// A check box (ticked while there is a date) before a date picker with a calendar pop-up
// and a time picker, as the mode asks.
class FormDatePicker : public FormWidgetElement<FormDatePickerCore> {
public:
    void setupViews() override;
    QWidget* view() const override { return m_datePicker; }
    QList<QWidget*> responderViews() const override;

    QCheckBox* clearDateButton() const { return m_clearDateButton; }
    QDateEdit* datePicker() const { return m_dateEdit; }
    QTimeEdit* timePicker() const { return m_timeEdit; }

protected:
    void updatePickers() override;
    void rebuildLayout() override;

private:
    void pickerEdited();

    QWidget* m_datePicker = nullptr;
    QCheckBox* m_clearDateButton = nullptr;
    QDateEdit* m_dateEdit = nullptr;
    QTimeEdit* m_timeEdit = nullptr;
    bool m_isUpdating = false;
};
