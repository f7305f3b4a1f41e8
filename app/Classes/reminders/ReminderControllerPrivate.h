#pragma once

#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/model/WorkingTimesModel.h"
#include "app/Classes/reminders/ReminderController.h"
#include "app/SharedClasses/NotificationController.h"

#include "Plinth/DelayedAction.h"

#include <QtCore/QSet>

class ATaskRecord;
struct WorldFormatter;

// The controller's state, shared by the rebuild and its two families of reminders.
struct ReminderController::Private {
    // The working-day reminders look at today and the six days after it.
    static constexpr int kComingDays = 7;

    DataModel& model;
    TimeTracker& timeTracker;
    // Its own, over the same data.
    WorkingTimesModel workingTimesModel;
    NotificationSettingsSource notificationSettings;
    DelayedAction delayedAction{0.5};
    QStringList pendingIdentifiers;
    // What the rebuild under way found: the local user's running records, and whether an
    // absence falls on today or the six days after it (most weeks have none, which spares a
    // look at each of their days).
    QList<ATaskRecord*> runningRecords;
    bool absencesAhead = false;
    // The items whose warning was judged since a timer last stopped.
    QSet<QString> firedTimeWarnings;
    QSet<QString> firedBudgetWarnings;

    Private(DataModel& model, TimeTracker& timeTracker, NotificationSettingsSource notificationSettings)
        : model(model), timeTracker(timeTracker), workingTimesModel(model),
          notificationSettings(std::move(notificationSettings)) {}

    // Schedules one notification without subtitle or user info and keeps its identifier for
    // the next rebuild to take back.
    void schedule(const QDateTime& date, const QString& title, const QString& message,
                  std::optional<NotificationController::Action> action = std::nullopt);
    // Notes what the kinds of one rebuild share; `forget` lets go of it afterwards.
    void lookAround();
    void forget();
    // The local user's absence on the day, of the coming week.
    double nonWorkingTime(const QDateTime& day);
    // The day of the coming week has expected time left once absences are taken off.
    bool isWorkingDay(const QDateTime& day);

    // The time of day of `time` on the calendar day of `day`; none when the calendar has no
    // such date.
    static std::optional<QDateTime> placeTimeOfDay(const QDateTime& time, const QDateTime& day);
    // The application's shared formatters, or the default ones until it has set them.
    static const WorldFormatter& formatter();
};
