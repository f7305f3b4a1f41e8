#include "widget/Classes/WidgetRecordSource.h"

#include "widget/Classes/SharedRecordQueries.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/CloudSyncSettings.h"
#include "app/SharedClasses/SharedDataRecordCache.h"
#include "platform/dispatch/MainQueue.h"

WidgetRecordSource::WidgetRecordSource(UserDefaults programDefaults, UserDefaults ownDefaults)
    : m_programDefaults(programDefaults), m_coordinator(m_cloudKitCoordinator, std::move(ownDefaults)) {
    LocalPreferences preferences(m_programDefaults);
    if (preferences.cloudSyncState() == 1) {
        m_syncConfigured = CloudSyncSettings::account(preferences).isConfigured();
        if (m_syncConfigured)
            CloudSyncSettings::apply(preferences, m_cloudKitCoordinator);
    }
}

WidgetRecordSource::~WidgetRecordSource() {
    stop();
}

void WidgetRecordSource::fetch(std::function<void(const Result&)> completion) {
    if (!m_life)
        return;
    std::weak_ptr<int> life = m_life;
    if (m_syncConfigured) {
        SharedDataCoordinatorExtension* coordinator = &m_coordinator;
        coordinator->fetchRecord([life, coordinator, completion = std::move(completion)](bool) {
            if (life.expired())
                return;
            completion({SharedRecordQueries::decodeWhole(coordinator->recordCache().fields()),
                        coordinator->cloudAvailable()});
        });
        return;
    }
    SharedDataRecordCache programCopy(m_programDefaults);
    programCopy.load();
    Result result{SharedRecordQueries::decodeWhole(programCopy.fields()), true};
    MainQueue::async([life, result, completion = std::move(completion)] {
        if (!life.expired())
            completion(result);
    });
}

void WidgetRecordSource::stop() {
    m_life.reset();
    CloudKitCoordinator::cancelAndWait(m_cloudKitCoordinator.operationQueue());
}
