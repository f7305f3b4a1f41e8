// The reminders that follow the working day: start tracking, stop tracking, unbooked time,
// a break after long tracking and lunch. Each judges the moment of the rebuild.

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/reminders/ReminderControllerPrivate.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"

namespace {

using Action = NotificationController::Action;
using Op = Predicate::Operator;

// Whether the local user has a record of any kind that starts on the day.
bool hasRecordOn(ObjectContext& context, const QDateTime& day) {
    const Predicate predicate =
        Predicate::compare(QStringLiteral("timeStart"), Op::greaterOrEqual, Date::startOfDay(day)) &&
        Predicate::compare(QStringLiteral("timeStart"), Op::lessOrEqual, Date::endOfDay(day)) &&
        Predicate::compare(QStringLiteral("userID"), Op::equal, ATaskRecord::localUserID());
    return count<ATaskRecord>(context, predicate) > 0;
}

} // namespace

void ReminderController::updateStartTrackingReminders() {
    const std::optional<QDateTime> time = d->model.localPreferences().reminderStartTracking();
    ObjectContext* context = d->model.coreDataCoordinator().viewContext();
    if (!time || !context)
        return;
    const QDateTime now = Clock::now();
    const QDateTime first = Date::midOfDay(now);
    const QDateTime end =
        Date::dateByAddingInterval(first, Date::DurationInterval::day, Private::kComingDays);
    for (QDateTime day = first; day < end;
         day = Date::dateByAddingInterval(day, Date::DurationInterval::day, 1)) {
        if (!d->isWorkingDay(day) || hasRecordOn(*context, day))
            continue;
        const std::optional<QDateTime> date = Private::placeTimeOfDay(*time, day);
        if (!date || *date <= now)
            continue;
        d->schedule(*date, localized(QStringLiteral("ReminderStartTrackingTitle")),
                    localized(QStringLiteral("ReminderStartTrackingMessage")), Action::openVelt);
    }
}

void ReminderController::updateStopTrackingReminder() {
    if (!d->model.localPreferences().reminderEndTracking())
        return;
    const QDateTime now = Clock::now();
    // The whole day's expected time: absences are not taken off here.
    const double rest = d->workingTimesModel.expectedWorkingTime(now, {}) - d->timeTracker.trackedTimeToday();
    if (!(rest > 0) || d->runningRecords.isEmpty())
        return;
    // When today's tracked time reaches the expected time if the timers keep running.
    d->schedule(now.addMSecs(qint64(rest * 1000.0)), localized(QStringLiteral("ReminderStopTrackingTitle")),
                localized(QStringLiteral("ReminderStopTrackingMessage")), Action::stopTimer);
}

void ReminderController::updateUnbookedTimeReminder() {
    const std::optional<QDateTime> time = d->model.localPreferences().reminderMissingRecords();
    if (!time)
        return;
    const QDateTime now = Clock::now();
    const double missing = d->workingTimesModel.expectedWorkingTime(now, {}) - d->nonWorkingTime(now) -
                           d->timeTracker.trackedTimeToday();
    if (!(missing > 0) || !d->runningRecords.isEmpty())
        return;
    const std::optional<QDateTime> date = Private::placeTimeOfDay(*time, now);
    if (!date)
        return;
    // A time that has passed today is handed on all the same; the notification controller
    // schedules nothing for it.
    d->schedule(*date, localized(QStringLiteral("ReminderUnbookedTitle")),
                localized(QStringLiteral("ReminderUnbookedMessage"))
                    .arg(Private::formatter().duration->stringFrom(missing, true)),
                Action::openVelt);
}

void ReminderController::updateTakeBreakReminder() {
    const int breakAfter = d->model.localPreferences().reminderBreakAfter();
    if (breakAfter < 1 || d->runningRecords.isEmpty())
        return;
    const QDateTime now = Clock::now();
    // The timer started last.
    const QDateTime start = d->runningRecords.last()->timeStart().value_or(now);
    const QDateTime date = start.addSecs(breakAfter);
    if (date <= now)
        return;
    d->schedule(
        date, localized(QStringLiteral("ReminderTakeBreakTitle")),
        localized(QStringLiteral("ReminderTakeBreakMessage")).arg(Private::formatter().time->string(start)),
        Action::stopTimer);
}

void ReminderController::updateLunchBreakReminder() {
    const std::optional<QDateTime> time = d->model.localPreferences().reminderLunchBreak();
    if (!time)
        return;
    const std::optional<QDateTime> date = Private::placeTimeOfDay(*time, Clock::now());
    if (!date || *date <= Clock::now() || !d->isWorkingDay(*date))
        return;
    d->schedule(*date, localized(QStringLiteral("ReminderLunchBreakTitle")),
                localized(QStringLiteral("ReminderLunchBreakMessage")), Action::stopTimer);
}
