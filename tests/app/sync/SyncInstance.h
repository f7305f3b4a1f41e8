#pragma once

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/CloudKitSync.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/objectstore/ObjectContext.h"

#include "TestSupport.h"

#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

// Points the user defaults folder at a temporary one for its life.
class ConfigHome {
public:
    ConfigHome() : m_previous(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", m_folder.path().toUtf8());
    }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", m_previous); }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

// One installation of the program: its own data folder with a loaded store, its settings,
// a cloud coordinator pointed at `server`, and the cloud engine, set up with cloud sync on
// unless told otherwise. The events of the engine are recorded.
class SyncInstance {
public:
    explicit SyncInstance(const CloudServerConfiguration& server, int cloudSyncState = 1,
                          const QString& folder = {}) {
        const QString path = folder.isEmpty() ? m_folder.path() : folder;
        const QByteArray previous = qgetenv("XDG_DATA_HOME");
        // The store, the transit cache and the cloud cache take their folders from here.
        qputenv("XDG_DATA_HOME", path.toUtf8());
        const UserDefaults defaults(path + QStringLiteral("/defaults.ini"));
        preferences = std::make_shared<LocalPreferences>(defaults);
        preferences->setCloudSyncState(cloudSyncState);
        model = std::make_unique<DataModel>(preferences, std::make_shared<TeamSession>(defaults));
        bool loaded = false;
        model->coreDataCoordinator().setupCoreDataStack([&] { loaded = true; });
        EXPECT_TRUE(loaded);
        view = model->coreDataCoordinator().viewContext();
        coordinator = std::make_unique<CloudKitCoordinator>();
        coordinator->container().setConfiguration(server);
        engine = std::make_unique<CloudKitSync>(*coordinator, *model);
        qputenv("XDG_DATA_HOME", previous);
        using Event = CloudKitSync::Event;
        for (Event event : {Event::syncStarted, Event::syncUpdated, Event::syncFinished,
                            Event::syncUnknownModel, Event::syncError, Event::syncActivated}) {
            engine->addObserver(
                &receiver,
                [this, event](EventProtocol*, const QVariant& data) {
                    events.append({event, data});
                },
                event);
        }
        engine->setup();
    }
    ~SyncInstance() {
        engine.reset();
        coordinator.reset();
        model.reset();
    }

    // Runs one synchronisation to its end.
    bool sync() {
        bool done = false;
        engine->sync([&] { done = true; });
        const bool ended = TestSupport::waitUntil([&] { return done; }, 120000);
        // Let the last events arrive.
        TestSupport::spinFor(50);
        return ended;
    }

    QList<CloudKitSync::Event> eventKinds() const {
        QList<CloudKitSync::Event> kinds;
        for (const auto& [event, data] : events)
            kinds.append(event);
        return kinds;
    }

    QTemporaryDir m_folder;
    std::shared_ptr<LocalPreferences> preferences;
    std::unique_ptr<DataModel> model;
    ObjectContext* view = nullptr;
    std::unique_ptr<CloudKitCoordinator> coordinator;
    std::unique_ptr<CloudKitSync> engine;
    QObject receiver;
    QList<std::pair<CloudKitSync::Event, QVariant>> events;
};
