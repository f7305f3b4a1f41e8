#pragma once

#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/GeofenceData.h"

// A task on which time is tracked: an hourly rate and a rounding rule that follow its
// project (or parent task) until they are set on the task itself, and geofence settings.
class TimedTask : public ATask {
    VELT_ENTITY(TimedTask)

public:
    void checkValuesAndRepair() override;

    // plannedBudget := plannedDuration in hours × hourlyRate (missing values count 0).
    void updatePlannedBudget();
    std::optional<GeofenceData> geofenceData() const;
    void setGeofenceData(const std::optional<GeofenceData>& geofence);
    bool hasActiveGeofence() const;

protected:
    const ObserverTable& observerTable() const override;

private:
    // The value of the setting that this task would take from its parent task or project.
    QVariant inheritedValue(const QString& key, const QString& projectKey) const;
    void inheritFromProject();
    void inheritFromParent();
    void settingChanged(const QString& key, const QString& projectKey, qint64 bit, bool copyToAllSubtasks);
    // Writes the task's value of `key` into every subtask.
    void handToSubtasks(const QString& key);
};
