#include "app/Classes/projects/SelectionSum.h"

#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/projects/FigureRules.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"

#include <QtCore/QSet>

#include <algorithm>

using namespace FigureRules;

namespace {

// The objects of one class among the selected rows, each once, in row order.
template <class T> class Picked {
public:
    void add(T* object) {
        if (object && !m_members.contains(object)) {
            m_members.insert(object);
            m_order.append(object);
        }
    }
    bool contains(T* object) const { return m_members.contains(object); }
    void remove(const QSet<T*>& objects) {
        m_order.removeIf([&](T* object) { return objects.contains(object); });
        for (T* object : objects)
            m_members.remove(object);
    }
    const QList<T*>& list() const { return m_order; }

private:
    QSet<T*> m_members;
    QList<T*> m_order;
};

template <class T> Picked<T> selectedItems(const QList<OutlineRow>& rows, QList<qsizetype> selectedRows) {
    std::sort(selectedRows.begin(), selectedRows.end());
    Picked<T> picked;
    for (const qsizetype row : std::as_const(selectedRows)) {
        if (row < 0 || row >= rows.size())
            continue;
        if (AData* const* object = std::get_if<AData*>(&rows[row]))
            picked.add(dynamic_cast<T*>(*object));
    }
    return picked;
}

} // namespace

SelectionSum::SelectionSum(const LocalPreferences& preferences) : m_preferences(preferences) {}

SelectionSum::Result SelectionSum::compute(const QList<OutlineRow>& rows,
                                           const QList<qsizetype>& selectedRows,
                                           const DataFilter& filter) const {
    const Picked<ProjectCategory> categories = selectedItems<ProjectCategory>(rows, selectedRows);
    Picked<Project> projects = selectedItems<Project>(rows, selectedRows);
    Picked<ATask> tasks = selectedItems<ATask>(rows, selectedRows);

    QSet<Project*> projectsOfTasks;
    QSet<ATask*> parentsOfTasks;
    for (ATask* task : tasks.list()) {
        ATask* parent = task->relatedTask();
        Project* project =
            parent && parent->relatedProject() ? parent->relatedProject() : task->relatedProject();
        if (project)
            projectsOfTasks.insert(project);
        if (parent)
            parentsOfTasks.insert(parent);
    }
    // A category counts as its listed projects, unless one of them is selected itself.
    for (ProjectCategory* category : categories.list()) {
        const QList<Project*> listed = category->sortedProjects(filter);
        if (std::none_of(listed.begin(), listed.end(),
                         [&](Project* project) { return projects.contains(project); })) {
            for (Project* project : listed)
                projects.add(project);
        }
    }
    tasks.remove(parentsOfTasks);
    projects.remove(projectsOfTasks);

    // The settings are read once for the whole sum.
    const DataFilter counted = withCompletedRule(filter, m_preferences);
    using Figure = double (ATask::*)(const DataFilter&);
    const auto total = [&](Figure figure) {
        double sum = 0;
        for (ATask* task : tasks.list())
            sum += (task->*figure)(itemFilter(task, counted));
        for (Project* project : projects.list()) {
            const DataFilter own = itemFilter(project, counted);
            for (ATask* task : project->sortedTasks(own))
                sum += (task->*figure)(own);
        }
        return sum;
    };

    const bool revenue = m_preferences.showRevenue();
    const double mine = total(revenue ? &ATask::myRevenue : &ATask::myRoundedTimeSpent);
    const double all = total(revenue ? &ATask::revenue : &ATask::roundedTimeSpent);
    const QString text = mine == all ? figureText(all, revenue)
                                     : meVsTeam(figureText(mine, revenue), figureText(all, revenue));
    Result result;
    result.shown = selectedRows.size() >= 2;
    result.title = localized(QStringLiteral("ProjectSelected")).arg(text);
    if (revenue) {
        result.title += QStringLiteral(", ") + localized(QStringLiteral("ProjectSelectedRevenueFormatted"))
                                                   .arg(moneyText(total(&ATask::billedRevenue)),
                                                        moneyText(total(&ATask::paidRevenue)),
                                                        moneyText(total(&ATask::unbilledRevenue)));
    }
    return result;
}
