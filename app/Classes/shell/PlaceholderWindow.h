#pragma once

#include <QtWidgets/QWidget>

#include <functional>

// A window beside the main window (import, export, preferences) whose content is not part
// of the program yet: it names what it will hold, says so, and closes with its button. It
// goes away when closed.
class PlaceholderWindow : public QWidget {
public:
    PlaceholderWindow(const QString& title, const QString& caption);

    // Runs when the window is about to close.
    std::function<void()> willClose;

    // Shows the window in front and gives it the keyboard.
    void makeKeyAndOrderFront();

protected:
    void closeEvent(QCloseEvent* event) override;
};
