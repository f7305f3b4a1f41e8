#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>

class BusConnectionWatch;
class HelperMenubarManager;
class InterAppCommBridge;
class QDBusServiceWatcher;

// The menu-bar helper's application delegate: owns the controller and ends the helper when
// the main application posts `helperKill`, and when the main application leaves the session
// bus without a word (it lost its connection, or crashed) or the helper loses its own.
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
    std::unique_ptr<QDBusServiceWatcher> m_mainApplication;
    std::unique_ptr<BusConnectionWatch> m_connectionWatch;
    std::function<void()> m_terminate;
};
