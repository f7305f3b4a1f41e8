#pragma once

#include "Vellum/FormBase.h"

class FormRadioGroup;

// One radio button. A click only calls `valueChanged` (it leaves `hasChanges` alone); which
// buttons uncheck each other is up to the group the form puts them in.
class FormRadioButtonCore : public FormBase {
public:
    virtual bool value() const { return m_value; }
    virtual void setValue(bool checked) { m_value = checked; }
    virtual QString title() const { return m_title; }
    virtual void setTitle(const QString& title) { m_title = title; }
    FormLayoutKind layoutKind() const override { return FormLayoutKind::radioButton; }

    // The group whose other members a click unchecks.
    void setGroup(std::shared_ptr<FormRadioGroup> group) { m_group = std::move(group); }

    // The user clicked the button, which checks it.
    void click();

private:
    std::shared_ptr<FormRadioGroup> m_group;
    bool m_value = false;
    QString m_title;
};
