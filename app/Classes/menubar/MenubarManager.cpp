#include "app/Classes/menubar/MenubarManager.h"

#include "app/Classes/menubar/MenubarManagerPrivate.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "app/SharedClasses/ApplicationControl.h"
#include "app/SharedClasses/InterAppCommBridge.h"

#include "platform/session/UserActivityMonitor.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <algorithm>
#include <cmath>

namespace {

using Action = GroupStorageAction;
using Notification = InterAppCommBridge::NotificationKind;

constexpr double kEventDelay = 0.1;
constexpr int kQuitDelayMs = 100;
constexpr qint64 kDayWatchMarginMs = 1000;
constexpr double kDefaultWorkingDayLength = 28800;
// The latest records of the day looked at when a start moves back to the last entry.
constexpr int kLatestRecordsLimit = 10;
// Further than any record can have started or moved; keeps an offset inside a date's range.
constexpr double kMaxStopOffset = 1e10;

} // namespace

MenubarManager::MenubarManager(DataModel& model, TimeTracker& timeTracker, UserActivityMonitor& activity,
                               ApplicationControl& application)
    : d(std::make_unique<Private>(model, timeTracker, activity, application)) {
    d->delayTimer.setSingleShot(true);
    d->delayTimer.setInterval(kQuitDelayMs);
    connect(&d->delayTimer, &QTimer::timeout, this, [this] { d->application.terminate(); });
    d->dayWatch.setSingleShot(true);
    connect(&d->dayWatch, &QTimer::timeout, this, &MenubarManager::updateHelperData);
    model.addObserver(this, &MenubarManager::refreshHelperState, DataModel::Event::preferencesChanged,
                      kEventDelay);
}

MenubarManager::~MenubarManager() {
    d->model.removeObserver(this);
    d->timeTracker.removeObserver(this);
}

InterAppCommBridge* MenubarManager::interAppCommBridge() const {
    return d->interAppCommBridge.get();
}

void MenubarManager::refreshHelperState() {
    const bool wanted = d->model.localPreferences().showDockAndOrMenuBar() != LocalPreferences::dockOnly;
    if (wanted && !d->interAppCommBridge)
        connectHelper();
    else if (!wanted && d->interAppCommBridge)
        disconnectHelper();
    updateHelperData();
}

void MenubarManager::connectHelper() {
    d->wakeConnection =
        connect(&d->activity, &UserActivityMonitor::didWake, this, &MenubarManager::didWakeFromSleep);
    d->model.addObserver(this, &MenubarManager::updateHelperData, DataModel::Event::projectsTasksChanged,
                         kEventDelay);
    d->model.addObserver(this, &MenubarManager::updateHelperData, DataModel::Event::taskRecordChanged,
                         kEventDelay);
    d->timeTracker.addObserver(this, &MenubarManager::updateHelperData, TimeTracker::Event::tick,
                               kEventDelay);
    d->interAppCommBridge = std::make_unique<InterAppCommBridge>();
    d->interAppCommBridge->groupStorage().setEnableLogging(d->model.localPreferences().enableDebugLogging());
    d->notificationObserver = d->interAppCommBridge->registerForNotification(Notification::updatedMain,
                                                                             [this] { updateHelperData(); });
    d->interAppCommBridge->launchHelperAppIfNeeded();
}

void MenubarManager::disconnectHelper() {
    disconnect(d->wakeConnection);
    d->dayWatch.stop();
    d->model.removeObserver(this, DataModel::Event::projectsTasksChanged);
    d->model.removeObserver(this, DataModel::Event::taskRecordChanged);
    d->timeTracker.removeObserver(this, TimeTracker::Event::tick);
    if (d->interAppCommBridge) {
        d->interAppCommBridge->postNotification(Notification::helperKill);
        d->notificationObserver.reset();
    }
    d->interAppCommBridge.reset();
}

void MenubarManager::updateHelperData() {
    if (!d->interAppCommBridge)
        return;
    // A helper that quit or crashed comes back with the next answer.
    d->interAppCommBridge->launchHelperAppIfNeeded();
    const Action received = d->interAppCommBridge->groupStorage().action();
    Action next;
    switch (received.kind) {
    case Action::Kind::stopTimer:
        stopTimer(received.taskID, received.delta);
        break;
    case Action::Kind::adjustTimer:
        adjustTimer(received.taskID, received.delta);
        writeMenuEntries();
        next.kind = Action::Kind::requestMenuEntries;
        break;
    case Action::Kind::startTimer:
        startTimer(received.taskID);
        break;
    case Action::Kind::none:
        break;
    case Action::Kind::openMenu:
        // The hot key's request is the helper's to take, and the helper asks for the entries right
        // after. An answer now would replace the request with none, or reach the helper after it asked
        // and read as the answer to that, showing an empty menu.
        return;
    case Action::Kind::openVelt:
        showMainWindow();
        break;
    case Action::Kind::quitVelt:
        quitApplication();
        break;
    case Action::Kind::requestMenuEntries:
        writeMenuEntries();
        next.kind = Action::Kind::requestMenuEntries;
        break;
    }
    writeHelperData(received, next);
}

void MenubarManager::didWakeFromSleep() {
    updateHelperData();
}

void MenubarManager::writeMenuEntries() {
    GroupStorage& storage = d->interAppCommBridge->groupStorage();
    storage.setMenuEntryData(buildMenuEntries(storage.searchTerm()));
}

// The keys go first and the notification last, so that the helper reads the whole answer.
void MenubarManager::writeHelperData(const GroupStorageAction& received, const GroupStorageAction& next) {
    Logger::log(received.description() + QStringLiteral(" => ") + next.description(), __FILE__,
                "updateHelperData()", __LINE__, true);
    ObjectContext* context = d->model.coreDataCoordinator().context();
    const Preferences* preferences = context ? Preferences::fetch(*context) : nullptr;
    const std::optional<qint64> timeFormat =
        preferences ? preferences->optionalValue<qint64>(QStringLiteral("timeFormat")) : std::nullopt;
    const double workingDayLength =
        preferences ? preferences->optionalValue<double>(QStringLiteral("workingDayLengthSeconds"))
                          .value_or(kDefaultWorkingDayLength)
                    : kDefaultWorkingDayLength;

    GroupStorage& storage = d->interAppCommBridge->groupStorage();
    storage.setShowWorkingDays(timeFormat == 2 || timeFormat == 3);
    storage.setWorkingDayLengthSeconds(workingDayLength);
    storage.setShowDurationInPercent(timeFormat == 1 || timeFormat == 3);
    // The store is shared without a lock: rewriting an unchanged action would replace one that the
    // helper or the hot key wrote since it was read.
    if (next != received)
        storage.setAction(next);
    storage.setTimerData(makeStatusItemData());
    d->interAppCommBridge->postNotification(Notification::updatedHelper);
    const QDateTime now = Clock::now();
    const QDateTime tomorrow =
        Date::startOfDay(Date::dateByAddingInterval(now, Date::DurationInterval::day, 1));
    // A second past midnight, so that the new day has begun when the watch fires.
    d->dayWatch.start(int(now.msecsTo(tomorrow) + kDayWatchMarginMs));
}

void MenubarManager::showMainWindow() {
    d->application.showMainWindow();
}

void MenubarManager::quitApplication() {
    d->delayTimer.start();
}

ATask* MenubarManager::task(const QString& taskID) const {
    ObjectContext* context = d->model.coreDataCoordinator().context();
    return context && !taskID.isEmpty() ? ::fetch<ATask>(*context, taskID) : nullptr;
}

void MenubarManager::stopTimer(const QString& taskID, double delta) {
    ATask* found = task(taskID);
    if (!found)
        return;
    // The helper's offset may reach past either end: a record never ends in the future nor
    // before it began.
    const QDateTime now = Clock::now();
    QDateTime stop =
        std::isfinite(delta) ? now.addMSecs(qint64(std::clamp(delta, -kMaxStopOffset, 0.0) * 1000.0)) : now;
    found->updatedCache();
    if (const ATaskRecord* running = found->cache().activeRecord) {
        if (const std::optional<QDateTime> start = running->timeStart(); start && stop < *start)
            stop = std::min(*start, now);
    }
    d->model.beginUndoGroup(localized(QStringLiteral("ProjectContextInteractionStopTimer")));
    d->timeTracker.stop(found, stop);
    d->model.endUndoGroup();
}

void MenubarManager::startTimer(const QString& taskID) {
    ATask* found = task(taskID);
    // The helper's row was built while the task stood still: a timer started on it since then is
    // the one the row asks for, and a second start would time the task twice or cut its record.
    if (!found || found->hasActiveRecord())
        return;
    d->model.beginUndoGroup(localized(QStringLiteral("ProjectContextInteractionStartTimer")));
    d->timeTracker.start(found);
    d->model.endUndoGroup();
}

void MenubarManager::adjustTimer(const QString& taskID, double delta) {
    ATask* found = task(taskID);
    if (!found)
        return;
    found->updatedCache();
    ATaskRecord* running = found->cache().activeRecord;
    const std::optional<QDateTime> start = running ? running->timeStart() : std::nullopt;
    // The helper's figure comes from a file anyone may write: what is no number moves nothing.
    if (!start || !std::isfinite(delta))
        return;
    const QDateTime now = Clock::now();
    std::optional<QDateTime> candidate;
    if (delta != 0) {
        candidate = start->addMSecs(qint64(std::clamp(delta, -kMaxStopOffset, kMaxStopOffset) * 1000.0));
    } else {
        // Back to the end of the day's latest other time entry.
        DataModel::RecordQuery query;
        query.from = Date::startOfDay(*start);
        query.to = now;
        query.type = TaskType::timed;
        query.userID = ATaskRecord::localUserID();
        query.ascending = false;
        query.limit = kLatestRecordsLimit;
        QList<ATaskRecord*> latest = d->model.records(query);
        latest.removeAll(running);
        candidate = latest.isEmpty() ? std::nullopt : latest.first()->timeEnd();
    }
    if (!candidate)
        return;
    running->setValue(QStringLiteral("timeStart"), std::min(*candidate, now));
    d->model.performAction(DataModel::Event::taskRecordChanged, QVariant::fromValue<ManagedObject*>(running));
}
