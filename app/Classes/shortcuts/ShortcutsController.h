#pragma once

#include "Plinth/DelayedAction.h"
#include "Plinth/ShortcutRunner.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>

#include <memory>

class DataModel;
class EventProtocol;
class LocalPreferences;
class ObjectContext;
class TimeTracker;
class WorkingTimesModel;

// Runs the user's chosen actions on program events: a timer started or stopped (with the
// record's identifier), today's working hours reached (once a day, with empty input), a
// task's completion or a project's archived state changed by a save (with its identifier).
// Actions collect until 2.0 s pass without another and then go to the runner together, in
// the order they came.
class ShortcutsController : public QObject {
    Q_OBJECT
public:
    ShortcutsController(DataModel& model, TimeTracker& tracker, LocalPreferences& preferences,
                        std::shared_ptr<ShortcutRunner> runner);
    ~ShortcutsController() override;

    // Follows the events whose action is chosen now; safe to call again after a change.
    void startObserving();
    ShortcutRunner& runner() const { return *m_runner; }

private:
    void timerStarted(EventProtocol* sender, const QVariant& data);
    void timerStopped(EventProtocol* sender, const QVariant& data);
    void timerEvent(const std::optional<QString>& setting, const QVariant& data);
    void checkDailyWorkingHours();
    void willSave(ObjectContext* context);
    void runChangedShortcuts();
    void queueShortcut(const QString& id, const std::optional<QString>& input);
    void removeSaveObservers();

    DataModel& m_model;
    TimeTracker& m_tracker;
    LocalPreferences& m_preferences;
    std::unique_ptr<WorkingTimesModel> m_workingTimes;
    std::shared_ptr<ShortcutRunner> m_runner;
    std::optional<QDate> m_workingHoursReachedOn;
    QList<QString> m_completedChangedTaskIDs;
    QList<QString> m_archivedChangedProjectIDs;
    DelayedAction m_delayedAction;
    QList<ShortcutRunner::Action> m_pending;
    QList<std::pair<ObjectContext*, int>> m_saveObservers;
};
