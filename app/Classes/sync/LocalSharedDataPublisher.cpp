#include "app/Classes/sync/LocalSharedDataPublisher.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/SharedDataCoordinatorApp.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "platform/dispatch/MainQueue.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace {

// A timer's start and the save that follows it a second later are one change.
constexpr int kBurstMilliseconds = 250;
// The clock of a timer stands still while the machine sleeps: the day is looked at again at
// least this often, so a night asleep is noticed soon after waking.
constexpr qint64 kDayWatchMilliseconds = 15 * 60 * 1000;

} // namespace

LocalSharedDataPublisher::LocalSharedDataPublisher(SharedDataCoordinatorApp& shared, DataModel& model,
                                                   TimeTracker& tracker)
    : m_shared(shared), m_model(model), m_tracker(tracker) {
    m_burst.setSingleShot(true);
    m_burst.setInterval(kBurstMilliseconds);
    connect(&m_burst, &QTimer::timeout, this, [this] { publish(); });
    m_dayWatch.setSingleShot(true);
    connect(&m_dayWatch, &QTimer::timeout, this, [this] {
        if (Clock::now().date() != m_publishedDay)
            publish();
        else
            watchTheDay();
    });
}

LocalSharedDataPublisher::~LocalSharedDataPublisher() {
    if (m_saveObserverToken != 0)
        m_model.coreDataCoordinator().removeSaveObserver(m_saveObserverToken);
}

void LocalSharedDataPublisher::start() {
    QPointer<LocalSharedDataPublisher> self(this);
    m_saveObserverToken = m_model.coreDataCoordinator().addSaveObserver([](ObjectContext*) {},
                                                                        [self](const SaveNotification&) {
                                                                            MainQueue::async([self] {
                                                                                if (self)
                                                                                    self->schedule();
                                                                            });
                                                                        });
    // The save of a sync's changes reaches no save observer; its merge into the view is announced.
    m_model.coreDataCoordinator().addObserver(this, &LocalSharedDataPublisher::schedule,
                                              CoreDataCoordinator::Event::backgroundToMainMerged);
    m_tracker.addObserver(this, &LocalSharedDataPublisher::schedule, TimeTracker::Event::started);
    m_tracker.addObserver(this, &LocalSharedDataPublisher::schedule, TimeTracker::Event::stopped);
    // The first write reads the whole day's figures: it waits for the burst's delay, after the
    // window has come up, rather than holding up the start.
    schedule();
}

void LocalSharedDataPublisher::schedule() {
    m_burst.start();
}

void LocalSharedDataPublisher::publish() {
    m_burst.stop();
    if (m_model.localPreferences().cloudSyncState() != 1)
        m_shared.publishLocally();
    m_publishedDay = Clock::now().date();
    watchTheDay();
}

void LocalSharedDataPublisher::watchTheDay() {
    const QDateTime now = Clock::now();
    const QDateTime tomorrow =
        Date::startOfDay(Date::dateByAddingInterval(now, Date::DurationInterval::day, 1));
    // A second past midnight, so that the new day has begun when the timer fires.
    m_dayWatch.start(int(std::clamp<qint64>(now.msecsTo(tomorrow) + 1000, 0, kDayWatchMilliseconds)));
}
