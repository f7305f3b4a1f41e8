#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>

class InterAppCommBridge;
class MenubarMenuRenderer;
class MenubarStatusItemRenderer;
class StatusItem;

// The helper's side of the exchange with the main application. At start it clears any
// action an earlier run left, asks the main application for its data and creates the status
// item; on each helper update it opens or fills the menu when asked and redraws the status
// item; each choice in the menu becomes an action in the group suite, then `updatedMain`.
// The helper writes only "action" and "searchTerm". Main thread only.
class HelperMenubarManager : public QObject {
    Q_OBJECT
public:
    explicit HelperMenubarManager(InterAppCommBridge& bridge);
    ~HelperMenubarManager() override;

    // Ends the helper; by default quits the event loop.
    std::function<void()> terminate;

    void handleHelperUpdate();
    void refreshStatusItem();
    // Asks for the entries of `text`; ends the helper when the main application is gone.
    void searchChanged(const QString& text);
    static void configureLogging(bool enabled);

    InterAppCommBridge& interAppCommBridge() { return m_bridge; }
    StatusItem* statusItem() const { return m_statusItem.get(); }
    MenubarStatusItemRenderer* statusItemRenderer() const { return m_statusItemRenderer.get(); }
    MenubarMenuRenderer* menubarMenuRenderer() const { return m_menubarMenuRenderer.get(); }

private:
    void createStatusItem();
    void closeMenuWithoutFocus();

    InterAppCommBridge& m_bridge;
    std::unique_ptr<QObject> m_notificationObserver;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<MenubarMenuRenderer> m_menubarMenuRenderer;
    std::unique_ptr<MenubarStatusItemRenderer> m_statusItemRenderer;
};
