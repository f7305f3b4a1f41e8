#include "Vellum/FormRequiredText.h"

#include "Vellum/FormElementTextInput.h"

QString FormRequiredText::requiredText(const QString& text) {
    return text.trimmed();
}

QString FormRequiredText::requiredText(const FormElementTextInput& input) {
    return requiredText(input.value());
}

bool FormRequiredText::hasRequiredText(const QString& text) {
    return !requiredText(text).isEmpty();
}

bool FormRequiredText::hasRequiredText(const FormElementTextInput& input) {
    return hasRequiredText(input.value());
}
