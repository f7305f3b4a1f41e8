#include "Plinth/Calendar/CalendarStore.h"

#include "platform/calendar/CalendarDatabase.h"
#include "platform/dispatch/BlockOperation.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"
#include "Plinth/Calendar/ChangeSubscriptions.h"
#include "Plinth/Calendar/MainQueueWait.h"
#include "Plinth/Clock.h"
#include "Plinth/DelayedAction.h"
#include "Plinth/Logger.h"

#include <QtCore/QUuid>

#include <atomic>
#include <mutex>

namespace {
constexpr double CommitDelay = 1.0;
} // namespace

struct CalendarStore::Private {
    QString root;
    OperationQueue accessQueue{QStringLiteral("CalendarQueue")};
    mutable std::mutex mutex;
    std::shared_ptr<CalendarDatabase> eventStore;
    DelayedAction delayedAction{CommitDelay};
    // A request to restart the commit's wait is on its way to the main thread: it covers
    // every change made before it runs, so further changes need not send another.
    std::atomic<bool> armQueued{false};
    ChangeSubscriptions cancellables;

    std::shared_ptr<CalendarDatabase> database() const {
        std::lock_guard lock(mutex);
        return eventStore;
    }

    void barrier(std::function<void()> block) {
        accessQueue.addOperation(std::make_shared<BlockOperation>(std::move(block)));
    }

    // Runs on the store's queue; the commit itself goes back there.
    static void saveDelayed(const std::shared_ptr<CalendarDatabase>& database) {
        QString error;
        if (database && !database->commit(&error))
            Logger::log(QStringLiteral("Error saving: ") + error, __FILE__, "saveDelayed()", __LINE__, true);
    }

    // Arms the commit on the main thread, where the delayed action lives.
    static void armCommit(const std::weak_ptr<Private>& weak) {
        if (const auto self = weak.lock(); !self || self->armQueued.exchange(true))
            return;
        MainQueue::async([weak] {
            const auto self = weak.lock();
            if (!self)
                return;
            self->armQueued = false;
            self->delayedAction.cancel();
            self->delayedAction.run([weak] {
                if (const auto store = weak.lock())
                    store->barrier([weak] {
                        if (const auto inner = weak.lock())
                            saveDelayed(inner->database());
                    });
            });
        });
    }
};

CalendarStore::CalendarStore(const QString& rootFolder) : d(std::make_shared<Private>()) {
    d->root = rootFolder.isEmpty() ? CalendarDatabase::defaultRootFolder() : rootFolder;
    d->accessQueue.setMaxConcurrentOperationCount(1);
}

CalendarStore::~CalendarStore() {
    cancelObservingChanges();
    d->accessQueue.waitUntilAllOperationsAreFinished();
    // A commit still waiting would otherwise lose the last edits when the program quits.
    d->delayedAction.cancel();
    Private::saveDelayed(d->database());
}

QString CalendarStore::rootFolder() const {
    return d->root;
}

void CalendarStore::cancelObservingChanges() {
    d->cancellables.cancelAll();
}

void CalendarStore::observeChanges(double delay, std::function<void()> changeHandler) {
    d->cancellables.add(d->root, delay, std::move(changeHandler));
}

void CalendarStore::refresh() {
    std::weak_ptr<Private> weak = d;
    d->barrier([weak] {
        if (const auto self = weak.lock())
            if (const auto database = self->database())
                database->refreshSourcesIfNecessary();
    });
}

bool CalendarStore::hasNotDeterminedAuthStatus() const {
    return CalendarDatabase::authorizationStatus(d->root) ==
           CalendarDatabase::AuthorizationStatus::NotDetermined;
}

bool CalendarStore::isAuthenticated() const {
    return CalendarDatabase::authorizationStatus(d->root) ==
           CalendarDatabase::AuthorizationStatus::Authorized;
}

void CalendarStore::requestAccess(std::function<void(bool granted)> completion) {
    const bool granted = requestAccess();
    MainQueue::async([completion = std::move(completion), granted] {
        if (completion)
            completion(granted);
    });
}

bool CalendarStore::requestAccess() {
    CalendarDatabase::requestAccess(d->root);
    auto database = std::make_shared<CalendarDatabase>(d->root);
    {
        std::lock_guard lock(d->mutex);
        d->eventStore = std::move(database);
    }
    return isAuthenticated();
}

void CalendarStore::eventsFor(const QString& calendarIdentifier, const QDateTime& startDate,
                              const QDateTime& endDate,
                              std::function<void(const QList<CalendarEvent>& events)> completion) {
    eventsFor(calendarIdentifier, startDate, endDate, {}, std::move(completion));
}

void CalendarStore::eventsFor(const QString& calendarIdentifier, const QDateTime& startDate,
                              const QDateTime& endDate,
                              std::function<bool(const CalendarEvent& event)> alsoOutside,
                              std::function<void(const QList<CalendarEvent>& events)> completion) {
    const auto database = d->database();
    const auto found = calendar(calendarIdentifier);
    if (!database || !found) {
        completion({});
        return;
    }
    d->barrier([database, info = *found, startDate, endDate, alsoOutside = std::move(alsoOutside),
                completion = std::move(completion)] {
        const QList<CalendarEvent> events = database->events(info, startDate, endDate, alsoOutside);
        MainQueue::async([completion, events] { completion(events); });
    });
}

QList<CalendarEvent> CalendarStore::eventsFor(const QString& calendarIdentifier, const QDateTime& startDate,
                                              const QDateTime& endDate) {
    return waitForMainQueueAnswer<QList<CalendarEvent>>(
        [&](auto deliver) { eventsFor(calendarIdentifier, startDate, endDate, std::move(deliver)); });
}

std::optional<CalendarInfo> CalendarStore::calendar(const QString& identifier) const {
    const auto database = d->database();
    if (!database)
        return std::nullopt;
    for (const CalendarInfo& info : database->calendars()) {
        if (info.calendarIdentifier == identifier)
            return info;
    }
    return std::nullopt;
}

std::optional<CalendarEvent> CalendarStore::createEvent(const QString& calendarIdentifier) const {
    if (!calendar(calendarIdentifier))
        return std::nullopt;
    CalendarEvent event;
    event.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    event.calendarIdentifier = calendarIdentifier;
    return event;
}

void CalendarStore::saveEvent(const CalendarEvent& event) {
    const auto database = d->database();
    if (!database)
        return;
    std::weak_ptr<Private> weak = d;
    CalendarEvent saved = event;
    saved.lastModifiedDate = Clock::now();
    d->barrier([database, event = std::move(saved), weak] {
        QString error;
        if (!database->saveEvent(event, &error))
            Logger::log(QStringLiteral("Error saving Event: ") + error, __FILE__, "saveEvent(event:)",
                        __LINE__, true);
        if (!weak.expired())
            Private::armCommit(weak);
    });
}

void CalendarStore::deleteCalendarEvent(const CalendarEvent& event) {
    const auto database = d->database();
    if (!database)
        return;
    std::weak_ptr<Private> weak = d;
    d->barrier([database, event, weak] {
        QString error;
        if (!database->removeEvent(event, &error))
            Logger::log(QStringLiteral("Error deleting Event: ") + error, __FILE__,
                        "deleteCalendarEvent(event:)", __LINE__, true);
        if (!weak.expired())
            Private::armCommit(weak);
    });
}

void CalendarStore::deleteCalendar(const QString& identifier) {
    const auto database = d->database();
    const auto found = calendar(identifier);
    if (!database || !found)
        return;
    d->barrier([database, info = *found] {
        QString error;
        if (!database->removeCalendar(info, &error))
            Logger::log(QStringLiteral("Error deleting Calendar: ") + error, __FILE__,
                        "deleteCalendar(identifier:)", __LINE__, true);
    });
}

QList<CalendarStore::CalendarSource> CalendarStore::availableCalendarsAndSources() const {
    QList<CalendarSource> entries;
    const auto database = d->database();
    if (!database)
        return entries;
    for (const CalendarAccount& source : database->sources()) {
        entries.append({CalendarSource::Kind::Source, {}, source});
        for (const CalendarInfo& info : database->calendars(source))
            entries.append({CalendarSource::Kind::Calendar, info, source});
    }
    return entries;
}

std::optional<CalendarInfo> CalendarStore::createCalendar(const CalendarAccount& source, const QString& title,
                                                          quint32 color) {
    const auto database = d->database();
    if (!database)
        return std::nullopt;
    QString error;
    auto created = database->saveCalendar(source, title, color, &error);
    if (!created)
        LOG_TO_FILE(QStringLiteral("Error saving Calendar: ") + error);
    return created;
}
