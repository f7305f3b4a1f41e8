#pragma once

#include <QtCore/QString>

#include <optional>

class AppDelegate;

// The row selected in the main window's projects or records screen, as scripts see it: the
// link that opens it again and its name.
struct SelectedObject {
    QString url;
    QString name;

    // None while the window shows another screen or nothing is selected.
    static std::optional<SelectedObject> in(const AppDelegate& delegate);
};
