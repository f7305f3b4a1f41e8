#include "app/Classes/tracking/TimeTracker.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/tracking/AlertPresenter.h"
#include "app/SharedClasses/NotificationController.h"

#include "platform/notify/NotificationCenter.h"
#include "platform/session/DockTile.h"
#include "platform/session/UserActivityMonitor.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <QtCore/QTimer>

#include <algorithm>
#include <limits>

namespace {

constexpr double kSaveDelay = 1.0;
constexpr double kModelEventDelay = 0.1;
constexpr int kTickIntervalMs = 30'000;
// The threshold that turns detection off: the largest 64-bit integer, as the setting's
// readers elsewhere expect it.
constexpr double kNoIdleThreshold = double(std::numeric_limits<qint64>::max());
const QString kBadgeLabel = QStringLiteral("\u25CF");
// The note dialog follows a start for 0 and 2, a stop for 1 and 2.
constexpr int kNoteAfterStart = 0;
constexpr int kNoteAfterStop = 1;
constexpr int kNoteAfterBoth = 2;
constexpr int kClusterTrackingMode = 1;

QVariant payload(ATaskRecord* record) {
    return QVariant::fromValue<ManagedObject*>(record);
}

} // namespace

struct TimeTracker::Private {
    DataModel& model;
    TeamSession& teamSession;
    UserActivityMonitor& activity;
    DockTile& dockTile;
    AlertPresenter& alerts;
    std::optional<QDateTime> workspaceSleepDate;
    QDateTime lastInputDate = Clock::now();
    double idleTime = std::numeric_limits<double>::infinity();
    std::optional<QDateTime> timeoutDetectedAt;
    QString timeoutRecordID;
    std::unique_ptr<QTimer> timer;
    bool reportedNoIdleSource = false;

    Private(DataModel& model, TeamSession& teamSession, UserActivityMonitor& activity, DockTile& dockTile,
            AlertPresenter& alerts)
        : model(model), teamSession(teamSession), activity(activity), dockTile(dockTile), alerts(alerts) {}

    Preferences* preferences() const {
        ObjectContext* context = model.coreDataCoordinator().context();
        return context ? Preferences::fetch(*context) : nullptr;
    }
    int noteDialogOption() const { return model.localPreferences().noteDialogOption(); }
    bool allowsOneTimerOnly() const {
        const Preferences* stored = preferences();
        return stored && stored->optionalValue<bool>(QStringLiteral("allowMultipleTimers")) == false;
    }
    QList<ATaskRecord*> runningRecords() const { return model.runningRecords(TaskType::all); }
};

TimeTracker::TimeTracker(DataModel& model, TeamSession& teamSession, UserActivityMonitor& activity,
                         DockTile& dockTile, AlertPresenter& alerts)
    : d(std::make_unique<Private>(model, teamSession, activity, dockTile, alerts)) {
    for (DataModel::Event event : {DataModel::Event::projectsTasksChanged,
                                   DataModel::Event::taskRecordChanged, DataModel::Event::preferencesChanged})
        model.addObserver(this, &TimeTracker::updateTimer, event, kModelEventDelay);
    connect(&activity, &UserActivityMonitor::willSleep, this, &TimeTracker::willStartSleeping);
    connect(&activity, &UserActivityMonitor::didWake, this, &TimeTracker::didWakeFromSleep);
}

TimeTracker::~TimeTracker() {
    d->model.removeObserver(this);
}

ATaskRecord* TimeTracker::start(ATask* task) {
    if (!task)
        return nullptr;
    if (task->intValue(QStringLiteral("source"), 0) == int(SourceType::team) && !d->teamSession.member())
        performAction(Event::startedNotLoggedIn);
    if (dynamic_cast<MileageTask*>(task)) {
        d->alerts.showAlert(localized(QStringLiteral("WarningMileageTaskDesktopTitle")),
                            QStringLiteral("InfoIcon"),
                            localized(QStringLiteral("WarningMileageTaskDesktopInfo")),
                            localized(QStringLiteral("okButtonTitle")));
        d->model.performAction(DataModel::Event::taskRecordChanged);
        return nullptr;
    }
    if (task->hasSubtasks())
        return nullptr;

    if (d->allowsOneTimerOnly()) {
        for (ATaskRecord* running : d->runningRecords()) {
            ATask* runningTask = running->relatedTask();
            // The task's own timer that starts ahead has not run yet: it is the one started
            // below, where a Stop would end it at its start, or delete it as too short.
            const std::optional<QDateTime> begin = running->timeStart();
            if (runningTask == task && begin && *begin > Clock::now())
                continue;
            if (runningTask)
                stop(runningTask, Clock::now());
        }
    }

    // A timer that runs goes on: a second one on the task would be left out of its totals and
    // of its Stop.
    task->updatedCache();
    ATaskRecord* started = task->cache().activeRecord;
    // One whose start lies ahead has not run yet: it runs from now, as a new one would.
    if (const std::optional<QDateTime> begin = started ? started->timeStart() : std::nullopt;
        begin && *begin > Clock::now())
        started->setValue(QStringLiteral("timeStart"), Clock::now());
    const Project* project = task->project();
    if (!started && project && project->intValue(QStringLiteral("trackingMode"), 0) == kClusterTrackingMode) {
        const QDateTime now = Clock::now();
        DataModel::RecordQuery query;
        query.from = Date::startOfDay(now);
        query.to = Date::endOfDay(now);
        query.taskIDs = {task->uniqueID()};
        query.type = TaskType::timed;
        query.userID = ATaskRecord::localUserID();
        query.ascending = false;
        query.limit = 1;
        const QList<ATaskRecord*> latest = d->model.records(query);
        if (auto* record = latest.isEmpty() ? nullptr : dynamic_cast<TimedTaskRecord*>(latest.first())) {
            // The record runs again, showing the time it had.
            const qint64 elapsedMs = qint64(record->duration() * 1000.0);
            record->setValue(QStringLiteral("timeEnd"), QVariant());
            record->setValue(QStringLiteral("timeStart"), now.addMSecs(-elapsedMs));
            started = record;
        }
    }
    if (!started) {
        if (auto* timed = dynamic_cast<TimedTask*>(task))
            started = d->model.createTimedTaskRecord(timed);
    }

    if (started)
        announceStart(started);
    d->model.coreDataCoordinator().save(kSaveDelay,
                                        [] { NotificationController::authorizeNotificationsIfNeeded(); });
    return started;
}

void TimeTracker::run(ATaskRecord* record) {
    if (!dynamic_cast<TimedTaskRecord*>(record) || record->timeEnd() ||
        record->userID() != ATaskRecord::localUserID())
        return;
    const bool oneTimer = d->allowsOneTimerOnly();
    // Stopped by record: stopping by task could end this record in place of its task's other one.
    for (ATaskRecord* running : d->runningRecords()) {
        if (running != record && (oneTimer || running->relatedTask() == record->relatedTask()))
            stopRecord(running, Clock::now());
    }
    announceStart(record);
    d->model.coreDataCoordinator().save(kSaveDelay,
                                        [] { NotificationController::authorizeNotificationsIfNeeded(); });
}

void TimeTracker::announceStart(ATaskRecord* record) {
    d->model.performAction(DataModel::Event::taskRecordChanged, payload(record));
    performAction(Event::started, payload(record));
    const int option = d->noteDialogOption();
    if (option == kNoteAfterStart || option == kNoteAfterBoth)
        performAction(Event::showNotePopup, payload(record));
}

void TimeTracker::adjustStart(ATask* task, double seconds) {
    if (!dynamic_cast<TimedTask*>(task))
        return;
    task->updatedCache();
    ATaskRecord* record = task->cache().activeRecord;
    if (!record)
        return;
    if (const std::optional<QDateTime> start = record->timeStart())
        record->setValue(QStringLiteral("timeStart"), start->addMSecs(qint64(seconds * 1000.0)));
    d->model.performAction(DataModel::Event::taskRecordChanged, payload(record));
}

void TimeTracker::stop(ATask* task, const QDateTime& date) {
    if (!task)
        return;
    task->updatedCache();
    stopRecord(task->cache().activeRecord, date);
}

void TimeTracker::stopRecord(ATaskRecord* record, const QDateTime& date) {
    if (!record)
        return;
    // A timer that started after `date`, as one started beside a pending idle timeout, did
    // not run then: it ends now (at its start, should that lie ahead), not before its start.
    const std::optional<QDateTime> start = record->timeStart();
    const QDateTime end = start && date < *start ? std::max(*start, Clock::now()) : date;
    // The length the timer ran: setting the end moves both ends to whole minutes, which
    // could make a 20-second record look like a minute long.
    const double ranSeconds = double(start.value_or(end).msecsTo(end)) / 1000.0;
    record->setValue(QStringLiteral("timeEnd"), end);

    const Preferences* preferences = d->preferences();
    const std::optional<double> minimum =
        preferences ? preferences->optionalValue<double>(QStringLiteral("minRecordSeconds")) : std::nullopt;
    if (minimum && ranSeconds < *minimum) {
        // Saved like any other deletion, so the short record cannot come back running.
        d->model.deleteRecords({record}, false);
        return;
    }
    announceStop(record);
}

void TimeTracker::ended(ATaskRecord* record) {
    if (record && record->timeEnd() && record->userID() == ATaskRecord::localUserID())
        announceStop(record);
}

void TimeTracker::announceStop(ATaskRecord* record) {
    performAction(Event::stopped, payload(record));
    d->model.coreDataCoordinator().save(kSaveDelay);
    const int option = d->noteDialogOption();
    if (option == kNoteAfterStop || option == kNoteAfterBoth)
        performAction(Event::showNotePopup, payload(record));
    d->model.performAction(DataModel::Event::taskRecordChanged, payload(record));
}

void TimeTracker::stopAll(const QDateTime& date) {
    QList<ATask*> tasks;
    for (ATaskRecord* record : d->runningRecords()) {
        if (ATask* task = record->relatedTask())
            tasks.append(task);
    }
    for (ATask* task : tasks)
        stop(task, date);
}

QList<ATaskRecord*> TimeTracker::todaysRecords() const {
    const QDateTime now = Clock::now();
    DataModel::RecordQuery query;
    query.from = Date::startOfDay(now);
    query.to = Date::endOfDay(now);
    query.userID = ATaskRecord::localUserID();
    return d->model.records(query);
}

double TimeTracker::trackedTimeToday() const {
    double total = 0;
    for (ATaskRecord* record : todaysRecords()) {
        if (dynamic_cast<TimedTaskRecord*>(record))
            total += record->timeEnd() ? record->roundedDuration() : record->duration();
        else if (dynamic_cast<MileageTaskRecord*>(record))
            total += record->duration();
    }
    return total;
}

void TimeTracker::updateTimer() {
    d->timer.reset();
    const int threshold = d->model.localPreferences().idleTimeSeconds();
    d->idleTime = threshold < 1 ? kNoIdleThreshold : double(threshold);

    const QList<ATaskRecord*> running = d->runningRecords();
    for (ATaskRecord* record : running) {
        ATask* task = record->relatedTask();
        if (task && task->completedDate())
            stop(task, Clock::now());
    }

    if (d->timeoutDetectedAt) {
        const QString firstID = running.isEmpty() ? QString() : running.first()->uniqueID();
        if (running.isEmpty() || firstID != d->timeoutRecordID) {
            clearTimeout();
            performAction(Event::timeoutCleared);
        }
    }

    if (!running.isEmpty()) {
        d->timer = std::make_unique<QTimer>();
        d->timer->setInterval(kTickIntervalMs);
        connect(d->timer.get(), &QTimer::timeout, this, &TimeTracker::timerTick);
        d->timer->start();
    }

    // The dock badge is the dock's only sign of a timer when there is no menu-bar item.
    if (d->model.localPreferences().showDockAndOrMenuBar() == LocalPreferences::dockOnly) {
        const bool timing = !d->runningRecords().isEmpty();
        d->dockTile.setBadgeLabel(timing ? std::optional<QString>(kBadgeLabel) : std::nullopt);
    }
}

void TimeTracker::tick() {
    if (!d->timeoutDetectedAt && !d->runningRecords().isEmpty()) {
        const QDateTime now = Clock::now();
        const std::optional<double> idle = d->activity.secondsSinceLastInput();
        if (idle)
            d->lastInputDate = now.addMSecs(-qint64(*idle * 1000.0));
        else if (!d->reportedNoIdleSource) {
            d->reportedNoIdleSource = true;
            LOG_TO_FILE(
                QStringLiteral("Idle detection is off: no service of the session tells the idle time"));
        }
        if (d->workspaceSleepDate)
            d->lastInputDate = *d->workspaceSleepDate;
        // Without an idle source only a sleep can make an idle period.
        const bool known = idle || d->workspaceSleepDate;
        const double away = double(d->lastInputDate.msecsTo(now)) / 1000.0;
        if (known && away > d->idleTime) {
            const QList<ATaskRecord*> running = d->runningRecords();
            d->timeoutDetectedAt = d->lastInputDate;
            d->timeoutRecordID = running.isEmpty() ? QString() : running.first()->uniqueID();
            performAction(Event::timeoutDetected);
        }
    }
    performAction(Event::tick);
}

void TimeTracker::timerTick() {
    tick();
}

void TimeTracker::markSleep() {
    if (!d->runningRecords().isEmpty())
        d->workspaceSleepDate = Clock::now();
}

void TimeTracker::willStartSleeping() {
    markSleep();
}

void TimeTracker::didWakeFromSleep() {
    if (!d->runningRecords().isEmpty())
        tick();
    d->workspaceSleepDate.reset();
    // The notification centre's timer counts waking time only: what fell due in the sleep
    // shows now, not the length of the sleep later.
    NotificationController::center().processDueWork();
}

std::optional<QDateTime> TimeTracker::workspaceSleepDate() const {
    return d->workspaceSleepDate;
}

QDateTime TimeTracker::lastInputDate() const {
    return d->lastInputDate;
}

double TimeTracker::idleTime() const {
    return d->idleTime;
}

std::optional<QDateTime> TimeTracker::timeoutDetectedAt() const {
    return d->timeoutDetectedAt;
}

QString TimeTracker::timeoutRecordID() const {
    return d->timeoutRecordID;
}

void TimeTracker::clearTimeout() {
    d->timeoutDetectedAt.reset();
    d->timeoutRecordID.clear();
}

const QTimer* TimeTracker::timer() const {
    return d->timer.get();
}
