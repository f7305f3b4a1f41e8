#pragma once

#include "helper/Classes/HelperMenubarManager.h"
#include "helper/Classes/MenubarMenuRenderer.h"

#include "app/SharedClasses/InterAppCommBridge.h"
#include "platform/interprocess/SessionApplications.h"
#include "Plinth/Logger.h"
#include "support/dbus/SettleBus.h"
#include "support/TestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>

#include <gtest/gtest.h>

// The main program's end of the bus inside the test: a connection of its own that owns the
// program's name, records each request of the helper as it finds it, and answers.
class MainEnd {
public:
    explicit MainEnd(const QString& name = QStringLiteral("main-end"))
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)), bridge(bus), m_name(name) {
        SessionApplications(bus).registerApplication(InterAppCommBridge::mainAppBundleID);
        m_requests =
            bridge.registerForNotification(InterAppCommBridge::NotificationKind::updatedMain, [this] {
                requests.append(bridge.groupStorage().action());
                searchTerms.append(bridge.groupStorage().searchTerm());
            });
    }
    ~MainEnd() {
        m_requests.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }
    // Writes the entries and the next action, as the program answers a request.
    void answerWithEntries(const QList<MenuEntry>& entries) {
        bridge.groupStorage().setMenuEntryData(entries);
        bridge.groupStorage().setAction({GroupStorageAction::Kind::requestMenuEntries, {}, 0});
        bridge.postNotification(InterAppCommBridge::NotificationKind::updatedHelper);
    }
    void post(GroupStorageAction::Kind next) {
        bridge.groupStorage().setAction({next, {}, 0});
        bridge.postNotification(InterAppCommBridge::NotificationKind::updatedHelper);
    }
    void settle() { settleBus(QDBusConnection::sessionBus(), bus); }

    QDBusConnection bus;
    InterAppCommBridge bridge;
    QList<GroupStorageAction> requests;
    QStringList searchTerms;

private:
    QString m_name;
    std::unique_ptr<QObject> m_requests;
};

// The group suite in a temporary config folder; this process owns the helper's name.
class HelperFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private bus";
        previousConfigHome = qgetenv("XDG_CONFIG_HOME");
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        // The helper's log folder lies in the data folder.
        qputenv("XDG_DATA_HOME", configHome.filePath(QStringLiteral("data")).toUtf8());
        ASSERT_TRUE(SessionApplications(QDBusConnection::sessionBus())
                        .registerApplication(InterAppCommBridge::helperItemBundleID));
        main = std::make_unique<MainEnd>();
    }
    void TearDown() override {
        manager.reset();
        bridge.reset();
        main.reset();
        QDBusConnection::sessionBus().unregisterService(InterAppCommBridge::helperItemBundleID);
        qputenv("XDG_CONFIG_HOME", previousConfigHome);
        qputenv("XDG_DATA_HOME", previousDataHome);
        FileErrorLogger::resetForTesting();
    }

public:
    void start() {
        bridge = std::make_unique<InterAppCommBridge>();
        manager = std::make_unique<HelperMenubarManager>(*bridge);
        manager->terminate = [this] { ++terminated; };
        main->settle();
    }
    MenubarMenuRenderer& menu() { return *manager->menubarMenuRenderer(); }
    static GroupStorage suite() { return GroupStorage(InterAppCommBridge::groupID); }

    QTemporaryDir configHome;
    QByteArray previousConfigHome;
    QByteArray previousDataHome;
    std::unique_ptr<MainEnd> main;
    std::unique_ptr<InterAppCommBridge> bridge;
    std::unique_ptr<HelperMenubarManager> manager;
    int terminated = 0;
};
