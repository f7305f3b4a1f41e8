// The sort-order pass of the data model: the whole outline sorted by the synced sort
// preference and written back into the sort indexes.

#include "app/Classes/model/DataModel.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

namespace {

// Local objects sit on multiples of 1,000; the team objects after one follow it in steps of 2.
qint64 nextIndex(qint64 counter, const AData* object) {
    if (object->intValue(QStringLiteral("source")) == int(SourceType::team))
        return counter + 2;
    return (counter + 1000) / 1000 * 1000;
}

void give(AData* object, qint64 index) {
    if (!object->value(QStringLiteral("sortIndex")).isValid() || object->sortIndex() != index)
        object->setValue(QStringLiteral("sortIndex"), index);
}

template <class T>
QList<T*> sorted(const QList<ManagedObject*>& objects, const QList<SortDescriptor>& descriptors) {
    QList<ManagedObject*> list = objects;
    SortDescriptor::sort(list, descriptors);
    return ObjectContextConvenience::typed<T>(list);
}

} // namespace

QList<SortDescriptor> DataModel::sortDescriptors(ProjectSortOption option, bool descending) {
    // Open objects (no completion date) before completed ones, whatever the direction.
    const SortDescriptor openFirst = SortDescriptor::custom(
        QStringLiteral("completedDate"), true, [](const QVariant&, const QVariant&) { return 0; });
    const SortDescriptor byName = SortDescriptor::localizedCaseInsensitive(QStringLiteral("name"));
    const SortDescriptor byIdentifier(QStringLiteral("uniqueID"));
    switch (option) {
    case ProjectSortOption::name:
        return {openFirst, SortDescriptor::localizedCaseInsensitive(QStringLiteral("name"), !descending),
                byIdentifier};
    case ProjectSortOption::dueDate:
        return {openFirst, SortDescriptor(QStringLiteral("dueDate"), !descending), byName, byIdentifier};
    case ProjectSortOption::creationDate:
        return {openFirst, SortDescriptor(QStringLiteral("createdDate"), !descending), byName, byIdentifier};
    case ProjectSortOption::custom:
        break;
    }
    return {SortDescriptor::custom(QStringLiteral("completedDate"), true, compareCompletionDates),
            SortDescriptor(QStringLiteral("sortIndex"))};
}

int DataModel::compareCompletionDates(const QVariant& first, const QVariant& second) {
    const bool hasFirst = first.typeId() == QMetaType::QDateTime;
    const bool hasSecond = second.typeId() == QMetaType::QDateTime;
    if (!hasFirst || !hasSecond)
        return hasFirst == hasSecond ? 0 : (hasFirst ? 1 : -1);
    const QDateTime a = first.toDateTime();
    const QDateTime b = second.toDateTime();
    // Equal dates (a project's tasks completed with it) leave the order to the sort index.
    if (a == b)
        return 0;
    return a > b ? -1 : 1;
}

void DataModel::applySortOrder() {
    ObjectContext* context = coreDataCoordinator().context();
    if (!context)
        return;
    const QList<ManagedObject*> categories =
        fetch(*context, ProjectCategory::entityName(), std::nullopt, std::nullopt, std::nullopt);
    const QList<ManagedObject*> uncategorized =
        fetch(*context, Project::entityName(),
              Predicate::compare(QStringLiteral("relatedCategory"), Predicate::Operator::equal, QVariant()),
              std::nullopt, std::nullopt);
    Preferences* preferences = Preferences::fetch(*context);
    const ProjectSortOption option =
        projectSortOptionFromRawValue(preferences->intValue(QStringLiteral("sortOption")));
    const bool descending =
        projectSortDirectionFromRawValue(preferences->intValue(QStringLiteral("sortDirection"))) ==
        ProjectSortDirection::descending;
    const QList<SortDescriptor> descriptors = sortDescriptors(option, descending);

    QList<Project*> projects = sorted<Project>(uncategorized, descriptors);
    const QList<ProjectCategory*> sortedCategories = sorted<ProjectCategory>(categories, descriptors);
    for (ProjectCategory* category : sortedCategories)
        projects.append(sorted<Project>(category->toMany(QStringLiteral("projects")), descriptors));

    qint64 counter = 1000;
    for (ProjectCategory* category : sortedCategories) {
        counter = nextIndex(counter, category);
        give(category, counter);
    }
    counter = 0;
    for (Project* project : std::as_const(projects)) {
        counter = nextIndex(counter, project);
        give(project, counter);
    }
    for (Project* project : std::as_const(projects)) {
        qint64 position = 0;
        for (ATask* task : sorted<ATask>(project->toMany(QStringLiteral("tasks")), descriptors)) {
            position += 2;
            give(task, position);
            for (ATask* subtask : sorted<ATask>(task->toMany(QStringLiteral("subtasks")), descriptors)) {
                position += 2;
                give(subtask, position);
            }
        }
    }
}
