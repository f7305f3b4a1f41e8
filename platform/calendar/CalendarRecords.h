#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

// A calendar account: a folder directly below the calendar root, or the root itself when it
// holds calendars directly (identifier ".").
struct CalendarAccount {
    QString identifier;
    QString title;
};

// A calendar: a folder inside an account folder, named by its "displayname" file and
// coloured by its "color" file. The identifier is "<account>/<calendar folder>".
struct CalendarInfo {
    QString calendarIdentifier;
    QString title;
    quint32 color = 0;
    QString sourceIdentifier;
};

// One event, or one occurrence of a recurring event (VEVENT). `identifier` is the event's
// UID, shared by all occurrences; `fileName` its file inside the calendar folder.
// `original` is the file as read, so that a rewrite keeps everything this program does not
// edit (alarms, attendees, time zones, repeat rules, other programs' properties).
struct CalendarEvent {
    enum class Availability { busy, free };

    QString identifier;
    QString calendarIdentifier;
    QString fileName;
    QString title;
    QString notes;
    QString location;
    QString url;
    QDateTime startDate;
    QDateTime endDate;
    bool isAllDay = false;
    // The zone the times are written in: its TZID ("Europe/Berlin"), "UTC", or empty for
    // all-day and floating times. A new zone only matters when the times are rewritten.
    QByteArray timeZone;
    Availability availability = Availability::busy;
    // Invalid when the file does not say.
    QDateTime lastModifiedDate;
    // For an occurrence of a recurring event: where the repeat rule put it. Saving or
    // removing such an event concerns that occurrence alone.
    QDateTime occurrenceDate;
    QByteArray original;
};

// One to-do file (VTODO).
struct CalendarReminder {
    QString identifier;
    QString calendarIdentifier;
    QString fileName;
    QString title;
    QString notes;
    QDateTime dueDate;
    bool isCompleted = false;
};
