#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

// A calendar account: a folder directly below the calendar root.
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

// One event file (VEVENT). `identifier` is the event's UID; `fileName` its file inside the
// calendar folder. `original` is the file as read, so that a rewrite keeps everything this
// program does not edit (alarms, attendees, other programs' properties).
struct CalendarEvent {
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
