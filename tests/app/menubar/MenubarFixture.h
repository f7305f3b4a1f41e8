#pragma once

#include "../tracking/TrackerFixture.h"

#include "app/Classes/menubar/MenubarManager.h"
#include "app/SharedClasses/ApplicationControl.h"
#include "app/SharedClasses/InterAppCommBridge.h"
#include "dbus/SettleBus.h"
#include "platform/interprocess/SessionApplications.h"

class RecordingApplicationControl : public ApplicationControl {
public:
    void showMainWindow() override { ++shown; }
    void terminate() override {
        ++terminated;
        if (onTerminate)
            onTerminate();
    }
    int shown = 0;
    int terminated = 0;
    std::function<void()> onTerminate;
};

// The helper's end of the bus inside the test: a connection of its own that owns the
// helper's name and counts what the main application posts to it.
class HelperEnd {
public:
    HelperEnd()
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("helper-end"))),
          bridge(bus) {
        SessionApplications(bus).registerApplication(InterAppCommBridge::helperItemBundleID);
        m_updates = bridge.registerForNotification(InterAppCommBridge::NotificationKind::updatedHelper,
                                                   [this] { ++updates; });
        m_kills = bridge.registerForNotification(InterAppCommBridge::NotificationKind::helperKill,
                                                 [this] { ++kills; });
    }
    ~HelperEnd() {
        m_updates.reset();
        m_kills.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("helper-end"));
    }
    // Everything the main application posted so far has arrived.
    void settle() { settleBus(QDBusConnection::sessionBus(), bus); }

    QDBusConnection bus;
    InterAppCommBridge bridge;
    int updates = 0;
    int kills = 0;

private:
    std::unique_ptr<QObject> m_updates;
    std::unique_ptr<QObject> m_kills;
};

// A menu-bar manager over the tracker of TrackerFixture, not yet connected. The group suite
// lies in a temporary config folder, and this process owns the main application's name on
// the test's private bus.
class MenubarFixture : public TrackerFixture {
protected:
    void SetUp() override {
        TrackerFixture::SetUp();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private bus";
        previousConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        ASSERT_TRUE(SessionApplications(QDBusConnection::sessionBus())
                        .registerApplication(InterAppCommBridge::mainAppBundleID));
        manager = std::make_unique<MenubarManager>(*model, *tracker, activity, application);
    }
    void TearDown() override {
        manager.reset();
        QDBusConnection::sessionBus().unregisterService(InterAppCommBridge::mainAppBundleID);
        qputenv("XDG_CONFIG_HOME", previousConfigHome);
        TrackerFixture::TearDown();
    }

    // The suite as any program opens it.
    static GroupStorage suite() { return GroupStorage(InterAppCommBridge::groupID); }
    // 0 Dock and menu bar, 1 Dock only, 2 menu bar only.
    void setDisplay(int value) {
        UserDefaults(dataHome.filePath(QStringLiteral("defaults.ini")))
            .set(LocalPreferences::key(QStringLiteral("showDockAndOrMenuBar")), value);
    }

    QTemporaryDir configHome;
    QByteArray previousConfigHome;
    RecordingApplicationControl application;
    std::unique_ptr<MenubarManager> manager;
};
