#include "Vellum/FormTextInputCore.h"

void FormTextInputCore::textDidChange(const QString& text) {
    m_value = text;
    setHasChanges(true);
    std::weak_ptr<FormBase> weak = weak_from_this();
    m_delayedWorker.run([weak] {
        const std::shared_ptr<FormBase> element = weak.lock();
        if (!element)
            return;
        if (const ValueChanged handler = element->valueChanged())
            handler(*element);
    });
}

void FormTextInputCore::editingDidEnd() {
    m_delayedWorker.runNow();
}

bool FormTextInputCore::handleCommand(bool isReturnKey) {
    if (isReturnKey) {
        // Return acts on what was typed: the form hears of the last keystroke before its
        // default button is asked, even inside the debounce.
        m_delayedWorker.runNow();
        if (const EnterPressed handler = m_enterPressed)
            handler(*this);
    }
    return false;
}
