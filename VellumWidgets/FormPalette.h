#pragma once

#include <QtGui/QPalette>

// The colours a form gives its controls. The widget style frames text fields, check boxes and
// radio buttons in a shade darker than the window and fills them with the base colour: on a
// dark window whose base is darker still, the frames vanish and empty boxes read as black
// discs. There the base becomes a little lighter than the window instead.
class FormPalette {
public:
    // What a form's content changes of the palette around it; the roles it leaves unset follow
    // the surroundings, also when they change.
    static QPalette forContent(const QPalette& surroundings);
    static bool isDark(const QPalette& palette);
};
