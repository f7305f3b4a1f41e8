#pragma once

#include "platform/calendar/CalendarRecords.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

// The user's to-do lists, read only. Before the first access request every read answers
// empty. Create and use it on the main thread.
class ReminderStore {
public:
    // `rootFolder` is the calendar root the user chose; empty means the default one.
    explicit ReminderStore(const QString& rootFolder = {});
    ~ReminderStore();
    ReminderStore(const ReminderStore&) = delete;
    ReminderStore& operator=(const ReminderStore&) = delete;

    void cancelObservingChanges();
    void observeChanges(double delay, std::function<void()> changeHandler);
    void refresh();

    bool hasNotDeterminedAuthStatus() const;
    bool isAuthenticated() const;
    void requestAccess(std::function<void(bool granted)> completion);
    bool requestAccess();

    // Every calendar of every account, as one flat list.
    QList<CalendarInfo> availableCalendars() const;
    // Incomplete to-dos due in [startDate, endDate) of `calendars` (all lists when absent).
    // The completion runs on the calling thread.
    void remindersFor(const QDateTime& startDate, const QDateTime& endDate,
                      const std::optional<QList<CalendarInfo>>& calendars,
                      std::function<void(const QList<CalendarReminder>& reminders)> completion) const;
    QList<CalendarReminder> remindersFor(const QDateTime& startDate, const QDateTime& endDate,
                                         const std::optional<QList<CalendarInfo>>& calendars) const;

    struct Private;

private:
    std::shared_ptr<Private> d;
};
