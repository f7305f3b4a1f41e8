#pragma once

#include "app/Classes/model/entities/AData.h"

class Project;

// The top level of the outline: groups projects, carries a colour and sums the figures
// of the projects below it. Completing or reopening it carries over to its projects.
class ProjectCategory : public AData {
    VELT_ENTITY(ProjectCategory)

public:
    void awakeFromInsert() override;
    // Also repairs a stored colour of 0 from the first open project.
    void awakeFromFetch() override;
    void checkValuesAndRepair() override;
    QList<AData*> hierarchy() const override;
    QList<AData*> descendants() const override;
    qint64 globalSortIndex() const override;

    QStringList relevantKeys() const override;
    QJsonObject toDict() const override;
    void updateFromDict(const QJsonObject& dict) override;

    QList<Project*> sortedProjects(const DataFilter& filter) const;
    // Sums over the tasks of the matching projects. With `perProjectPeriod` each project
    // counts its current recurrence period, or all time when it does not recur.
    double roundedTimeSpent(const DataFilter& filter, bool perProjectPeriod);
    double myRoundedTimeSpent(const DataFilter& filter, bool perProjectPeriod);
    double revenue(const DataFilter& filter, bool perProjectPeriod);
    double myRevenue(const DataFilter& filter, bool perProjectPeriod);
    double nonBillableRevenue(const DataFilter& filter, bool perProjectPeriod);
    double nonBillableTime(const DataFilter& filter, bool perProjectPeriod);

protected:
    const ObserverTable& observerTable() const override;

private:
    enum class Figure { roundedTime, myRoundedTime, revenue, myRevenue };
    double sum(Figure figure, const DataFilter& filter, bool perProjectPeriod, bool nonBillableOnly);
};
