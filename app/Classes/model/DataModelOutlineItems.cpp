// The projects outline: the rows of the projects screen and the top of the task selection.

#include "app/Classes/model/DataModel.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/team/TeamSession.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <optional>

struct DataModel::OutlineBuild {
    const DataFilter& filter;
    bool topLevelOnly;
    bool showPlaceholders;
    bool groupCompleted;
    ObjectContext* context;
    QList<OutlineRow> rows;
    // Counted once, at the first open project that asks.
    std::optional<bool> storeHasRecords;

    bool hasRecords() {
        // Absences are records too. One row answers it; counting them all would read the table.
        if (!storeHasRecords)
            storeHasRecords =
                context && !fetch<ATaskRecord>(*context, std::nullopt, std::nullopt, 1).isEmpty();
        return *storeHasRecords;
    }

    // One statement for the tasks of all the open projects, and one for their open tasks'
    // sub-tasks, not one per project and one per task.
    void prefetchTasks(const QList<Project*>& projects) {
        if (!context || topLevelOnly)
            return;
        QList<ManagedObject*> open;
        for (Project* project : projects) {
            const ProjectCategory* category = project->relatedCategory();
            if (project->isOpen() && (!category || category->isOpen()))
                open.append(project);
        }
        context->prefetchToMany(open, QStringLiteral("tasks"));
        QList<ManagedObject*> openTasks;
        for (const ManagedObject* project : std::as_const(open)) {
            for (ManagedObject* task : project->toMany(QStringLiteral("tasks"))) {
                if (static_cast<ATask*>(task)->isOpen())
                    openTasks.append(task);
            }
        }
        context->prefetchToMany(openTasks, QStringLiteral("subtasks"));
    }

    // Lists the children under `parent` (their sub-tasks read by `prefetchTasks`); the
    // completed ones are counted into the parent's expand row and, when the parent hides
    // them, left out together with their sub-tasks.
    void appendChildren(AData* parent, const QList<ATask*>& children, bool withSubtasks) {
        const bool hidesCompleted = parent->boolValue(QStringLiteral("hideCompleted"));
        std::optional<qsizetype> expandRow;
        for (ATask* child : children) {
            if (groupCompleted && child->completedDate()) {
                if (!expandRow) {
                    expandRow = rows.size();
                    rows.append(ExpandCellData(parent));
                }
                auto& expand = std::get<ExpandCellData>(rows[*expandRow]);
                ++expand.totalTasks;
                expand.totalTime += child->roundedTimeSpent(filter);
                expand.totalCosts += child->revenue(filter);
                if (hidesCompleted)
                    continue;
            }
            rows.append(child);
            if (withSubtasks && child->isOpen())
                appendChildren(child, child->sortedSubtasks(filter), false);
        }
    }
};

QList<OutlineRow> DataModel::outlineItems(const DataFilter& filter, bool topLevelOnly, bool showPlaceholders,
                                          bool groupCompleted) {
    using CellType = EmptyCellData::CellType;
    ObjectContext* context = coreDataCoordinator().context();
    OutlineBuild build{filter, topLevelOnly, showPlaceholders, groupCompleted, context, {}, std::nullopt};

    const std::optional<TeamMember>& member = teamSession().member();
    if (showPlaceholders && member && context) {
        const int teamProjects =
            count<Project>(*context, Predicate::compare(QStringLiteral("source"), Predicate::Operator::equal,
                                                        int(SourceType::team)));
        if (teamProjects < 1) {
            build.rows.append(EmptyCellData(member->role() == TeamMember::Role::admin
                                                ? CellType::noTeamProjectsAdmin
                                                : CellType::noTeamProjectsUser));
        }
    }

    appendOutlineProjects(projects(filter, true), build);

    // The archive lists every category that still has something to show.
    const bool archive = filter.projectState == ProjectState::archive;
    DataFilter categoryFilter = filter;
    if (archive)
        categoryFilter.projectState = ProjectState::all;
    for (ProjectCategory* category : categories(categoryFilter)) {
        const QList<Project*> listed = category->sortedProjects(filter);
        if (archive && !category->completedDate() && listed.isEmpty())
            continue;
        build.rows.append(category);
        appendOutlineProjects(listed, build);
        if (filter.projectState == ProjectState::active && showPlaceholders &&
            category->toMany(QStringLiteral("projects")).isEmpty())
            build.rows.append(EmptyCellData(CellType::noProjectsForCategory, category));
    }

    if (build.rows.isEmpty() && showPlaceholders) {
        if (filter.projectState == ProjectState::active) {
            build.rows.append(EmptyCellData(CellType::noProjects));
            if (!context || count<Project>(*context) < 1)
                build.rows.append(EmptyCellData(CellType::noProjectsNewbieIntro));
        } else if (archive) {
            build.rows.append(EmptyCellData(CellType::emptyArchive));
        }
    }
    return build.rows;
}

void DataModel::appendOutlineProjects(const QList<Project*>& projects, OutlineBuild& build) {
    using CellType = EmptyCellData::CellType;
    build.prefetchTasks(projects);
    for (Project* project : projects) {
        const ProjectCategory* category = project->relatedCategory();
        if (category && !category->isOpen())
            continue;
        if (!build.topLevelOnly || !category)
            build.rows.append(project);
        if (!project->isOpen())
            continue;
        if (!build.topLevelOnly)
            build.appendChildren(project, project->sortedTasks(build.filter), true);
        if (build.filter.projectState != ProjectState::active || !build.showPlaceholders)
            continue;
        if (project->toMany(QStringLiteral("tasks")).isEmpty())
            build.rows.append(EmptyCellData(CellType::noTasks, project));
        else if (!build.hasRecords())
            build.rows.append(EmptyCellData(CellType::firstRecord, project));
    }
}
