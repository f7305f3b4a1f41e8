#include "app/Classes/sync/calendar/CalendarEventMapping.h"

#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"

#include "platform/calendar/CalendarRecords.h"
#include "Plinth/Calendar/CalendarStore.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Logger.h"

#include <QtCore/QTimeZone>
#include <QtCore/QUrl>

#include <cstdlib>

namespace {

const QString LastModifiedKey = QStringLiteral("lastModified");
constexpr qint64 ToleranceSeconds = 60;
// An event that does not say when it changed counts as an hour older than its record.
constexpr qint64 UnknownEventAgeSeconds = 3600;
// A new event's record is the newer side.
constexpr qint64 NewEventLeadSeconds = 10;

bool apart(const QDateTime& first, const QDateTime& second) {
    return std::llabs(first.toSecsSinceEpoch() - second.toSecsSinceEpoch()) > ToleranceSeconds;
}

QString logText(const QDateTime& date) {
    return date.toUTC().toString(Qt::ISODate);
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void copyEventToRecord(const CalendarEvent& event, ATaskRecord& record) {
    if (CalendarEventMapping::isAllDayEvent(record)) {
        record.setValue(QStringLiteral("timeStart"), Date::startOfDay(event.startDate));
        // An all-day event ends at midnight after its last day.
        record.setValue(QStringLiteral("timeEnd"), Date::endOfDay(event.endDate.addSecs(-3600)));
    } else {
        record.setValue(QStringLiteral("timeStart"), event.startDate);
        record.setValue(QStringLiteral("timeEnd"), event.endDate);
    }
    record.setValue(QStringLiteral("note"), event.notes);
}

void copyRecordToEvent(const ATaskRecord& record, CalendarEvent& event) {
    event.title = CalendarEventMapping::title(record);
    event.isAllDay = CalendarEventMapping::isAllDayEvent(record);
    event.timeZone = event.isAllDay ? QByteArray() : QTimeZone::systemTimeZoneId();
    event.startDate = *record.timeStart();
    event.endDate = record.effectiveTimeEnd();
    event.notes = record.stringValue(QStringLiteral("note"));
}

} // namespace

namespace CalendarEventMapping {

Window::Window(const QDateTime& now)
    : from(now.toMSecsSinceEpoch() - SecondsBack * 1000), to(now.toMSecsSinceEpoch() + SecondsAhead * 1000) {}

bool isReconcilable(const ATaskRecord& record, const Window& window) {
    if (record.isDeleted() || !record.dateValue(LastModifiedKey))
        return false;
    const std::optional<QDateTime> start = record.timeStart();
    const std::optional<QDateTime> end = record.timeEnd();
    return start && end && start->toMSecsSinceEpoch() < window.to && end->toMSecsSinceEpoch() > window.from;
}

namespace {

// A complete record outside the two-way window whose event still lies in it.
bool hasLeftWindow(const CalendarEvent& event, const ATaskRecord& record, const Window& window) {
    if (record.isDeleted() || !record.dateValue(LastModifiedKey) || !record.timeStart() || !record.timeEnd())
        return false;
    return !isReconcilable(record, window) && event.startDate.toMSecsSinceEpoch() < window.to &&
           event.endDate.toMSecsSinceEpoch() > window.from;
}

} // namespace

bool isAllDayEvent(const ATaskRecord& record) {
    return dynamic_cast<const NonWorkingRecord*>(&record) && record.timeStart() &&
           !Date::isSameDayDate(*record.timeStart(), record.effectiveTimeEnd());
}

QString title(const ATaskRecord& record) {
    if (const ATask* task = record.relatedTask())
        return task->displayName() + QStringLiteral(" (") + task->projectName() + QLatin1Char(')');
    if (!dynamic_cast<const NonWorkingRecord*>(&record))
        return {};
    const auto subtype = NonWorkingRecord::subtypeFromRawValue(record.intValue(QStringLiteral("subtype")));
    QString text = NonWorkingRecord::title(subtype.value_or(NonWorkingRecord::Subtype::vacation));
    const QString note = record.stringValue(QStringLiteral("note"));
    if (!note.isEmpty())
        text += QLatin1Char(' ') + note;
    return text;
}

std::optional<QString> calendarEventRecordID(const CalendarEvent& event) {
    if (event.url.isEmpty())
        return std::nullopt;
    const QString last = event.url.mid(event.url.lastIndexOf(QLatin1Char('/')) + 1);
    if (last.isEmpty())
        return std::nullopt;
    return last;
}

bool syncItem(CalendarEvent& event, ATaskRecord& record, bool forceUpdateCalendar, CalendarStore& store,
              const Window& window) {
    // A change here that moved the record out of the window takes its event along: left
    // behind, the event would show the record where it no longer is.
    if (!isReconcilable(record, window) && !(forceUpdateCalendar && hasLeftWindow(event, record, window)))
        return false;
    const QDateTime recordModified = *record.dateValue(LastModifiedKey);
    const QDateTime eventModified = event.lastModifiedDate.isValid()
                                        ? event.lastModifiedDate
                                        : recordModified.addSecs(-UnknownEventAgeSeconds);
    const bool differ = apart(event.startDate, *record.timeStart()) ||
                        apart(event.endDate, *record.timeEnd()) ||
                        event.notes.trimmed() != record.stringValue(QStringLiteral("note")).trimmed();
    if (!differ && !forceUpdateCalendar)
        return false;
    const QDateTime now = Clock::now();
    LOG_TO_FILE(QStringLiteral("calendar: ") +
                logText(event.lastModifiedDate.isValid() ? event.lastModifiedDate : now) +
                QStringLiteral(", force: ") + boolText(forceUpdateCalendar) + QStringLiteral(", diff: ") +
                boolText(differ) + QStringLiteral(", record: ") + logText(recordModified));
    if (recordModified < eventModified && !forceUpdateCalendar) {
        copyEventToRecord(event, record);
        LOG_TO_FILE(QStringLiteral("calendar -> record ") + record.uniqueID());
    } else {
        copyRecordToEvent(record, event);
        LOG_TO_FILE(QStringLiteral("calendar <- record ") + record.uniqueID());
    }
    store.saveEvent(event);
    record.setValue(LastModifiedKey, event.lastModifiedDate.isValid() ? event.lastModifiedDate : now);
    return true;
}

std::optional<CalendarEvent> createEvent(ATaskRecord& record, const QString& calendarIdentifier,
                                         CalendarStore& store, const Window& window) {
    // Stamping a record that is never written to the calendar would make it look changed
    // in the future.
    if (!isReconcilable(record, window))
        return std::nullopt;
    std::optional<CalendarEvent> event = store.createEvent(calendarIdentifier);
    if (!event)
        return std::nullopt;
    const QDateTime now = Clock::now();
    event->availability = CalendarEvent::Availability::busy;
    event->startDate = now;
    event->endDate = now;
    const QString link = LinkPrefix + record.uniqueID();
    if (QUrl(link, QUrl::StrictMode).isValid())
        event->url = link;
    record.setValue(LastModifiedKey, now.addSecs(NewEventLeadSeconds));
    syncItem(*event, record, true, store, window);
    return event;
}

} // namespace CalendarEventMapping
