#pragma once

#include "Vellum/Form.h"

// The form of a dialog whose own form is not part of the program yet: its title, a line
// that says so, and a button that closes it.
class PlaceholderForm : public Form {
public:
    explicit PlaceholderForm(const QString& title);
};
