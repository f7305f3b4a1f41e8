#pragma once

#include "app/SharedClasses/GroupStorage.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>

// How the main application, the menu-bar helper and the login item talk: the group suite
// and four notifications on the session bus. Each program owns a bus name equal to its
// identifier while it runs, so "is it running" asks the bus, and a notification is taken
// only from the program that is meant to send it. A writer sets its keys first and posts
// last. Any number of bridges may exist; each reads and writes the one suite file. Used on
// the main thread.
class InterAppCommBridge {
public:
    enum class NotificationKind {
        // Main application to login item: quit.
        loginKill,
        // Main application to helper: quit.
        helperKill,
        // Helper to main application: a new request under "action".
        updatedMain,
        // Main application to helper: a new answer in the suite.
        updatedHelper,
    };

    static const QString mainAppBundleID;
    static const QString loginItemBundleID;
    static const QString helperItemBundleID;
    static const QString groupID;

    explicit InterAppCommBridge(const QDBusConnection& bus = QDBusConnection::sessionBus());
    ~InterAppCommBridge();

    GroupStorage& groupStorage();

    // The notification's name, as the log shows it.
    static QString notificationName(NotificationKind notification);

    void postNotification(NotificationKind notification);
    // `handler` runs on the main thread each time the notification comes from the program
    // that sends it; observing ends when the returned observer is destroyed.
    std::unique_ptr<QObject> registerForNotification(NotificationKind notification,
                                                     std::function<void()> handler);
    // Starts the helper, "Velt3_MenubarHelper" beside this program, unless it runs or was
    // started moments ago and is still claiming its name; a failure is logged and the next
    // call tries again.
    void launchHelperAppIfNeeded();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
