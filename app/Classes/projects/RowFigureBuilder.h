#pragma once

#include "app/Classes/controls/RowFigure.h"
#include "app/Classes/model/entities/DataFilter.h"

#include <QtCore/QHash>

class ATask;
class LocalPreferences;
class Project;
class ProjectCategory;

// The listed categories' figures as the projects screen summed them at its last reload, over
// its filter and every task: the 100 % of a project row's ring that shows the project's share.
// Summing the category again for each project row cost a row as much as all its other figures.
struct CategoryFigures {
    bool revenue = false;
    QHash<const ProjectCategory*, double> each;
};

// Computes what a row of the projects outline shows: title, subtitle, the worked figure,
// what is left of the plan and the ring with its tooltip. Reads the object, its totals and
// the per-device settings anew on every call; changes no user data, though reading a
// task's totals may refresh its cache.
class RowFigureBuilder {
public:
    explicit RowFigureBuilder(const LocalPreferences& preferences);

    // `categories` may hold the figure of the project's category over `filter`.
    RowFigures project(Project* project, const DataFilter& filter,
                       const CategoryFigures& categories = {}) const;
    // `categoryTotal` is the figure of every category together, for the category's share.
    RowFigures category(ProjectCategory* category, const DataFilter& filter, double categoryTotal) const;
    RowFigures task(ATask* task, const DataFilter& filter) const;

private:
    bool showsRevenue() const;

    RowFigure projectSubtitle(Project* project, const QList<ATask*>& listed, const DataFilter& filter,
                              const RowColor& textColor) const;
    RowFigure projectPlanned(Project* project, const QList<ATask*>& listed, const DataFilter& filter,
                             const RowColor& textColor) const;
    RowProgress projectProgress(Project* project, const QList<ATask*>& listed, const DataFilter& filter,
                                const CategoryFigures& categories) const;
    RowProgress projectCategoryShare(Project* project, const DataFilter& filter, double projectTotal,
                                     const CategoryFigures& categories) const;

    RowFigure taskSubtitle(ATask* task, const DataFilter& filter) const;
    RowFigure taskSecondary(ATask* task, const DataFilter& filter) const;
    RowProgress taskProgress(ATask* task, const DataFilter& filter) const;
    RowProgress taskShare(ATask* task, const DataFilter& filter, double spent) const;

    // The tooltip of a plan: what was worked (with the user's share in member scope), what
    // is left and what was planned.
    QString plannedToolTip(const QString& spentText, double remaining, double planned) const;
    QString spentText(double spent, double mine, bool memberScope) const;

    const LocalPreferences& m_preferences;
};
