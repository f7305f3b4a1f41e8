#include "app/Classes/model/entities/TimedTask.h"

#include "app/Classes/model/entities/ObserverTable.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/RecurringPeriod.h"

namespace {

bool sameNumber(const QVariant& a, const QVariant& b) {
    if (a.isValid() != b.isValid())
        return false;
    return !a.isValid() || a.toDouble() == b.toDouble();
}

} // namespace

void TimedTask::checkValuesAndRepair() {
    ATask::checkValuesAndRepair();
    if (!value(QStringLiteral("hourlyRate")).isValid())
        setValue(QStringLiteral("hourlyRate"), 0.0);
    if (!value(QStringLiteral("roundingMinutes")).isValid())
        setValue(QStringLiteral("roundingMinutes"), 1);
    if (!value(QStringLiteral("roundingMethod")).isValid())
        setValue(QStringLiteral("roundingMethod"), 1);
    updatePlannedBudget();
}

const ObserverTable& TimedTask::observerTable() const {
    static const ObserverTable table =
        ObserverTable(ATask::observerTable())
            .observe<TimedTask>(
                QStringLiteral("relatedProject"),
                [](TimedTask& task, const QVariant&, const QVariant&) { task.inheritFromProject(); })
            .observe<TimedTask>(
                QStringLiteral("relatedTask"),
                [](TimedTask& task, const QVariant&, const QVariant&) { task.inheritFromParent(); })
            .observe<TimedTask>(QStringLiteral("hourlyRate"),
                                [](TimedTask& task, const QVariant&, const QVariant&) {
                                    task.updatePlannedBudget();
                                    task.settingChanged(QStringLiteral("hourlyRate"),
                                                        QStringLiteral("defaultHourlyRate"),
                                                        ModifierFlag::hourlyRate, false);
                                })
            .observe<TimedTask>(
                QStringLiteral("plannedDuration"),
                [](TimedTask& task, const QVariant&, const QVariant&) { task.updatePlannedBudget(); })
            .observe<TimedTask>(QStringLiteral("completedDate"),
                                [](TimedTask& task, const QVariant&, const QVariant&) {
                                    task.handToSubtasks(QStringLiteral("completedDate"));
                                })
            .observe<TimedTask>(QStringLiteral("roundingMinutes"),
                                [](TimedTask& task, const QVariant&, const QVariant&) {
                                    task.settingChanged(QStringLiteral("roundingMinutes"),
                                                        QStringLiteral("roundingMinutes"),
                                                        ModifierFlag::roundingMinutes, true);
                                })
            .observe<TimedTask>(QStringLiteral("roundingMethod"),
                                [](TimedTask& task, const QVariant&, const QVariant&) {
                                    task.settingChanged(QStringLiteral("roundingMethod"),
                                                        QStringLiteral("roundingMethod"),
                                                        ModifierFlag::roundingMethod, true);
                                })
            .observe<TimedTask>(QStringLiteral("billable"),
                                [](TimedTask& task, const QVariant&, const QVariant&) {
                                    task.handToSubtasks(QStringLiteral("billable"));
                                });
    return table;
}

void TimedTask::handToSubtasks(const QString& key) {
    const QVariant current = value(key);
    for (ManagedObject* subtask : toMany(QStringLiteral("subtasks")))
        subtask->setValue(key, current);
}

void TimedTask::inheritFromProject() {
    Project* owner = relatedProject();
    if (!owner)
        return;
    const qint64 flags = modifierFlags();
    if ((flags & ModifierFlag::hourlyRate) == 0) {
        setValue(QStringLiteral("hourlyRate"), owner->doubleValue(QStringLiteral("defaultHourlyRate")));
        updatePlannedBudget();
        invalidateCache();
    }
    if ((flags & ModifierFlag::roundingMethod) == 0) {
        setValue(QStringLiteral("roundingMethod"), owner->intValue(QStringLiteral("roundingMethod"), 0));
        invalidateCache();
    }
    if ((flags & ModifierFlag::roundingMinutes) == 0) {
        setValue(QStringLiteral("roundingMinutes"), owner->intValue(QStringLiteral("roundingMinutes"), 1));
        invalidateCache();
    }
    if (owner->isRecurring())
        setValue(QStringLiteral("recurringPeriod"), owner->recurringPeriod());
}

void TimedTask::inheritFromParent() {
    ATask* parent = relatedTask();
    if (!parent)
        return;
    auto* timedParent = dynamic_cast<TimedTask*>(parent);
    setValue(QStringLiteral("billable"), parent->boolValue(QStringLiteral("billable"), true));
    const qint64 flags = modifierFlags();
    if ((flags & ModifierFlag::hourlyRate) == 0) {
        setValue(QStringLiteral("hourlyRate"),
                 timedParent ? timedParent->doubleValue(QStringLiteral("hourlyRate")) : 0.0);
        updatePlannedBudget();
        invalidateCache();
    }
    if ((flags & ModifierFlag::roundingMethod) == 0) {
        setValue(QStringLiteral("roundingMethod"),
                 timedParent ? timedParent->intValue(QStringLiteral("roundingMethod"), 0) : 0);
        invalidateCache();
    }
    if ((flags & ModifierFlag::roundingMinutes) == 0) {
        setValue(QStringLiteral("roundingMinutes"),
                 timedParent ? timedParent->intValue(QStringLiteral("roundingMinutes"), 1) : 1);
        invalidateCache();
    }
    setValue(QStringLiteral("recurringPeriod"), parent->value(QStringLiteral("recurringPeriod")));
}

QVariant TimedTask::inheritedValue(const QString& key, const QString& projectKey) const {
    ATask* parent = relatedTask();
    if (auto* timedParent = dynamic_cast<TimedTask*>(parent)) {
        const QVariant fromParent = timedParent->value(key);
        if (fromParent.isValid())
            return fromParent;
    }
    Project* owner = parent && parent->relatedProject() ? parent->relatedProject() : relatedProject();
    return owner ? owner->value(projectKey) : QVariant();
}

void TimedTask::settingChanged(const QString& key, const QString& projectKey, qint64 bit,
                               bool copyToAllSubtasks) {
    invalidateCache();
    const QVariant inherited = inheritedValue(key, projectKey);
    const QVariant own = value(key);
    if (inherited.isValid() && !sameNumber(own, inherited))
        addModifierFlags(bit);
    for (ManagedObject* subtask : toMany(QStringLiteral("subtasks"))) {
        const auto* task = dynamic_cast<TimedTask*>(subtask);
        if (copyToAllSubtasks || !task || (task->modifierFlags() & bit) == 0)
            subtask->setValue(key, own);
    }
}

void TimedTask::updatePlannedBudget() {
    setValue(QStringLiteral("plannedBudget"),
             plannedDuration() / 3600.0 * doubleValue(QStringLiteral("hourlyRate")));
}

std::optional<GeofenceData> TimedTask::geofenceData() const {
    const QVariant raw = value(QStringLiteral("rawGeofenceData"));
    if (!raw.isValid())
        return std::nullopt;
    return GeofenceData::decode(raw.toByteArray());
}

void TimedTask::setGeofenceData(const std::optional<GeofenceData>& geofence) {
    setValue(QStringLiteral("rawGeofenceData"), geofence ? geofence->encode() : QByteArray("null"));
}

bool TimedTask::hasActiveGeofence() const {
    const std::optional<GeofenceData> geofence = geofenceData();
    return geofence && geofence->isEnabled;
}
