#include "Vellum/FormMultilineTextInputCore.h"

#include "Vellum/FormResource.h"

FormMultilineTextInputCore::FormMultilineTextInputCore()
    : m_shownHintText(FormResource::localized(QStringLiteral("FormMultilineDismissInfo"))) {}

void FormMultilineTextInputCore::setHintText(const QString& text) {
    m_hintText = text;
    m_shownHintText = text;
    updateHintText();
}

void FormMultilineTextInputCore::textDidChange(const QString& text) {
    m_value = text;
    reportUserChange();
}

void FormMultilineTextInputCore::dismiss() {
    if (const DismissHandler handler = m_dismissHandler)
        handler(*this);
}
