#include "app/Classes/plugins/JavaScriptFormElement.h"

#include "platform/dispatch/MainQueue.h"
#include "Vellum/FormElement.h"

JavaScriptFormElement::JavaScriptFormElement(std::shared_ptr<FormElement> formElement)
    : m_formElement(std::move(formElement)), m_enabled(m_formElement->enabled()),
      m_hidden(m_formElement->isHidden()) {}

bool JavaScriptFormElement::enabled() const {
    return MainQueue::isMainThread() ? m_formElement->enabled() : m_enabled.load();
}

void JavaScriptFormElement::setEnabled(bool enabled) {
    m_enabled = enabled;
    MainQueue::async([element = m_formElement, enabled] { element->setEnabled(enabled); });
}

bool JavaScriptFormElement::isHidden() const {
    return MainQueue::isMainThread() ? m_formElement->isHidden() : m_hidden.load();
}

void JavaScriptFormElement::setHidden(bool hidden) {
    m_hidden = hidden;
    MainQueue::async([element = m_formElement, hidden] { element->setHidden(hidden); });
}
