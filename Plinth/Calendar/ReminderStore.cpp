#include "Plinth/Calendar/ReminderStore.h"

#include "platform/calendar/CalendarDatabase.h"
#include "platform/dispatch/BlockOperation.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"
#include "Plinth/Calendar/ChangeSubscriptions.h"

#include <mutex>

struct ReminderStore::Private {
    QString root;
    OperationQueue accessQueue{QStringLiteral("ReminderQueue")};
    mutable std::mutex mutex;
    std::shared_ptr<CalendarDatabase> eventStore;
    ChangeSubscriptions cancellables;

    std::shared_ptr<CalendarDatabase> database() const {
        std::lock_guard lock(mutex);
        return eventStore;
    }
};

ReminderStore::ReminderStore(const QString& rootFolder) : d(std::make_shared<Private>()) {
    d->root = rootFolder.isEmpty() ? CalendarDatabase::defaultRootFolder() : rootFolder;
    d->accessQueue.setMaxConcurrentOperationCount(1);
}

ReminderStore::~ReminderStore() {
    cancelObservingChanges();
}

void ReminderStore::cancelObservingChanges() {
    d->cancellables.cancelAll();
}

void ReminderStore::observeChanges(double delay, std::function<void()> changeHandler) {
    d->cancellables.add(d->root, delay, std::move(changeHandler));
}

void ReminderStore::refresh() {
    std::weak_ptr<Private> weak = d;
    d->accessQueue.addOperation(std::make_shared<BlockOperation>([weak] {
        if (const auto self = weak.lock())
            if (const auto database = self->database())
                database->refreshSourcesIfNecessary();
    }));
}

bool ReminderStore::hasNotDeterminedAuthStatus() const {
    return CalendarDatabase::authorizationStatus(d->root) ==
           CalendarDatabase::AuthorizationStatus::NotDetermined;
}

bool ReminderStore::isAuthenticated() const {
    return CalendarDatabase::authorizationStatus(d->root) ==
           CalendarDatabase::AuthorizationStatus::Authorized;
}

void ReminderStore::requestAccess(std::function<void(bool granted)> completion) {
    const bool granted = requestAccess();
    MainQueue::async([completion = std::move(completion), granted] {
        if (completion)
            completion(granted);
    });
}

bool ReminderStore::requestAccess() {
    CalendarDatabase::requestAccess(d->root);
    auto database = std::make_shared<CalendarDatabase>(d->root);
    {
        std::lock_guard lock(d->mutex);
        d->eventStore = std::move(database);
    }
    return isAuthenticated();
}

QList<CalendarInfo> ReminderStore::availableCalendars() const {
    const auto database = d->database();
    return database ? database->calendars() : QList<CalendarInfo>();
}

void ReminderStore::remindersFor(
    const QDateTime& startDate, const QDateTime& endDate, const std::optional<QList<CalendarInfo>>& calendars,
    std::function<void(const QList<CalendarReminder>& reminders)> completion) const {
    completion(remindersFor(startDate, endDate, calendars));
}

QList<CalendarReminder>
ReminderStore::remindersFor(const QDateTime& startDate, const QDateTime& endDate,
                            const std::optional<QList<CalendarInfo>>& calendars) const {
    const auto database = d->database();
    if (!database)
        return {};
    // An empty list names no list at all; only an absent one means every list.
    if (calendars && calendars->isEmpty())
        return {};
    return database->incompleteReminders(startDate, endDate, calendars.value_or(QList<CalendarInfo>()));
}
