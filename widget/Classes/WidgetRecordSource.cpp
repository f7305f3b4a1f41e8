#include "widget/Classes/WidgetRecordSource.h"

#include "widget/Classes/SharedRecordQueries.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/CloudSyncSettings.h"
#include "app/Classes/team/LockedKeychainStore.h"
#include "app/SharedClasses/SharedDataRecordCache.h"
#include "platform/dispatch/MainQueue.h"

WidgetRecordSource::WidgetRecordSource(UserDefaults programDefaults, UserDefaults ownDefaults)
    : m_programDefaults(programDefaults), m_coordinator(m_cloudKitCoordinator, std::move(ownDefaults)) {
    LocalPreferences preferences(m_programDefaults);
    if (preferences.cloudSyncState() == 1) {
        LockedKeychainStore keychain(QStringLiteral("example.velt.Velt3."));
        CloudSyncSettings settings(preferences, keychain);
        m_syncConfigured = settings.configuration().isConfigured();
        if (m_syncConfigured)
            settings.apply(m_cloudKitCoordinator);
    }
}

void WidgetRecordSource::fetch(std::function<void(const Result&)> completion) {
    if (m_syncConfigured) {
        SharedDataCoordinatorExtension* coordinator = &m_coordinator;
        coordinator->fetchRecord([coordinator, completion = std::move(completion)](bool) {
            completion({SharedRecordQueries::decodeWhole(coordinator->recordCache().fields()),
                        coordinator->cloudAvailable()});
        });
        return;
    }
    SharedDataRecordCache programCopy(m_programDefaults);
    programCopy.load();
    Result result{SharedRecordQueries::decodeWhole(programCopy.fields()), true};
    MainQueue::async([life = std::weak_ptr<int>(m_life), result, completion = std::move(completion)] {
        if (!life.expired())
            completion(result);
    });
}
