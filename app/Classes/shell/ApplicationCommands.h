#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class QAction;
class QWidget;

// Makes the application's commands (quit, the screens, help) answer in every window of the
// program. They hang off the main window's menu bar, and a prompt modal to the main window
// (or the main window hidden) would switch their shortcuts off in every other window too:
// each other window gets them as it shows. A modal prompt does not, so that it still holds
// back what it was opened to hold back.
class ApplicationCommands : public QObject {
public:
    // Watches the windows that show from now on; `mainWindow` has the commands in its menu.
    explicit ApplicationCommands(QWidget* mainWindow);

    void add(QAction* command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_mainWindow;
    QList<QAction*> m_commands;
};
