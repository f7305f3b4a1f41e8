#include "platform/calendar/CalendarFile.h"

#include <QtCore/QTimeZone>

#include <libical/ical.h>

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

// The first component of `kind` in the file that is not an override of one occurrence.
icalcomponent* master(icalcomponent* root, icalcomponent_kind kind) {
    if (!root)
        return nullptr;
    if (icalcomponent_isa(root) == kind)
        return root;
    for (icalcomponent* c = icalcomponent_get_first_component(root, kind); c;
         c = icalcomponent_get_next_component(root, kind)) {
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            return c;
    }
    return nullptr;
}

QString text(const char* value) {
    return value ? QString::fromUtf8(value) : QString();
}

QString textProperty(icalcomponent* component, icalproperty_kind kind) {
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    return property ? text(icalproperty_get_value_as_string(property)) : QString();
}

QDateTime toDateTime(icalcomponent* component, icalproperty_kind kind, icaltimetype time,
                     bool* isDate = nullptr) {
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return {};
    const QDate date(time.year, time.month, time.day);
    if (isDate)
        *isDate = time.is_date;
    if (time.is_date)
        return QDateTime(date, QTime(0, 0));
    if (icaltime_is_utc(time))
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet(time)), QTimeZone::utc()).toLocalTime();
    if (time.zone)
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(time, time.zone)))
            .toLocalTime();
    const QTime clock(time.hour, time.minute, time.second);
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    icalparameter* tzid =
        property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    if (tzid) {
        const QTimeZone zone(QByteArray(icalparameter_get_tzid(tzid)));
        if (zone.isValid())
            return QDateTime(date, clock, zone).toLocalTime();
    }
    // A floating time means the same clock time wherever the reader is.
    return QDateTime(date, clock);
}

icaltimetype utcTime(const QDateTime& value) {
    return icaltime_from_timet_with_zone(time_t(value.toSecsSinceEpoch()), 0,
                                         icaltimezone_get_utc_timezone());
}

icaltimetype dayOf(const QDate& date) {
    icaltimetype time = icaltime_null_date();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    return time;
}

void removeAll(icalcomponent* component, icalproperty_kind kind) {
    while (icalproperty* property = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}

void setText(icalcomponent* component, icalproperty_kind kind, const QString& value,
             icalproperty* (*make)(const char*)) {
    removeAll(component, kind);
    if (!value.isEmpty())
        icalcomponent_add_property(component, make(value.toUtf8().constData()));
}

} // namespace

namespace CalendarFile {

std::optional<CalendarEvent> readEvent(const QByteArray& data) {
    Component root = parse(data);
    icalcomponent* event = master(root.get(), ICAL_VEVENT_COMPONENT);
    if (!event)
        return std::nullopt;
    CalendarEvent result;
    result.identifier = text(icalcomponent_get_uid(event));
    result.title = text(icalcomponent_get_summary(event));
    result.notes = text(icalcomponent_get_description(event));
    result.location = text(icalcomponent_get_location(event));
    result.url = textProperty(event, ICAL_URL_PROPERTY);
    result.startDate =
        toDateTime(event, ICAL_DTSTART_PROPERTY, icalcomponent_get_dtstart(event), &result.isAllDay);
    const bool hasEnd = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) ||
                        icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
    result.endDate = hasEnd ? toDateTime(event, ICAL_DTEND_PROPERTY, icalcomponent_get_dtend(event))
                            : (result.isAllDay ? result.startDate.addDays(1) : result.startDate);
    result.original = data;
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
    result.dueDate = toDateTime(todo, ICAL_DUE_PROPERTY, icalcomponent_get_due(todo));
    result.isCompleted = icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED ||
                         icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY);
    return result;
}

QByteArray writeEvent(const CalendarEvent& value) {
    Component root = parse(value.original);
    icalcomponent* event = master(root.get(), ICAL_VEVENT_COMPONENT);
    if (!event) {
        root.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Velt//Velt3//EN"));
        event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_component(root.get(), event);
    }

    setText(event, ICAL_UID_PROPERTY, value.identifier, icalproperty_new_uid);
    setText(event, ICAL_SUMMARY_PROPERTY, value.title, icalproperty_new_summary);
    setText(event, ICAL_DESCRIPTION_PROPERTY, value.notes, icalproperty_new_description);
    setText(event, ICAL_LOCATION_PROPERTY, value.location, icalproperty_new_location);
    setText(event, ICAL_URL_PROPERTY, value.url, icalproperty_new_url);

    const icaltimetype now = utcTime(QDateTime::currentDateTimeUtc());
    removeAll(event, ICAL_DTSTAMP_PROPERTY);
    icalcomponent_add_property(event, icalproperty_new_dtstamp(now));
    removeAll(event, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(event, icalproperty_new_lastmodified(now));

    removeAll(event, ICAL_DTSTART_PROPERTY);
    removeAll(event, ICAL_DTEND_PROPERTY);
    removeAll(event, ICAL_DURATION_PROPERTY);
    if (value.isAllDay) {
        const QDate first = value.startDate.date();
        QDate end = value.endDate.date();
        if (value.endDate.time() != QTime(0, 0) || end <= first)
            end = std::max(end, first).addDays(1);
        icalcomponent_add_property(event, icalproperty_new_dtstart(dayOf(first)));
        icalcomponent_add_property(event, icalproperty_new_dtend(dayOf(end)));
    } else if (value.startDate.isValid()) {
        icalcomponent_add_property(event, icalproperty_new_dtstart(utcTime(value.startDate)));
        const QDateTime end =
            value.endDate.isValid() && value.endDate >= value.startDate ? value.endDate : value.startDate;
        icalcomponent_add_property(event, icalproperty_new_dtend(utcTime(end)));
    }

    char* written = icalcomponent_as_ical_string_r(root.get());
    const QByteArray result(written);
    free(written);
    return result;
}

} // namespace CalendarFile
