#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormDualElement.h"

// Forwards hiding, enabling and the changed state to both elements. The two report their
// own edits through their own callbacks; they belong to no form themselves.
class FormDualInputCore : public FormBase, public FormDualElement {
public:
    FormDualInputCore(std::shared_ptr<FormElement> left, std::shared_ptr<FormElement> right);

    std::shared_ptr<FormElement> leftElement() const override { return m_left; }
    std::shared_ptr<FormElement> rightElement() const override { return m_right; }
    void setHidden(bool hidden) override;
    void setEnabled(bool enabled) override;
    bool hasChanges() const override { return m_left->hasChanges() || m_right->hasChanges(); }
    void setHasChanges(bool hasChanges) override;

private:
    const std::shared_ptr<FormElement> m_left;
    const std::shared_ptr<FormElement> m_right;
};
