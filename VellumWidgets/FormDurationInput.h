#pragma once

#include "Vellum/FormDurationInputCore.h"
#include "VellumWidgets/FormElementViews.h"

class QLabel;
class QLineEdit;
class QToolButton;

// Whole-number fields for working days (when the form gives a day's length), hours and
// minutes, each with its unit, and a lock after them.
class FormDurationInput : public FormWidgetElement<FormDurationInputCore> {
public:
    void setupViews() override;
    QWidget* view() const override { return m_container; }
    QList<QWidget*> responderViews() const override;
    QList<QWidget*> keyViews() const override;

    // None for the working days while there is no such field.
    QLineEdit* input(Field field) const { return m_inputs[int(field)]; }
    QToolButton* lockButton() const { return m_lockButton; }

protected:
    void refreshFields() override;
    void rebuildFields() override;
    void updateInputStates() override;

private:
    QWidget* m_container = nullptr;
    QLineEdit* m_inputs[3] = {};
    QList<QWidget*> m_fieldViews;
    QToolButton* m_lockButton = nullptr;
};
