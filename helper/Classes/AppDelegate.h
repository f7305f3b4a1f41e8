#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>

class HelperMenubarManager;
class InterAppCommBridge;

// The menu-bar helper's application delegate: owns the controller and ends the helper when
// the main application posts `helperKill`.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(InterAppCommBridge& bridge);
    ~AppDelegate() override;

    // Ends the helper; by default quits the event loop. Passed on to the controller.
    void setTerminate(std::function<void()> terminate);

    void applicationDidFinishLaunching();

    HelperMenubarManager& helperMenubarManager() { return *m_helperMenubarManager; }

private:
    InterAppCommBridge& m_bridge;
    std::unique_ptr<HelperMenubarManager> m_helperMenubarManager;
    std::unique_ptr<QObject> m_notificationObserver;
    std::function<void()> m_terminate;
};
