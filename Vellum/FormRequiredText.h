#pragma once

#include <QtCore/QString>

class FormElementTextInput;

// The one rule of a text that a form requires, such as a name: the blanks around it are no
// part of it, and a text of blanks alone is no text, refused like the empty one. A form
// enables its Done button while `hasRequiredText` holds and saves `requiredText`.
struct FormRequiredText {
    // The text without the white space around it.
    static QString requiredText(const QString& text);
    static QString requiredText(const FormElementTextInput& input);
    // Whether anything is left of the text once its surrounding white space is gone.
    static bool hasRequiredText(const QString& text);
    static bool hasRequiredText(const FormElementTextInput& input);
};
