#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormDualElement.h"

// Forwards hiding, enabling and the changed state to both elements, and is valid while both
// are. The two report their own edits through their own callbacks; they belong to no form
// themselves, and pass a change of their validity on to this element.
class FormDualInputCore : public FormBase, public FormDualElement {
public:
    FormDualInputCore(std::shared_ptr<FormElement> left, std::shared_ptr<FormElement> right);

    std::shared_ptr<FormElement> leftElement() const override { return m_left; }
    std::shared_ptr<FormElement> rightElement() const override { return m_right; }
    void setForm(Form* form) override;
    void setHidden(bool hidden) override;
    void setEnabled(bool enabled) override;
    bool hasChanges() const override { return m_left->hasChanges() || m_right->hasChanges(); }
    void setHasChanges(bool hasChanges) override;
    bool isValid() const override { return m_left->isValid() && m_right->isValid(); }

private:
    const std::shared_ptr<FormElement> m_left;
    const std::shared_ptr<FormElement> m_right;
};
