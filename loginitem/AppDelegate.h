#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class InterAppCommBridge;

// The login item's delegate: at login it starts the main program, hidden, unless that runs
// already, and ends when the main program posts `loginKill` during its start-up. With the
// main program already running there is nothing to wait for, so it ends at once.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(InterAppCommBridge& bridge);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // The main program, "Velt3" beside the login item.
    static QString mainAppPath();

private:
    // False when the main program runs already; a failed start is logged and waited out.
    bool launchMainAppIfNeeded();

    InterAppCommBridge& m_bridge;
    std::unique_ptr<QObject> m_notificationObserver;
};
