#pragma once

#include "Vellum/FormElement.h"

#include <QtCore/QPointer>

// The state every element shares. Elements are made in two steps, construct and then
// `setupViews()`, since a base constructor cannot reach a subclass's override: make them
// with FormBase::make. The base itself never sets `hasChanges` and never calls
// `valueChanged`; the element kinds do so on user input.
class FormBase : public virtual FormElement, public std::enable_shared_from_this<FormBase> {
public:
    FormBase();
    ~FormBase() override;
    FormBase(const FormBase&) = delete;
    FormBase& operator=(const FormBase&) = delete;

    template <class T, class... Args> static std::shared_ptr<T> make(Args&&... args) {
        auto element = std::make_shared<T>(std::forward<Args>(args)...);
        element->setupViews();
        return element;
    }

    Form* form() const override;
    void setForm(Form* form) override;
    QString id() const override { return m_id; }
    bool isHidden() const override { return m_isHidden; }
    // A change of value asks the form to render again.
    void setHidden(bool hidden) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool hasChanges() const override { return m_hasChanges; }
    void setHasChanges(bool hasChanges) override { m_hasChanges = hasChanges; }
    bool isValid() const override { return true; }
    QString label() const override { return m_label; }
    void setLabel(const QString& label) override { m_label = label; }
    qint64 tag() const override { return m_tag; }
    void setTag(qint64 tag) override { m_tag = tag; }
    std::shared_ptr<FormDetailElement> detailElement() const override { return m_detailElement; }
    void setDetailElement(std::shared_ptr<FormDetailElement> detail) override;
    ValueChanged valueChanged() const override { return m_valueChanged; }
    void setValueChanged(ValueChanged handler) override { m_valueChanged = std::move(handler); }
    void setupViews() override {}
    FormLayoutKind layoutKind() const override { return FormLayoutKind::input; }
    // The element this one is part of, which answers for its validity to the form.
    void setEnclosingElement(const std::shared_ptr<FormBase>& enclosing) { m_enclosingElement = enclosing; }

protected:
    // Marks the element changed, then tells `valueChanged`: what every user edit ends with.
    void reportUserChange();
    // What an element whose `isValid` may have changed calls, so that its form holds back or
    // frees its default button; an element inside another one that belongs to no form itself
    // passes it on to that one.
    void validityMayHaveChanged();

private:
    QPointer<Form> m_form;
    QString m_id;
    bool m_isHidden = false;
    bool m_enabled = true;
    QString m_label;
    bool m_hasChanges = false;
    qint64 m_tag = 0;
    std::shared_ptr<FormDetailElement> m_detailElement;
    ValueChanged m_valueChanged;
    std::weak_ptr<FormBase> m_enclosingElement;
};
