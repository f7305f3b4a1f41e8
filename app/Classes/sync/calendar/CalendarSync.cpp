#include "app/Classes/sync/calendar/CalendarSync.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/RGBColor.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/calendar/CalendarChangeTracker.h"
#include "app/Classes/sync/calendar/CalendarEventMapping.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Calendar/CalendarStore.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/DelayedAction.h"
#include "Plinth/Logger.h"

#include <QtCore/QSet>

#include <atomic>
#include <mutex>

namespace {

using Event = CalendarSync::Event;
using CalendarEventMapping::LinkPrefix;

constexpr int FetchLimit = 500;
constexpr double TargetProgress = 1.0;
constexpr double ProgressFactor = 0.0003;
constexpr double DelayedSyncSeconds = 1.0;
constexpr qint64 WideWindowAheadSeconds = 31'536'000;
const QString NewCalendarTitle = QStringLiteral("Velt");
constexpr quint32 NewCalendarColor = kPaletteColors[2];

bool hasLink(const CalendarEvent& event) {
    return event.url.contains(LinkPrefix);
}

QDateTime wideWindowStart(const QDateTime& now) {
    return Date::startOfYear(Date::dateByAddingInterval(now, Date::DurationInterval::year, -2));
}

// The fetched events of a run. Those that a pending change took leave the list; the rest
// are validated afterwards, in their fetched order.
class EventList {
public:
    explicit EventList(QList<CalendarEvent> events) : m_events(std::move(events)), m_taken(m_events.size()) {
        for (qsizetype i = 0; i < m_events.size(); ++i) {
            if (const auto recordID = CalendarEventMapping::calendarEventRecordID(m_events[i]))
                m_byRecord[*recordID].append(i);
            m_byIdentifier[m_events[i].identifier].append(i);
        }
    }

    // The first event still listed whose link names the record; the events with its
    // identifier leave the list.
    std::optional<CalendarEvent> take(const QString& uniqueID) {
        for (qsizetype i : m_byRecord.value(uniqueID)) {
            if (m_taken[i])
                continue;
            for (qsizetype same : m_byIdentifier.value(m_events[i].identifier))
                m_taken[same] = true;
            return m_events[i];
        }
        return std::nullopt;
    }

    QList<CalendarEvent> remaining() const {
        QList<CalendarEvent> rest;
        for (qsizetype i = 0; i < m_events.size(); ++i) {
            if (!m_taken[i])
                rest.append(m_events[i]);
        }
        return rest;
    }

private:
    QList<CalendarEvent> m_events;
    std::vector<bool> m_taken;
    QHash<QString, QList<qsizetype>> m_byRecord;
    QHash<QString, QList<qsizetype>> m_byIdentifier;
};

} // namespace

// Shared with the background blocks and store answers of a run, which may still arrive
// while the engine goes away.
struct CalendarSync::Private : std::enable_shared_from_this<CalendarSync::Private> {
    explicit Private(DataModel& model) : model(model), changes(model) {}

    DataModel& model;
    // Main thread only; null once the engine is gone.
    CalendarSync* owner = nullptr;
    CalendarStore calendarStore;
    CalendarChangeTracker changes;
    DelayedAction dispatchWorker{DelayedSyncSeconds};
    std::optional<QDateTime> lastSyncDate;
    bool isLeechSync = false;
    // Written by a run's background block too.
    std::atomic<double> currentProgress{0.0};
    std::atomic<bool> syncAborted{false};
    std::atomic<bool> isSyncing{false};

    LocalPreferences& preferences() const { return model.localPreferences(); }
    std::optional<QString> calendarID() const { return preferences().calendarSyncCalendarID(); }

    // Announcements of other threads waiting for the main thread, in order. A run makes one
    // per record and event; one task on the main queue carries all that have gathered.
    std::mutex announcementsMutex;
    QList<QPair<Event, QVariant>> announcements;

    // Delivered on the main thread, in the order announced.
    void announce(Event event, const QVariant& data = {}) {
        if (MainQueue::isMainThread()) {
            if (owner)
                owner->performAction(event, data);
            return;
        }
        {
            std::lock_guard lock(announcementsMutex);
            announcements.append({event, data});
            if (announcements.size() > 1)
                return;
        }
        MainQueue::async([weak = weak_from_this()] {
            const std::shared_ptr<Private> self = weak.lock();
            if (!self)
                return;
            QList<QPair<Event, QVariant>> due;
            {
                std::lock_guard lock(self->announcementsMutex);
                due.swap(self->announcements);
            }
            for (const auto& [event, data] : std::as_const(due)) {
                if (self->owner)
                    self->owner->performAction(event, data);
            }
        });
    }

    void progress() {
        const double current = currentProgress;
        currentProgress = current + (TargetProgress - current) * ProgressFactor;
        announce(Event::syncUpdated, currentProgress.load());
    }

    void run(std::function<void()> completion);
    void runBatch(const QString& calendarIdentifier, const QList<CalendarEvent>& events,
                  std::function<void()> completion);
    void finishRun(std::function<void()> completion);
    QList<CalendarEvent> processChangesFromDatabase(const QList<CalendarEvent>& allCalendarItems,
                                                    const QStringList& newOrModifiedRecordIDs,
                                                    const QStringList& deletedRecordsIDs,
                                                    const CalendarEventMapping::Window& window,
                                                    QSet<QString>& writtenRecordIDs);
    QHash<QString, ATaskRecord*> linkedRecords(const QList<CalendarEvent>& events) const;
    void validateCalendarEvents(const QList<CalendarEvent>& calendarItems,
                                const QHash<QString, ATaskRecord*>& records,
                                const CalendarEventMapping::Window& window,
                                const QSet<QString>& writtenRecordIDs);
    void scheduleSync();
    void disable();
    void deleteExistingEventsInOldSourceIfNeeded();
    void startLeechSync();
};

void CalendarSync::Private::run(std::function<void()> completion) {
    dispatchWorker.cancel();
    syncAborted = false;
    const std::optional<QString> identifier = calendarID();
    if (!identifier || !calendarStore.calendar(*identifier)) {
        syncAborted = true;
        isSyncing = false;
        if (completion)
            completion();
        return;
    }
    if (isSyncing) {
        if (completion)
            completion();
        return;
    }
    isSyncing = true;
    announce(Event::syncStarted, 0.0);
    progress();
    LOG_TO_FILE(QStringLiteral("start"));
    calendarStore.refresh();

    const QDateTime now = Clock::now();
    const QDateTime start =
        isLeechSync ? wideWindowStart(now) : now.addSecs(-CalendarEventMapping::SecondsBack);
    const QDateTime end =
        now.addSecs(isLeechSync ? WideWindowAheadSeconds : CalendarEventMapping::SecondsAhead);
    LOG_TO_FILE(QStringLiteral("window: ") + start.toString(Qt::ISODate) + QStringLiteral(" - ") +
                end.toString(Qt::ISODate));
    // A record moved into the window from further back has its event there, outside the
    // window: it comes along, so that the run moves it rather than making a second one.
    QSet<QString> changed;
    if (!isLeechSync) {
        for (const auto& [uniqueID, value] : changes.keyValues(FetchLimit)) {
            if (value == CalendarChangeTracker::changedKey)
                changed.insert(uniqueID);
        }
    }
    calendarStore.eventsFor(
        *identifier, start, end,
        [changed](const CalendarEvent& event) {
            const auto recordID = CalendarEventMapping::calendarEventRecordID(event);
            return hasLink(event) && recordID && changed.contains(*recordID);
        },
        [weak = weak_from_this(), identifier = *identifier, completion](const QList<CalendarEvent>& events) {
            const std::shared_ptr<Private> self = weak.lock();
            if (!self) {
                if (completion)
                    completion();
                return;
            }
            LOG_TO_FILE(QStringLiteral("fetched events: ") + QString::number(events.size()));
            self->model.backgroundContext()->perform([weak, identifier, events, completion] {
                if (const std::shared_ptr<Private> self = weak.lock())
                    self->runBatch(identifier, events, completion);
                else if (completion)
                    MainQueue::async(completion);
            });
        });
}

void CalendarSync::Private::runBatch(const QString& calendarIdentifier, const QList<CalendarEvent>& events,
                                     std::function<void()> completion) {
    const std::optional<QString> current = calendarID();
    if (current && *current != calendarIdentifier) {
        // Another calendar was chosen since the events were fetched: they belong to the
        // calendar given up, and the pending changes, those of the full resync among them,
        // are left for the follow-up run over the new one.
        LOG_TO_FILE(QStringLiteral("calendar changed"));
        MainQueue::async([weak = weak_from_this(), completion] {
            if (const std::shared_ptr<Private> self = weak.lock())
                self->finishRun(completion);
            else if (completion)
                completion();
        });
        return;
    }
    const QList<QPair<QString, QString>> batch = changes.keyValues(FetchLimit);
    QStringList changed;
    QStringList deleted;
    for (const auto& [uniqueID, value] : batch) {
        if (value == CalendarChangeTracker::changedKey)
            changed << uniqueID;
        else if (value == CalendarChangeTracker::deletedKey)
            deleted << uniqueID;
    }
    LOG_TO_FILE(QStringLiteral("modified: %1, deleted: %2").arg(changed.size()).arg(deleted.size()));
    const CalendarEventMapping::Window window(Clock::now());
    // Fetched while no record of the run has changed yet: a fetch holds every changed object
    // of the context against the whole list of identifiers.
    const QHash<QString, ATaskRecord*> records = linkedRecords(events);
    QSet<QString> written;
    const QList<CalendarEvent> rest = processChangesFromDatabase(events, changed, deleted, window, written);
    validateCalendarEvents(rest, records, window, written);
    for (const auto& entry : batch)
        changes.remove(entry.first);
    model.coreDataCoordinator().save([weak = weak_from_this(), completion] {
        if (const std::shared_ptr<Private> self = weak.lock())
            self->finishRun(completion);
        else if (completion)
            completion();
    });
}

void CalendarSync::Private::finishRun(std::function<void()> completion) {
    isSyncing = false;
    changes.saveToDisk();
    if (syncAborted) {
        LOG_TO_FILE(QStringLiteral("no calendar found, aborting"));
        lastSyncDate.reset();
    } else if (!changes.isEmpty()) {
        LOG_TO_FILE(QStringLiteral("follow up"));
        run(std::move(completion));
        return;
    } else {
        LOG_TO_FILE(QStringLiteral("finished"));
        lastSyncDate = Clock::now();
    }
    isLeechSync = false;
    currentProgress = 0;
    announce(Event::syncFinished, 1.0);
    if (completion)
        completion();
}

QList<CalendarEvent> CalendarSync::Private::processChangesFromDatabase(
    const QList<CalendarEvent>& allCalendarItems, const QStringList& newOrModifiedRecordIDs,
    const QStringList& deletedRecordsIDs, const CalendarEventMapping::Window& window,
    QSet<QString>& writtenRecordIDs) {
    const std::optional<QString> identifier = calendarID();
    if (!identifier) {
        syncAborted = true;
        isSyncing = false;
        return allCalendarItems;
    }
    ObjectContext* context = model.coreDataCoordinator().context();
    EventList events(allCalendarItems);
    for (ATaskRecord* record : fetch<ATaskRecord>(*context, newOrModifiedRecordIDs)) {
        // Running timers wait for their end; fixed-rate items have no time to show.
        if (record->uniqueID().isEmpty() || dynamic_cast<FixedRateTaskRecord*>(record) || !record->timeEnd())
            continue;
        if (std::optional<CalendarEvent> event = events.take(record->uniqueID())) {
            // Written, also where the event went out of the window along with the record, the
            // other copies of its link are stale.
            if (CalendarEventMapping::syncItem(*event, *record, true, calendarStore, window))
                writtenRecordIDs.insert(record->uniqueID());
        } else {
            LOG_TO_FILE(QStringLiteral("record w/o calendar event found, creating new event"));
            if (!CalendarEventMapping::createEvent(*record, *identifier, calendarStore, window))
                continue;
        }
        progress();
    }
    for (const QString& uniqueID : deletedRecordsIDs) {
        // Further events of the same link stay listed: the validation deletes them.
        if (const std::optional<CalendarEvent> event = events.take(uniqueID))
            calendarStore.deleteCalendarEvent(*event);
        progress();
    }
    return events.remaining();
}

// The records that the links of the events name, by unique identifier; one fetch for all
// of them rather than one per event.
QHash<QString, ATaskRecord*> CalendarSync::Private::linkedRecords(const QList<CalendarEvent>& events) const {
    QStringList linked;
    for (const CalendarEvent& event : events) {
        if (hasLink(event))
            linked << CalendarEventMapping::calendarEventRecordID(event).value_or(QString());
    }
    QHash<QString, ATaskRecord*> records;
    for (ATaskRecord* record : fetch<ATaskRecord>(*model.coreDataCoordinator().context(), linked)) {
        if (!records.contains(record->uniqueID()))
            records.insert(record->uniqueID(), record);
    }
    return records;
}

void CalendarSync::Private::validateCalendarEvents(const QList<CalendarEvent>& calendarItems,
                                                   const QHash<QString, ATaskRecord*>& records,
                                                   const CalendarEventMapping::Window& window,
                                                   const QSet<QString>& writtenRecordIDs) {
    LOG_TO_FILE(QStringLiteral("calendarItems: ") + QString::number(calendarItems.size()));
    QSet<QString> seen;
    for (CalendarEvent event : calendarItems) {
        // Events this program did not make are never touched.
        if (!hasLink(event))
            continue;
        const std::optional<QString> recordID = CalendarEventMapping::calendarEventRecordID(event);
        ATaskRecord* record = recordID ? records.value(*recordID) : nullptr;
        // An event of no record goes, and so does one whose record's pending change went to
        // another event of its link in this run: that copy is stale, and its later stamp would
        // take the change back into the record.
        if (!record || writtenRecordIDs.contains(record->uniqueID())) {
            calendarStore.deleteCalendarEvent(event);
            progress();
            continue;
        }
        CalendarEventMapping::syncItem(event, *record, false, calendarStore, window);
        // The first event of a link stays.
        if (seen.contains(event.url))
            calendarStore.deleteCalendarEvent(event);
        else
            seen.insert(event.url);
        progress();
    }
}

void CalendarSync::Private::scheduleSync() {
    dispatchWorker.run([weak = weak_from_this()] {
        if (const std::shared_ptr<Private> self = weak.lock())
            self->run({});
    });
}

void CalendarSync::Private::disable() {
    if (calendarID())
        deleteExistingEventsInOldSourceIfNeeded();
    preferences().setEnableCalendarSync(false);
    preferences().setCalendarSyncCalendarID(std::nullopt);
    changes.removeContextObservers();
    changes.clear();
    lastSyncDate.reset();
}

void CalendarSync::Private::deleteExistingEventsInOldSourceIfNeeded() {
    const std::optional<QString> identifier = calendarID();
    if (!identifier || !calendarStore.calendar(*identifier))
        return;
    const QDateTime now = Clock::now();
    calendarStore.eventsFor(*identifier, Date::dateByAddingInterval(now, Date::DurationInterval::year, -3),
                            now, [weak = weak_from_this()](const QList<CalendarEvent>& events) {
                                const std::shared_ptr<Private> self = weak.lock();
                                if (!self)
                                    return;
                                LOG_TO_FILE(QStringLiteral("old events: ") + QString::number(events.size()));
                                // The calendar itself stays, with whatever else it holds.
                                for (const CalendarEvent& event : events) {
                                    if (hasLink(event))
                                        self->calendarStore.deleteCalendarEvent(event);
                                }
                            });
}

void CalendarSync::Private::startLeechSync() {
    if (!calendarID())
        return;
    isLeechSync = true;
    ObjectContext* context = model.backgroundContext();
    if (!context)
        return;
    context->perform([weak = weak_from_this()] {
        const std::shared_ptr<Private> self = weak.lock();
        if (!self)
            return;
        self->changes.markAllRecordsChanged();
        MainQueue::async([weak] {
            if (const std::shared_ptr<Private> self = weak.lock())
                self->scheduleSync();
        });
    });
}

CalendarSync::CalendarSync(DataModel& model) : d(std::make_shared<Private>(model)) {
    d->owner = this;
}

CalendarSync::~CalendarSync() {
    d->owner = nullptr;
    d->dispatchWorker.cancel();
    d->changes.removeContextObservers();
}

void CalendarSync::setEnabled(bool enabled) {
    d->preferences().setEnableCalendarSync(enabled);
    if (!enabled) {
        d->disable();
        d->announce(Event::calendarStatusChanged);
        return;
    }
    d->calendarStore.requestAccess([weak = std::weak_ptr<Private>(d)](bool granted) {
        const std::shared_ptr<Private> self = weak.lock();
        if (!self)
            return;
        if (granted) {
            self->changes.addContextObservers();
            self->announce(Event::calendarStatusChanged);
        } else {
            self->disable();
            self->announce(Event::calendarStatusChanged);
            self->announce(Event::calendarAccessError);
        }
    });
}

void CalendarSync::disable() {
    d->disable();
}

void CalendarSync::selectCalendar(const QString& identifier) {
    d->deleteExistingEventsInOldSourceIfNeeded();
    std::optional<CalendarAccount> account;
    std::optional<CalendarInfo> calendar;
    for (const CalendarStore::CalendarSource& entry : d->calendarStore.availableCalendarsAndSources()) {
        if (entry.kind == CalendarStore::CalendarSource::Kind::Source &&
            entry.source.identifier == identifier)
            account = entry.source;
        else if (entry.kind == CalendarStore::CalendarSource::Kind::Calendar &&
                 entry.calendar.calendarIdentifier == identifier)
            calendar = entry.calendar;
    }
    std::optional<CalendarInfo> chosen = calendar;
    if (account) {
        chosen = d->calendarStore.createCalendar(*account, NewCalendarTitle, NewCalendarColor);
        if (!chosen)
            d->announce(Event::calendarCreationError);
    }
    d->preferences().setCalendarSyncCalendarID(chosen ? std::optional(chosen->calendarIdentifier)
                                                      : std::nullopt);
    if (chosen)
        d->startLeechSync();
    d->announce(Event::calendarStatusChanged);
}

void CalendarSync::deduplicateEvents() {
    const std::optional<QString> identifier = d->calendarID();
    if (!identifier || !d->calendarStore.calendar(*identifier))
        return;
    const QDateTime now = Clock::now();
    for (int k = 1; k <= 6; ++k) {
        const QDateTime from =
            Date::startOfDay(Date::dateByAddingInterval(now, Date::DurationInterval::year, -k));
        const QDateTime to =
            Date::endOfDay(Date::dateByAddingInterval(now, Date::DurationInterval::year, 1 - k));
        // Each year's answer is handled on its own.
        d->calendarStore.eventsFor(
            *identifier, from, to, [weak = std::weak_ptr<Private>(d)](const QList<CalendarEvent>& events) {
                const std::shared_ptr<Private> self = weak.lock();
                if (!self)
                    return;
                QSet<QString> seen;
                for (const CalendarEvent& event : events) {
                    if (!hasLink(event))
                        continue;
                    if (seen.contains(event.url)) {
                        LOG_TO_FILE(QStringLiteral("deleting duplicate ") + event.identifier);
                        self->calendarStore.deleteCalendarEvent(event);
                    } else {
                        seen.insert(event.url);
                    }
                }
            });
    }
}

void CalendarSync::sync(std::function<void()> completion) {
    d->run(std::move(completion));
}

void CalendarSync::startLeechSync() {
    d->startLeechSync();
}

bool CalendarSync::hasPendingChanges() const {
    return d->preferences().enableCalendarSync() && d->calendarID() && !d->changes.isEmpty();
}

bool CalendarSync::isSyncing() const {
    return d->isSyncing;
}

bool CalendarSync::syncAborted() const {
    return d->syncAborted;
}

std::optional<QDateTime> CalendarSync::lastSyncDate() const {
    return d->lastSyncDate;
}

CalendarStore& CalendarSync::calendarStore() const {
    return d->calendarStore;
}

CalendarChangeTracker& CalendarSync::changeTracker() const {
    return d->changes;
}
