#include "Vellum/FormBase.h"

#include "Vellum/Form.h"

#include <QtCore/QUuid>

FormBase::FormBase() : m_id(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

FormBase::~FormBase() = default;

Form* FormBase::form() const {
    return m_form.data();
}

void FormBase::setForm(Form* form) {
    m_form = form;
}

void FormBase::setHidden(bool hidden) {
    const bool changed = hidden != m_isHidden;
    m_isHidden = hidden;
    if (changed && m_form) {
        // A hidden element does not hold its form back.
        m_form->updateDefaultButtonHold();
        m_form->setNeedsRender(true);
    }
}

void FormBase::setDetailElement(std::shared_ptr<FormDetailElement> detail) {
    m_detailElement = std::move(detail);
}

void FormBase::reportUserChange() {
    m_hasChanges = true;
    // A copy: the handler may set another handler while it runs.
    if (const ValueChanged handler = m_valueChanged)
        handler(*this);
}

void FormBase::validityMayHaveChanged() {
    if (m_form)
        m_form->updateDefaultButtonHold();
    else if (const auto enclosing = m_enclosingElement.lock())
        enclosing->validityMayHaveChanged();
}
