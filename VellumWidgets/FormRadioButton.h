#pragma once

#include "Vellum/FormRadioButtonCore.h"
#include "VellumWidgets/FormElementViews.h"

class QRadioButton;

// One radio button; the group it belongs to, not the button, unchecks the others.
class FormRadioButton : public FormWidgetElement<FormRadioButtonCore> {
public:
    void setupViews() override;
    QWidget* view() const override;
    QList<QWidget*> keyViews() const override;
    void setValue(bool checked) override;
    void setTitle(const QString& title) override;

    QRadioButton* button() const { return m_button; }

private:
    QRadioButton* m_button = nullptr;
};
