#include "platform/calendar/CalendarFile.h"

#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <memory>

namespace {

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

Component parse(const QByteArray& text) {
    if (text.isEmpty())
        return nullptr;
    return Component(icalparser_parse_string(text.constData()));
}

bool isOverride(icalcomponent* component) {
    return icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

// The first component of `kind` in the file that is not an override of one occurrence.
icalcomponent* master(icalcomponent* root, icalcomponent_kind kind) {
    if (!root)
        return nullptr;
    if (icalcomponent_isa(root) == kind)
        return root;
    for (icalcomponent* c = icalcomponent_get_first_component(root, kind); c;
         c = icalcomponent_get_next_component(root, kind)) {
        if (!isOverride(c))
            return c;
    }
    return nullptr;
}

bool repeats(icalcomponent* event) {
    return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
}

QString text(const char* value) {
    return value ? QString::fromUtf8(value) : QString();
}

QString textProperty(icalcomponent* component, icalproperty_kind kind) {
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    return property ? text(icalproperty_get_value_as_string(property)) : QString();
}

QByteArray tzidOf(icalproperty* property) {
    icalparameter* tzid =
        property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    return tzid ? QByteArray(icalparameter_get_tzid(tzid)) : QByteArray();
}

// How a time property is written: in UTC, as a date, in a named zone, or floating.
struct TimeForm {
    enum class Kind { utc, date, zoned, floating };
    Kind kind = Kind::utc;
    QByteArray tzid;
    // A zone that the system's time zone data knows by the TZID is converted with it:
    // libical would expand the file's own definition again for every file it reads.
    QTimeZone qtZone;
    // The zone as the file (or libical) defines it, for any other name.
    icaltimezone* zone = nullptr;
};

bool isUtcZone(const icaltimezone* zone) {
    return zone == icaltimezone_get_utc_timezone();
}

TimeForm zonedForm(const QByteArray& tzid, icaltimezone* zone) {
    TimeForm form;
    form.tzid = tzid;
    form.qtZone = QTimeZone(tzid);
    form.zone = zone;
    form.kind = form.qtZone.isValid() || form.zone ? TimeForm::Kind::zoned : TimeForm::Kind::floating;
    return form;
}

TimeForm formOf(icalproperty* property, const icaltimetype& time) {
    if (time.is_date) {
        TimeForm form;
        form.kind = TimeForm::Kind::date;
        return form;
    }
    if (icaltime_is_utc(time))
        return TimeForm{};
    auto* zone = const_cast<icaltimezone*>(time.zone);
    QByteArray tzid = tzidOf(property);
    // A computed end (DTSTART plus DURATION) carries its zone without a property.
    if (tzid.isEmpty() && zone)
        tzid = icaltimezone_get_tzid(zone);
    if (tzid.isEmpty()) {
        TimeForm form;
        form.kind = TimeForm::Kind::floating;
        return form;
    }
    return zonedForm(tzid, zone);
}

// The local instant of a clock time as iCalendar reads it: a time that the change to summer
// time skips counts with the offset before the change (02:30 is 03:30 summer time), one that
// the change back repeats is the first of the two. `converted` is the system's reading: none
// for a skipped time, the second of the two for a repeated one. `offsetAt` gives the zone's
// offset at seconds since 1970.
template <typename OffsetAt>
QDateTime clockInstant(const QDate& date, const QTime& clock, const QDateTime& converted, OffsetAt offsetAt) {
    const qint64 wall = QDateTime(date, clock, QTimeZone::utc()).toSecsSinceEpoch();
    // A day before is before any change that concerns this clock time.
    const int before = offsetAt(wall - 86'400);
    if (converted.isValid() && (before <= converted.offsetFromUtc() || offsetAt(wall - before) != before))
        return converted.toLocalTime();
    return QDateTime::fromSecsSinceEpoch(wall - before);
}

QDateTime localInstant(const QDate& date, const QTime& clock) {
    return clockInstant(date, clock, QDateTime(date, clock),
                        [](qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs).offsetFromUtc(); });
}

// The instant of a time written in `form`; all-day dates are local midnight.
QDateTime instant(const icaltimetype& time, const TimeForm& form) {
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return {};
    const QDate date(time.year, time.month, time.day);
    if (time.is_date)
        return localInstant(date, QTime(0, 0));
    if (icaltime_is_utc(time))
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet(time)), QTimeZone::utc()).toLocalTime();
    const QTime clock(time.hour, time.minute, time.second);
    if (form.kind == TimeForm::Kind::zoned && form.qtZone.isValid())
        return clockInstant(date, clock, QDateTime(date, clock, form.qtZone), [&](qint64 secs) {
            return form.qtZone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc()));
        });
    if (form.kind == TimeForm::Kind::zoned)
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(time, form.zone)))
            .toLocalTime();
    // A floating time means the same clock time wherever the reader is.
    return localInstant(date, clock);
}

icaltimetype dayOf(const QDate& date) {
    icaltimetype time = icaltime_null_date();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    return time;
}

// `value` as a time of `form`.
icaltimetype timeIn(const QDateTime& value, const TimeForm& form) {
    icaltimezone* utc = icaltimezone_get_utc_timezone();
    const icaltimetype inUtc = icaltime_from_timet_with_zone(time_t(value.toSecsSinceEpoch()), 0, utc);
    if (form.kind == TimeForm::Kind::utc)
        return inUtc;
    if (form.kind == TimeForm::Kind::date)
        return dayOf(value.toLocalTime().date());
    if (form.kind == TimeForm::Kind::zoned && !form.qtZone.isValid())
        return icaltime_convert_to_zone(inUtc, form.zone);
    const QDateTime local =
        form.kind == TimeForm::Kind::zoned ? value.toTimeZone(form.qtZone) : value.toLocalTime();
    icaltimetype time = icaltime_null_time();
    time.year = local.date().year();
    time.month = local.date().month();
    time.day = local.date().day();
    time.hour = local.time().hour();
    time.minute = local.time().minute();
    time.second = local.time().second();
    return time;
}

void removeAll(icalcomponent* component, icalproperty_kind kind) {
    while (icalproperty* property = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}

// Whether the zone's clock shows the time of `value` at another instant too, in the hour
// that the change back from summer time repeats.
bool isRepeatedClockTime(const QDateTime& value, const QTimeZone& zone) {
    const auto offsetAt = [&](qint64 secs) {
        return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc()));
    };
    const qint64 secs = value.toSecsSinceEpoch();
    const int offset = offsetAt(secs);
    for (const qint64 around : {secs - 86'400, secs + 86'400}) {
        const int other = offsetAt(around);
        if (other != offset && offsetAt(secs + offset - other) == other)
            return true;
    }
    return false;
}

// Replaces every `kind` property by one holding `value` written in `form`. A time of the
// repeated hour is written in UTC: readers disagree on which of the two a clock time means.
void setTime(icalcomponent* component, icalproperty_kind kind, const QDateTime& value,
             const TimeForm& requested, icalproperty* (*make)(icaltimetype)) {
    removeAll(component, kind);
    const bool repeated = requested.kind == TimeForm::Kind::zoned && requested.qtZone.isValid() &&
                          isRepeatedClockTime(value, requested.qtZone);
    const TimeForm form = repeated ? TimeForm{} : requested;
    icaltimetype time = timeIn(value, form);
    time.zone = nullptr;
    if (form.kind == TimeForm::Kind::utc)
        time.zone = icaltimezone_get_utc_timezone();
    icalproperty* property = make(time);
    if (form.kind == TimeForm::Kind::zoned)
        icalproperty_add_parameter(property, icalparameter_new_tzid(form.tzid.constData()));
    icalcomponent_add_property(component, property);
}

void setText(icalcomponent* component, icalproperty_kind kind, const QString& value,
             icalproperty* (*make)(const char*)) {
    removeAll(component, kind);
    if (!value.isEmpty())
        icalcomponent_add_property(component, make(value.toUtf8().constData()));
}

QDateTime lastModifiedOf(icalcomponent* component) {
    icalproperty* property = icalcomponent_get_first_property(component, ICAL_LASTMODIFIED_PROPERTY);
    if (!property)
        return {};
    const icaltimetype time = icalproperty_get_datetime_with_component(property, component);
    return instant(time, formOf(property, time));
}

QDateTime timeProperty(icalcomponent* component, icalproperty_kind kind, icaltimetype time,
                       TimeForm* formOut = nullptr) {
    const TimeForm form = formOf(icalcomponent_get_first_property(component, kind), time);
    if (formOut)
        *formOut = form;
    return instant(time, form);
}

CalendarEvent eventFrom(icalcomponent* event) {
    CalendarEvent result;
    result.identifier = text(icalcomponent_get_uid(event));
    result.title = text(icalcomponent_get_summary(event));
    result.notes = text(icalcomponent_get_description(event));
    result.location = text(icalcomponent_get_location(event));
    result.url = textProperty(event, ICAL_URL_PROPERTY);
    TimeForm form;
    result.startDate = timeProperty(event, ICAL_DTSTART_PROPERTY, icalcomponent_get_dtstart(event), &form);
    result.isAllDay = form.kind == TimeForm::Kind::date;
    result.timeZone = form.kind == TimeForm::Kind::utc     ? QByteArray("UTC")
                      : form.kind == TimeForm::Kind::zoned ? form.tzid
                                                           : QByteArray();
    const bool hasEnd = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) ||
                        icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
    result.endDate = hasEnd ? timeProperty(event, ICAL_DTEND_PROPERTY, icalcomponent_get_dtend(event))
                            : (result.isAllDay ? result.startDate.addDays(1) : result.startDate);
    if (icalproperty* transp = icalcomponent_get_first_property(event, ICAL_TRANSP_PROPERTY)) {
        if (icalproperty_get_transp(transp) == ICAL_TRANSP_TRANSPARENT)
            result.availability = CalendarEvent::Availability::free;
    }
    result.lastModifiedDate = lastModifiedOf(event);
    return result;
}

std::optional<qint64> msecs(const QDateTime& time) {
    return time.isValid() ? std::optional(time.toMSecsSinceEpoch()) : std::nullopt;
}

// A range whose bounds were converted once for many events.
struct Range {
    Range(const QDateTime& start, const QDateTime& end) : start(msecs(start)), end(msecs(end)) {}
    std::optional<qint64> start;
    std::optional<qint64> end;
};

bool overlaps(std::optional<qint64> eventStart, std::optional<qint64> eventEnd, const Range& range) {
    if (!eventStart)
        return false;
    const qint64 first = *eventStart;
    const qint64 last = eventEnd && *eventEnd > first ? *eventEnd : first;
    if (last == first)
        return (!range.start || first >= *range.start) && (!range.end || first < *range.end);
    return (!range.end || first < *range.end) && (!range.start || last > *range.start);
}

// The occurrence a changed copy replaces, as an instant.
QDateTime recurrenceIdOf(icalcomponent* event) {
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    const icaltimetype time = icalproperty_get_datetime_with_component(property, event);
    return instant(time, formOf(property, time));
}

// The changed copies of the event `uid` by the occurrence they replace.
QMap<QDateTime, icalcomponent*> overridesOf(icalcomponent* root, const QString& uid) {
    QMap<QDateTime, icalcomponent*> overrides;
    if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT)
        return overrides;
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        if (isOverride(c) && text(icalcomponent_get_uid(c)) == uid)
            overrides.insert(recurrenceIdOf(c), c);
    }
    return overrides;
}

// The starts that the event's repeat rules and dates give, up to `end` (open when invalid),
// in the form of its DTSTART, without its excluded dates.
QList<QDateTime> occurrenceStarts(icalcomponent* event, const QDateTime& end) {
    const icaltimetype dtstart = icalcomponent_get_dtstart(event);
    const TimeForm form = formOf(icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY), dtstart);
    QSet<QDateTime> starts{instant(dtstart, form)};
    // libical moves an occurrence that falls in the hour the change to summer time skips, and
    // every later one with it: the rules run on clock times alone (the end of the rule as a
    // clock time too), and the instants are worked out afterwards.
    const bool zoned = dtstart.zone && !icaltime_is_utc(dtstart) && !dtstart.is_date;
    icaltimetype clockStart = dtstart;
    if (zoned)
        clockStart.zone = nullptr;
    for (icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); rule;
         rule = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
        if (zoned && !icaltime_is_null_time(recurrence.until) && icaltime_is_utc(recurrence.until)) {
            recurrence.until =
                icaltime_convert_to_zone(recurrence.until, const_cast<icaltimezone*>(dtstart.zone));
            recurrence.until.zone = nullptr;
        }
        icalrecur_iterator* iterator = icalrecur_iterator_new(recurrence, clockStart);
        if (!iterator)
            continue;
        for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next);
             next = icalrecur_iterator_next(iterator)) {
            next.zone = dtstart.zone;
            const QDateTime start = instant(next, form);
            if (!start.isValid() || (end.isValid() && start >= end))
                break;
            starts.insert(start);
        }
        icalrecur_iterator_free(iterator);
    }
    for (icalproperty* rdate = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); rdate;
         rdate = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
        icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
        if (!time.zone && !icaltime_is_utc(time))
            time = icalproperty_get_datetime_with_component(rdate, event);
        const QDateTime start = instant(time, formOf(rdate, time));
        if (start.isValid())
            starts.insert(start);
    }
    for (icalproperty* exdate = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); exdate;
         exdate = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype time = icalproperty_get_datetime_with_component(exdate, event);
        if (time.is_date && !dtstart.is_date) {
            // A date excludes the occurrence on that day.
            const QDate day(time.year, time.month, time.day);
            for (auto it = starts.begin(); it != starts.end();)
                it = it->date() == day ? starts.erase(it) : std::next(it);
        } else {
            starts.remove(instant(time, formOf(exdate, time)));
        }
    }
    QList<QDateTime> sorted(starts.begin(), starts.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Adds the zone `tzid` to the file unless it defines it already; answers how to write in it,
// or nothing when neither the file nor libical knows the zone.
std::optional<TimeForm> addTimeZone(icalcomponent* root, const QByteArray& tzid, const QDateTime& around) {
    if (tzid == "UTC")
        return TimeForm{};
    if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT)
        return std::nullopt;
    if (icaltimezone* defined = icalcomponent_get_timezone(root, tzid.constData()))
        return zonedForm(tzid, defined);
    icaltimezone* builtin = icaltimezone_get_builtin_timezone(tzid.constData());
    if (!builtin)
        return std::nullopt;
    if (isUtcZone(builtin))
        return TimeForm{};
    icalcomponent* definition = icalcomponent_new_clone(icaltimezone_get_component(builtin));
    // The rules since 1970 (or since the event, when earlier) are what a reader needs.
    icaltimetype from = dayOf(QDate(std::min(1970, around.date().year()), 1, 1));
    from.is_date = 0;
    icaltimezone_truncate_vtimezone(definition, from, icaltime_null_time(), 0);
    // Named as the event names it, not with libical's own prefix.
    removeAll(definition, ICAL_TZID_PROPERTY);
    icalcomponent_add_property(definition, icalproperty_new_tzid(tzid.constData()));
    // Readers expect a zone before the events that use it.
    QList<icalcomponent*> events;
    while (icalcomponent* event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT)) {
        icalcomponent_remove_component(root, event);
        events.append(event);
    }
    icalcomponent_add_component(root, definition);
    for (icalcomponent* event : events)
        icalcomponent_add_component(root, event);
    return zonedForm(tzid, builtin);
}

void writeTimes(icalcomponent* root, icalcomponent* event, const CalendarEvent& value) {
    removeAll(event, ICAL_DTSTART_PROPERTY);
    removeAll(event, ICAL_DTEND_PROPERTY);
    removeAll(event, ICAL_DURATION_PROPERTY);
    if (value.isAllDay) {
        const QDate first = value.startDate.toLocalTime().date();
        const QDateTime endTime = value.endDate.toLocalTime();
        QDate end = endTime.date();
        if (endTime.time() != QTime(0, 0) || end <= first)
            end = std::max(end, first).addDays(1);
        icalcomponent_add_property(event, icalproperty_new_dtstart(dayOf(first)));
        icalcomponent_add_property(event, icalproperty_new_dtend(dayOf(end)));
        return;
    }
    if (!value.startDate.isValid())
        return;
    std::optional<TimeForm> form;
    if (!value.timeZone.isEmpty())
        form = addTimeZone(root, value.timeZone, value.startDate);
    const TimeForm used = form.value_or(TimeForm{});
    setTime(event, ICAL_DTSTART_PROPERTY, value.startDate, used, icalproperty_new_dtstart);
    const QDateTime end =
        value.endDate.isValid() && value.endDate >= value.startDate ? value.endDate : value.startDate;
    setTime(event, ICAL_DTEND_PROPERTY, end, used, icalproperty_new_dtend);
}

bool timesDiffer(const CalendarEvent& value, const CalendarEvent& before) {
    if (value.isAllDay != before.isAllDay)
        return true;
    if (value.isAllDay)
        return value.startDate.toLocalTime().date() != before.startDate.toLocalTime().date() ||
               value.endDate.toLocalTime().date() != before.endDate.toLocalTime().date();
    return value.startDate != before.startDate || value.endDate != before.endDate ||
           value.timeZone != before.timeZone;
}

// A changed copy of one occurrence of `event`, added to the file.
icalcomponent* detachOccurrence(icalcomponent* root, icalcomponent* event, const QDateTime& occurrence) {
    const CalendarEvent series = eventFrom(event);
    const icaltimetype dtstart = icalcomponent_get_dtstart(event);
    const TimeForm form = formOf(icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY), dtstart);
    icalcomponent* copy = icalcomponent_new_clone(event);
    for (icalproperty_kind kind : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY,
                                   ICAL_EXRULE_PROPERTY, ICAL_RECURRENCEID_PROPERTY, ICAL_DTEND_PROPERTY})
        removeAll(copy, kind);
    setTime(copy, ICAL_RECURRENCEID_PROPERTY, occurrence, form, icalproperty_new_recurrenceid);
    setTime(copy, ICAL_DTSTART_PROPERTY, occurrence, form, icalproperty_new_dtstart);
    if (!icalcomponent_get_first_property(copy, ICAL_DURATION_PROPERTY)) {
        const QDateTime end = series.isAllDay ? occurrence.addDays(series.startDate.daysTo(series.endDate))
                                              : occurrence.addSecs(series.startDate.secsTo(series.endDate));
        setTime(copy, ICAL_DTEND_PROPERTY, end, form, icalproperty_new_dtend);
    }
    icalcomponent_add_component(root, copy);
    return copy;
}

} // namespace

namespace CalendarFile {

std::optional<CalendarEvent> readEvent(const QByteArray& data) {
    return readEventFile(data).event;
}

EventFile readEventFile(const QByteArray& data) {
    EventFile file;
    Component root = parse(data);
    icalcomponent* event = master(root.get(), ICAL_VEVENT_COMPONENT);
    if (!event)
        return file;
    file.event = eventFrom(event);
    file.event->original = data;
    file.repeats = repeats(event);
    file.start = msecs(file.event->startDate);
    file.end = msecs(file.event->endDate);
    return file;
}

QList<CalendarEvent> readEvents(const QByteArray& data, const QDateTime& start, const QDateTime& end) {
    return eventsIn(readEventFile(data), start, end);
}

QList<CalendarEvent> eventsIn(const EventFile& file, const QDateTime& start, const QDateTime& end) {
    QList<CalendarEvent> result;
    if (!file.event)
        return result;
    const Range range(start, end);
    if (!file.repeats) {
        if (overlaps(file.start, file.end, range))
            result.append(*file.event);
        return result;
    }
    const CalendarEvent& series = *file.event;
    const QByteArray& data = series.original;
    Component root = parse(data);
    icalcomponent* event = master(root.get(), ICAL_VEVENT_COMPONENT);
    if (!event)
        return result;
    QMap<QDateTime, icalcomponent*> overrides = overridesOf(root.get(), series.identifier);
    const qint64 length = series.startDate.secsTo(series.endDate);
    const qint64 days = series.startDate.daysTo(series.endDate);
    const auto add = [&](const QDateTime& occurrence) {
        CalendarEvent item;
        if (icalcomponent* changed = overrides.take(occurrence)) {
            item = eventFrom(changed);
        } else {
            item = series;
            item.startDate = occurrence;
            item.endDate = series.isAllDay ? occurrence.addDays(days) : occurrence.addSecs(length);
        }
        item.occurrenceDate = occurrence;
        item.original = data;
        if (overlaps(msecs(item.startDate), msecs(item.endDate), range))
            result.append(item);
    };
    const QList<QDateTime> starts = occurrenceStarts(event, end);
    for (const QDateTime& occurrence : starts)
        add(occurrence);
    // Occurrences moved into the range from beyond its end.
    for (const QDateTime& occurrence : overrides.keys()) {
        if (end.isValid() && occurrence >= end)
            add(occurrence);
    }
    return result;
}

std::optional<CalendarReminder> readReminder(const QByteArray& data) {
    Component root = parse(data);
    icalcomponent* todo = master(root.get(), ICAL_VTODO_COMPONENT);
    if (!todo)
        return std::nullopt;
    CalendarReminder result;
    result.identifier = text(icalcomponent_get_uid(todo));
    result.title = text(icalcomponent_get_summary(todo));
    result.notes = text(icalcomponent_get_description(todo));
    result.dueDate = timeProperty(todo, ICAL_DUE_PROPERTY, icalcomponent_get_due(todo));
    result.isCompleted = icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED ||
                         icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY);
    return result;
}

QByteArray writeEvent(const CalendarEvent& value) {
    Component root = parse(value.original);
    icalcomponent* event = master(root.get(), ICAL_VEVENT_COMPONENT);
    std::optional<CalendarEvent> before;
    if (!event) {
        root.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Velt//Velt3//EN"));
        event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_component(root.get(), event);
    } else {
        if (value.occurrenceDate.isValid() && repeats(event)) {
            icalcomponent* changed =
                overridesOf(root.get(), text(icalcomponent_get_uid(event))).value(value.occurrenceDate);
            event = changed ? changed : detachOccurrence(root.get(), event, value.occurrenceDate);
        }
        before = eventFrom(event);
    }

    // Only what the edit changed is rewritten, so that everything else stays as the file
    // had it: the time zone of unchanged times, the parameters of unchanged texts.
    const auto differs = [&](auto field) { return !before || value.*field != (*before).*field; };
    if (differs(&CalendarEvent::identifier))
        setText(event, ICAL_UID_PROPERTY, value.identifier, icalproperty_new_uid);
    if (differs(&CalendarEvent::title))
        setText(event, ICAL_SUMMARY_PROPERTY, value.title, icalproperty_new_summary);
    if (differs(&CalendarEvent::notes))
        setText(event, ICAL_DESCRIPTION_PROPERTY, value.notes, icalproperty_new_description);
    if (differs(&CalendarEvent::location))
        setText(event, ICAL_LOCATION_PROPERTY, value.location, icalproperty_new_location);
    if (differs(&CalendarEvent::url))
        setText(event, ICAL_URL_PROPERTY, value.url, icalproperty_new_url);
    if (differs(&CalendarEvent::availability)) {
        removeAll(event, ICAL_TRANSP_PROPERTY);
        icalcomponent_add_property(
            event, icalproperty_new_transp(value.availability == CalendarEvent::Availability::free
                                               ? ICAL_TRANSP_TRANSPARENT
                                               : ICAL_TRANSP_OPAQUE));
    }
    if (!before || timesDiffer(value, *before))
        writeTimes(root.get(), event, value);

    const TimeForm utc;
    const QDateTime stamp =
        value.lastModifiedDate.isValid() ? value.lastModifiedDate : QDateTime::currentDateTimeUtc();
    setTime(event, ICAL_DTSTAMP_PROPERTY, stamp, utc, icalproperty_new_dtstamp);
    setTime(event, ICAL_LASTMODIFIED_PROPERTY, stamp, utc, icalproperty_new_lastmodified);

    char* written = icalcomponent_as_ical_string_r(root.get());
    const QByteArray result(written);
    free(written);
    return result;
}

std::optional<QByteArray> removeOccurrence(const QByteArray& data, const QDateTime& occurrenceDate) {
    Component root = parse(data);
    icalcomponent* event = master(root.get(), ICAL_VEVENT_COMPONENT);
    if (!event || !repeats(event))
        return std::nullopt;
    if (icalcomponent* changed =
            overridesOf(root.get(), text(icalcomponent_get_uid(event))).value(occurrenceDate)) {
        icalcomponent_remove_component(root.get(), changed);
        icalcomponent_free(changed);
    }
    const icaltimetype dtstart = icalcomponent_get_dtstart(event);
    const TimeForm form = formOf(icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY), dtstart);
    icaltimetype time = timeIn(occurrenceDate, form);
    time.zone = form.kind == TimeForm::Kind::utc ? icaltimezone_get_utc_timezone() : nullptr;
    icalproperty* exdate = icalproperty_new_exdate(time);
    if (form.kind == TimeForm::Kind::zoned)
        icalproperty_add_parameter(exdate, icalparameter_new_tzid(form.tzid.constData()));
    icalcomponent_add_property(event, exdate);
    char* written = icalcomponent_as_ical_string_r(root.get());
    const QByteArray result(written);
    free(written);
    return result;
}

} // namespace CalendarFile
