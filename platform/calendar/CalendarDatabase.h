#pragma once

#include "platform/calendar/CalendarRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

// The user's calendars as the folder layout that Linux calendar tools share: the root holds
// one folder per account, each account one folder per calendar, each calendar one iCalendar
// file per event or to-do. Calendar folders right in the root (known by their events or
// their "displayname" or "color" file) belong to the root's own account ".". Event saves and removals wait in
// memory, visible to this database's reads, until `commit` writes them; calendars are written at once. Safe
// to use from several threads.
class CalendarDatabase {
public:
    enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    explicit CalendarDatabase(const QString& rootFolder);
    ~CalendarDatabase();
    CalendarDatabase(const CalendarDatabase&) = delete;
    CalendarDatabase& operator=(const CalendarDatabase&) = delete;

    // "calendars" in the XDG data folder.
    static QString defaultRootFolder();
    // Authorized once the root folder exists and is writable, denied when it exists otherwise,
    // not determined while it is missing.
    static AuthorizationStatus authorizationStatus(const QString& rootFolder);
    // Asking for access: a root that does not exist yet is created (a new user has none),
    // anything else is left as it is. Answers the status afterwards.
    static AuthorizationStatus requestAccess(const QString& rootFolder);

    QString rootFolder() const;
    QList<CalendarAccount> sources() const;
    QList<CalendarInfo> calendars() const;
    QList<CalendarInfo> calendars(const CalendarAccount& source) const;

    // Events whose time overlaps [start, end), in file-name order; a recurring event gives
    // each of its occurrences that does. With `alsoOutside`, the events outside that time that
    // do not recur and that it takes come too, read in the same pass.
    QList<CalendarEvent> events(const CalendarInfo& calendar, const QDateTime& start, const QDateTime& end,
                                const std::function<bool(const CalendarEvent&)>& alsoOutside = {}) const;
    // Incomplete to-dos due in [start, end) of the given calendars (all when empty).
    QList<CalendarReminder> incompleteReminders(const QDateTime& start, const QDateTime& end,
                                                const QList<CalendarInfo>& calendars) const;

    // For an occurrence of a recurring event, only that occurrence is changed or removed.
    bool saveEvent(const CalendarEvent& event, QString* error);
    bool removeEvent(const CalendarEvent& event, QString* error);
    // Writes every waiting change; answers false with the reasons when any of them failed.
    bool commit(QString* error);
    bool hasChanges() const;

    std::optional<CalendarInfo> saveCalendar(const CalendarAccount& source, const QString& title,
                                             quint32 color, QString* error);
    bool removeCalendar(const CalendarInfo& calendar, QString* error);

    // Every call looks at the files again (reading only those that changed since the last
    // one), so there is nothing to bring up to date; the accounts' syncing belongs to the
    // user's sync tool.
    void refreshSourcesIfNecessary();

    // The folder of a calendar identifier, empty when no such calendar exists.
    QString calendarFolder(const QString& calendarIdentifier) const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};
