#include "app/Classes/reminders/ReminderController.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/reminders/ReminderControllerPrivate.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/notify/NotificationCenter.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <QtCore/QPointer>

namespace {

using Action = NotificationController::Action;

constexpr double kTimerEventDelay = 1.0;

void askNotificationCenter(std::function<void(const NotificationSettings&)> completion) {
    NotificationController::center().notificationSettings(std::move(completion));
}

} // namespace

ReminderController::ReminderController(DataModel& model, TimeTracker& timeTracker,
                                       NotificationSettingsSource notificationSettings)
    : d(std::make_unique<Private>(model, timeTracker,
                                  notificationSettings ? std::move(notificationSettings)
                                                       : NotificationSettingsSource(askNotificationCenter))) {
    timeTracker.addObserver(this, &ReminderController::handleTimerStarted, TimeTracker::Event::started,
                            kTimerEventDelay);
    timeTracker.addObserver(this, &ReminderController::handleTimerStopped, TimeTracker::Event::stopped,
                            kTimerEventDelay);
    NotificationCenter& center = NotificationController::center();
    center.removePendingNotificationRequests(center.pendingRequestIdentifiers());
}

ReminderController::~ReminderController() {
    d->timeTracker.removeObserver(this);
}

void ReminderController::requestRebuild() {
    QPointer<ReminderController> self(this);
    d->delayedAction.cancel();
    d->delayedAction.run([self] {
        if (self)
            self->updateReminders();
    });
}

void ReminderController::updateReminders(std::function<void()> completion) {
    QPointer<ReminderController> self(this);
    if (!MainQueue::isMainThread()) {
        MainQueue::async([self, completion = std::move(completion)]() mutable {
            if (self)
                self->updateReminders(std::move(completion));
            else if (completion)
                completion();
        });
        return;
    }
    d->notificationSettings([self, completion = std::move(completion)](const NotificationSettings& settings) {
        NotificationController::storeNotificationSettings(
            settings, [self, completion](NotificationAuthorizationStatus status) {
                if (status == NotificationAuthorizationStatus::authorized && self)
                    self->internalUpdateReminders();
                if (completion)
                    completion();
            });
    });
}

QStringList ReminderController::pendingIdentifiers() const {
    return d->pendingIdentifiers;
}

void ReminderController::handleTimerStarted(EventProtocol*, const QVariant&) {
    requestRebuild();
}

void ReminderController::handleTimerStopped(EventProtocol*, const QVariant&) {
    // After any stop every warning may be given again.
    d->firedTimeWarnings.clear();
    d->firedBudgetWarnings.clear();
    requestRebuild();
}

void ReminderController::internalUpdateReminders() {
    LOG_TO_FILE(QStringLiteral("start updating all reminders"));
    // The next trigger tries again once the store is there.
    if (!d->model.coreDataCoordinator().viewContext())
        return;
    NotificationController::center().removePendingNotificationRequests(d->pendingIdentifiers);
    d->pendingIdentifiers.clear();
    d->lookAround();

    updateDeadlineReminders();
    updateTimeAndBudgetWarnings();
    updateStartTrackingReminders();
    updateStopTrackingReminder();
    updateUnbookedTimeReminder();
    updateTakeBreakReminder();
    updateLunchBreakReminder();
    d->forget();
    LOG_TO_FILE(QStringLiteral("end updating all reminders"));
}

void ReminderController::spawnDebugReminders() {
    const QDateTime now = Clock::now();
    const WorldFormatter& formatter = Private::formatter();
    const struct {
        int after;
        QString title;
        QString message;
        std::optional<Action> action;
    } samples[] = {
        {5, localized(QStringLiteral("ReminderStartTrackingTitle")),
         localized(QStringLiteral("ReminderStartTrackingMessage")), Action::openVelt},
        {6, QStringLiteral("Arc Website"),
         localized(QStringLiteral("ReminderDeadlineIsDueIn")).arg(QStringLiteral("3")), std::nullopt},
        {7, localized(QStringLiteral("ReminderTakeBreakTitle")),
         localized(QStringLiteral("ReminderTakeBreakMessage"))
             .arg(formatter.time->string(now.addSecs(-3600))),
         Action::stopTimer},
        {8, QStringLiteral("Block Magazine"), localized(QStringLiteral("ReminderTime50LeftWarning")),
         std::nullopt},
        {9, localized(QStringLiteral("ReminderLunchBreakTitle")),
         localized(QStringLiteral("ReminderLunchBreakMessage")), Action::stopTimer},
        {10, localized(QStringLiteral("ReminderStopTrackingTitle")),
         localized(QStringLiteral("ReminderStopTrackingMessage")), Action::stopTimer},
        {11, localized(QStringLiteral("ReminderUnbookedTitle")),
         localized(QStringLiteral("ReminderUnbookedMessage")).arg(formatter.duration->stringFrom(4320, true)),
         Action::openVelt},
    };
    for (const auto& sample : samples)
        NotificationController::scheduleNotification(now.addSecs(sample.after), sample.title, std::nullopt,
                                                     sample.message, sample.action, QVariantMap());
}

void ReminderController::Private::schedule(const QDateTime& date, const QString& title,
                                           const QString& message,
                                           std::optional<NotificationController::Action> action) {
    pendingIdentifiers.append(NotificationController::scheduleNotification(date, title, std::nullopt, message,
                                                                           action, QVariantMap()));
}

void ReminderController::Private::lookAround() {
    runningRecords = model.runningRecords(TaskType::all);
    const QDateTime today = Clock::now();
    const QDateTime lastDay = Date::dateByAddingInterval(today, Date::DurationInterval::day, kComingDays - 1);
    absencesAhead = workingTimesModel.nonWorkingTime(today, lastDay, {}) > 0;
}

void ReminderController::Private::forget() {
    runningRecords.clear();
    absencesAhead = false;
}

double ReminderController::Private::nonWorkingTime(const QDateTime& day) {
    return absencesAhead ? workingTimesModel.nonWorkingTime(day, day, {}) : 0;
}

bool ReminderController::Private::isWorkingDay(const QDateTime& day) {
    return workingTimesModel.expectedWorkingTime(day, {}) - nonWorkingTime(day) > 0;
}

std::optional<QDateTime> ReminderController::Private::placeTimeOfDay(const QDateTime& time,
                                                                     const QDateTime& day) {
    const DateComponents clock = Date::dateComponentsFromDate(time);
    DateComponents placed = Date::dateComponentsFromDate(day);
    placed.hour = clock.hour;
    placed.minute = clock.minute;
    placed.second = clock.second;
    const QDateTime date = Date::calendar().date(placed);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

const WorldFormatter& ReminderController::Private::formatter() {
    if (const WorldFormatter* shared = ModelEnvironment::formatter())
        return *shared;
    static const WorldFormatter defaults = [] {
        WorldFormatter made;
        made.configure(std::nullopt, std::nullopt, std::nullopt);
        return made;
    }();
    return defaults;
}
