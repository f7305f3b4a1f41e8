#pragma once

#include "platform/calendar/CalendarRecords.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

// The user's calendars for the calendar sync. Before the first access request every read
// answers empty and every write does nothing. Event queries, writes, commits, calendar
// removals and refreshes run one at a time on the store's queue; event saves and removals
// are written by one commit 1.0 s after the last of them. Completions and change handlers
// run on the main thread. Create and use it on the main thread.
class CalendarStore {
public:
    // One entry of the account listing: an account, or one of its calendars.
    struct CalendarSource {
        enum class Kind { Calendar, Source };
        Kind kind = Kind::Source;
        CalendarInfo calendar;
        CalendarAccount source;
    };

    // `rootFolder` is the calendar root the user chose; empty means the default one.
    explicit CalendarStore(const QString& rootFolder = {});
    // Stops observing; changes still waiting for their commit are written first.
    ~CalendarStore();
    CalendarStore(const CalendarStore&) = delete;
    CalendarStore& operator=(const CalendarStore&) = delete;

    QString rootFolder() const;

    void cancelObservingChanges();
    // Calls `changeHandler` on the main thread once `delay` seconds have passed without a
    // further change to the calendars, made by any program. Each call adds an observation.
    void observeChanges(double delay, std::function<void()> changeHandler);
    void refresh();

    bool hasNotDeterminedAuthStatus() const;
    bool isAuthenticated() const;
    // Opens the calendars afresh, granted or not, creating a root folder that does not exist
    // yet; `completion` gets the answer on the main thread.
    void requestAccess(std::function<void(bool granted)> completion);
    // The same, waited for.
    bool requestAccess();

    void eventsFor(const QString& calendarIdentifier, const QDateTime& startDate, const QDateTime& endDate,
                   std::function<void(const QList<CalendarEvent>& events)> completion);
    // The same with the events outside the dates that do not recur and that `alsoOutside`
    // takes (on the store's thread), found in the same pass.
    void eventsFor(const QString& calendarIdentifier, const QDateTime& startDate, const QDateTime& endDate,
                   std::function<bool(const CalendarEvent& event)> alsoOutside,
                   std::function<void(const QList<CalendarEvent>& events)> completion);
    // The same query, waited for; empty at once without access or calendar.
    QList<CalendarEvent> eventsFor(const QString& calendarIdentifier, const QDateTime& startDate,
                                   const QDateTime& endDate);

    std::optional<CalendarInfo> calendar(const QString& identifier) const;
    // A new, unsaved event of the calendar with its identifier already chosen.
    std::optional<CalendarEvent> createEvent(const QString& calendarIdentifier) const;
    // Stamps the event's last modification with now; `event` keeps the date it held. An
    // occurrence of a recurring event is saved (or deleted) alone.
    void saveEvent(const CalendarEvent& event);
    void deleteCalendarEvent(const CalendarEvent& event);
    void deleteCalendar(const QString& identifier);
    QList<CalendarSource> availableCalendarsAndSources() const;
    std::optional<CalendarInfo> createCalendar(const CalendarAccount& source, const QString& title,
                                               quint32 color);

    struct Private;

private:
    std::shared_ptr<Private> d;
};
