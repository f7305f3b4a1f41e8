#pragma once

#include "app/Classes/model/entities/AData.h"

class ATask;
class ProjectCategory;

// A project: holds tasks, hands its rate, rounding, recurrence, source and completion to
// them, and sums their figures.
class Project : public AData {
    VELT_ENTITY(Project)

public:
    void checkValuesAndRepair() override;
    QList<AData*> hierarchy() const override;
    QList<AData*> descendants() const override;
    qint64 globalSortIndex() const override;
    bool isProject() const override;
    // Clears the stored cache of the project and of its category.
    void invalidateCache() override;

    QStringList relevantKeys() const override;
    QJsonObject toDict() const override;
    void updateFromDict(const QJsonObject& dict) override;

    bool isCluster() const;
    QString categoryAndProjectName() const;
    double billableTime(const DataFilter& filter);
    double nonBillableTime(const DataFilter& filter);
    double billableRevenue(const DataFilter& filter);
    double nonBillableRevenue(const DataFilter& filter);
    // What is left of the plan: the project's own plan less what its tasks spent, or the
    // sum of its tasks' plans left.
    double plannedDurationProgress(const DataFilter& filter);
    double plannedBudgetProgress(const DataFilter& filter);
    QList<ATask*> sortedTasks(const DataFilter& filter) const;

    ProjectCategory* relatedCategory() const;

    static double addTaskPlannedDuration(double sum, ATask* task, const DataFilter& filter);
    static double addTaskPlannedBudget(double sum, ATask* task, const DataFilter& filter);

protected:
    const ObserverTable& observerTable() const override;

private:
    double sum(bool time, bool billable, const DataFilter& filter);
    double planLeft(bool duration, const DataFilter& filter);
    void clearCaches();
    // Writes the project's value of `key` into every task.
    void handToTasks(const QString& key);
    // Hands a rate or rounding value to the timed tasks whose flag bit is clear.
    void handToTimedTasks(const QString& key, const QString& taskKey, qint64 taskBit);
};
