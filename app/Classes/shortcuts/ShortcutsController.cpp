#include "app/Classes/shortcuts/ShortcutsController.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/model/WorkingTimesModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

namespace {
constexpr double kHandOverDelay = 2.0;

bool chosen(const std::optional<QString>& setting) {
    return setting && !setting->isEmpty();
}
} // namespace

ShortcutsController::ShortcutsController(DataModel& model, TimeTracker& tracker,
                                         LocalPreferences& preferences,
                                         std::shared_ptr<ShortcutRunner> runner)
    : m_model(model), m_tracker(tracker), m_preferences(preferences),
      m_workingTimes(std::make_unique<WorkingTimesModel>(model)), m_runner(std::move(runner)),
      m_delayedAction(kHandOverDelay) {}

ShortcutsController::~ShortcutsController() {
    removeSaveObservers();
}

void ShortcutsController::removeSaveObservers() {
    for (const auto& [context, token] : m_saveObservers)
        context->removeSaveObserver(token);
    m_saveObservers.clear();
}

void ShortcutsController::startObserving() {
    removeSaveObservers();
    m_tracker.removeObserver(this);
    m_model.removeObserver(this);
    if (chosen(m_preferences.shortcutStartTimerID()))
        m_tracker.addObserver(this, &ShortcutsController::timerStarted, TimeTracker::Event::started);
    if (chosen(m_preferences.shortcutStopTimerID()))
        m_tracker.addObserver(this, &ShortcutsController::timerStopped, TimeTracker::Event::stopped);
    if (chosen(m_preferences.shortcutDailyWorkingHoursReachedID()))
        m_tracker.addObserver(this, &ShortcutsController::checkDailyWorkingHours, TimeTracker::Event::tick);
    if (!chosen(m_preferences.shortcutTaskCompletedChangedID()) &&
        !chosen(m_preferences.shortcutProjectArchivedChangedID()))
        return;
    for (ObjectContext* context : {m_model.coreDataCoordinator().context(), m_model.backgroundContext()}) {
        if (!context)
            continue;
        m_saveObservers.append(
            {context, context->addWillSaveObserver([this](ObjectContext* saving) { willSave(saving); })});
        // Saves of the background context end on its own thread: the lists belong to the main one.
        m_saveObservers.append({context, context->addDidSaveObserver([this](const SaveNotification&) {
                                    QMetaObject::invokeMethod(this, [this] { runChangedShortcuts(); });
                                })});
    }
}

void ShortcutsController::timerStarted(EventProtocol*, const QVariant& data) {
    timerEvent(m_preferences.shortcutStartTimerID(), data);
}

void ShortcutsController::timerStopped(EventProtocol*, const QVariant& data) {
    timerEvent(m_preferences.shortcutStopTimerID(), data);
}

void ShortcutsController::timerEvent(const std::optional<QString>& setting, const QVariant& data) {
    if (!setting)
        return;
    const auto* record = dynamic_cast<ATaskRecord*>(data.value<ManagedObject*>());
    const QString identifier = record ? record->uniqueID() : QString();
    queueShortcut(*setting, identifier.isEmpty() ? std::nullopt : std::optional<QString>(identifier));
}

void ShortcutsController::checkDailyWorkingHours() {
    const std::optional<QString> setting = m_preferences.shortcutDailyWorkingHoursReachedID();
    const QDateTime now = Clock::now();
    // Once a day, not once a run: the program may run for many days.
    if (!setting || m_workingHoursReachedOn == now.date())
        return;
    const double expected = m_workingTimes->expectedWorkingTime(now, {});
    // Without members: the local user's own absences.
    const double absent = m_workingTimes->nonWorkingTime(now, now, {});
    if (expected - absent < m_tracker.trackedTimeToday()) {
        m_workingHoursReachedOn = now.date();
        queueShortcut(*setting, QString());
    }
}

void ShortcutsController::willSave(ObjectContext* context) {
    QStringList tasks;
    QStringList projects;
    for (const ManagedObject* object : context->updatedObjects()) {
        if (!object->changedKeys().contains(u"completedDate"_s))
            continue;
        const QVariant identifier = object->value(u"uniqueID"_s);
        if (identifier.typeId() != QMetaType::QString)
            continue;
        if (dynamic_cast<const Project*>(object))
            projects.append(identifier.toString());
        else if (dynamic_cast<const ATask*>(object))
            tasks.append(identifier.toString());
    }
    if (tasks.isEmpty() && projects.isEmpty())
        return;
    QMetaObject::invokeMethod(this, [this, tasks, projects] {
        for (const QString& id : tasks)
            if (!m_completedChangedTaskIDs.contains(id))
                m_completedChangedTaskIDs.append(id);
        for (const QString& id : projects)
            if (!m_archivedChangedProjectIDs.contains(id))
                m_archivedChangedProjectIDs.append(id);
    });
}

void ShortcutsController::runChangedShortcuts() {
    if (const std::optional<QString> setting = m_preferences.shortcutTaskCompletedChangedID())
        for (const QString& id : std::as_const(m_completedChangedTaskIDs))
            queueShortcut(*setting, id);
    if (const std::optional<QString> setting = m_preferences.shortcutProjectArchivedChangedID())
        for (const QString& id : std::as_const(m_archivedChangedProjectIDs))
            queueShortcut(*setting, id);
    m_completedChangedTaskIDs.clear();
    m_archivedChangedProjectIDs.clear();
}

void ShortcutsController::queueShortcut(const QString& id, const std::optional<QString>& input) {
    m_pending.append({id, input});
    QPointer<ShortcutsController> self(this);
    m_delayedAction.run([self] {
        if (!self)
            return;
        const QList<ShortcutRunner::Action> actions = std::move(self->m_pending);
        self->m_pending.clear();
        self->m_runner->run(actions);
    });
}
