#pragma once

#include "app/SharedClasses/MenuEntry.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <functional>

class MenuBarCustomMenu;
class StatusItem;

// The menu window's content: the menu and nothing else. Closes its window on Escape and
// when the window loses the focus, since the helper sees no clicks of other programs.
class MenuBarMenuContentView : public QWidget {
    Q_OBJECT
public:
    MenuBarMenuContentView();

    MenuBarCustomMenu* customMenu() const { return m_customMenu; }

Q_SIGNALS:
    void willClose();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    MenuBarCustomMenu* m_customMenu;
};

// Shows the helper's own menu beside its status item: opens it on an activation of the item
// by asking for entries, shows the entries when they come, places and closes the window,
// and turns each choice into one of seven handlers, which the controller installs. Main thread
// only.
class MenubarMenuRenderer : public QObject {
    Q_OBJECT
public:
    static constexpr double minMenuWidth = 300;

    explicit MenubarMenuRenderer(StatusItem& statusItem);
    ~MenubarMenuRenderer() override;

    std::function<void(const QString& searchText)> requestMenuEntries;
    std::function<void(const QString& taskID, double seconds)> stopTimer;
    std::function<void(const QString& taskID, double seconds)> adjustTimer;
    std::function<void(const QString& taskID)> startTimer;
    std::function<void()> openVeltHandler;
    std::function<void()> quitVeltHandler;
    std::function<void()> addWidgetHandler;

    // Toggles the menu: closes an open one, else asks for entries.
    void openMenu();
    // Shows the entries in the open window or in a new one.
    void showMenu(const QList<MenuEntry>& entries);
    void closeMenu();
    // The open window, else null.
    MenuBarMenuContentView* customWindow() const { return m_customWindow; }
    // Where the top-left corner of a window of `size` goes: under the item (above it when the
    // item sits at the bottom), its right edge at the item's when the screen ends first; with
    // no place of the item known, at the pointer under Wayland, else at the top right of the
    // screen's available area.
    static QPoint windowPosition(const QRect& itemFrame, const QPoint& pointer, bool wayland,
                                 const QRect& available, const QSize& size);

private:
    void createWindow(const QList<MenuEntry>& entries);
    void positionWindow();
    void installMenuHandlers();
    void entryClicked(const MenuEntry& entry);
    void windowWillClose();

    StatusItem& m_statusItem;
    QPointer<MenuBarMenuContentView> m_customWindow;
    QRect m_eventFrame;
    QPoint m_pointer;
};
