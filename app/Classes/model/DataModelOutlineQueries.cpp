// The outline queries of the data model: projects and categories for a filter, and the
// task search of the intents.

#include "app/Classes/model/DataModel.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/ModelEnvironment.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

namespace {

using Op = Predicate::Operator;

constexpr int kFolded = Predicate::caseInsensitive | Predicate::diacriticInsensitive;

// SUBQUERY(path, $x, predicate).@count > 0
Predicate anyIn(const QString& toManyPath, const Predicate& predicate) {
    return Predicate::compare(Expression::subqueryCount(toManyPath, predicate), Op::greater,
                              Expression::constant(0));
}

Predicate nameContains(const QString& term) {
    return Predicate::compare(QStringLiteral("name"), Op::contains, term, kFolded);
}

Predicate dueWithin(const QDateTime& from, const QDateTime& to) {
    return Predicate::compare(QStringLiteral("dueDate"), Op::greaterOrEqual, from) &&
           Predicate::compare(QStringLiteral("dueDate"), Op::lessOrEqual, to);
}

Predicate live() {
    return Predicate::compare(QStringLiteral("revision"), Op::greaterOrEqual, 0);
}

template <class T>
QList<T*> fetchBySortIndex(ObjectContext* context, const QString& entity,
                           const QList<Predicate>& predicates) {
    if (!context)
        return {};
    FetchRequest request(entity);
    request.predicate = Predicate::allOf(predicates);
    request.sortDescriptors = {SortDescriptor(QStringLiteral("sortIndex"))};
    return fetch<T>(*context, request);
}

} // namespace

QList<Project*> DataModel::projects(const DataFilter& filter, bool uncategorizedOnly,
                                    const std::optional<QDateTime>& dueFrom,
                                    const std::optional<QDateTime>& dueTo) {
    QList<Predicate> predicates;
    if (uncategorizedOnly)
        predicates.append(Predicate::compare(QStringLiteral("relatedCategory"), Op::equal, QVariant()));
    if (filter.sourceType)
        predicates.append(Predicate::compare(QStringLiteral("source"), Op::equal, int(*filter.sourceType)));
    if (!filter.searchTerm.isEmpty()) {
        const Predicate name = nameContains(filter.searchTerm);
        predicates.append(Predicate::compare(QStringLiteral("relatedCategory.name"), Op::contains,
                                             filter.searchTerm, kFolded) ||
                          name || anyIn(QStringLiteral("tasks"), name) ||
                          anyIn(QStringLiteral("tasks"), anyIn(QStringLiteral("subtasks"), name)));
    }
    if (const std::optional<Predicate> assigned = ModelEnvironment::assignedPredicate(filter))
        predicates.append(*assigned);
    if (const std::optional<Predicate> state = ModelEnvironment::projectStatePredicate(filter.projectState))
        predicates.append(*state);
    if (dueFrom && dueTo)
        predicates.append(dueWithin(*dueFrom, *dueTo));
    predicates.append(live());
    return fetchBySortIndex<Project>(coreDataCoordinator().context(), Project::entityName(), predicates);
}

QList<ProjectCategory*> DataModel::categories(const DataFilter& filter) {
    QList<Predicate> predicates{live()};
    if (!filter.searchTerm.isEmpty()) {
        const Predicate name = nameContains(filter.searchTerm);
        predicates.append(name || anyIn(QStringLiteral("projects"), name) ||
                          anyIn(QStringLiteral("projects"), anyIn(QStringLiteral("tasks"), name)) ||
                          anyIn(QStringLiteral("projects"),
                                anyIn(QStringLiteral("tasks"), anyIn(QStringLiteral("subtasks"), name))));
    }
    if (const std::optional<Predicate> assigned = ModelEnvironment::assignedPredicate(filter))
        predicates.append(*assigned);
    if (filter.sourceType)
        predicates.append(Predicate::compare(QStringLiteral("source"), Op::equal, int(*filter.sourceType)));
    if (const std::optional<Predicate> state = ModelEnvironment::projectStatePredicate(filter.projectState))
        predicates.append(*state);
    return fetchBySortIndex<ProjectCategory>(coreDataCoordinator().context(), ProjectCategory::entityName(),
                                             predicates);
}

QList<ATask*> DataModel::searchTasks(const TaskSearch& search) {
    QList<Predicate> predicates;
    auto ownOrParents = [](const QString& path, const QStringList& ids) {
        return Predicate::compare(path, Op::in, ids) ||
               Predicate::compare(QStringLiteral("relatedTask.") + path, Op::in, ids);
    };
    if (!search.categoryIDs.isEmpty())
        predicates.append(
            ownOrParents(QStringLiteral("relatedProject.relatedCategory.uniqueID"), search.categoryIDs));
    if (!search.projectIDs.isEmpty())
        predicates.append(ownOrParents(QStringLiteral("relatedProject.uniqueID"), search.projectIDs));
    if (search.name)
        predicates.append(nameContains(*search.name));
    if (search.completion == 1)
        predicates.append(Predicate::compare(QStringLiteral("completedDate"), Op::equal, QVariant()));
    else if (search.completion != 0)
        predicates.append(Predicate::compare(QStringLiteral("completedDate"), Op::notEqual, QVariant()));
    const bool dueWindow = search.dueFrom && search.dueTo;
    if (dueWindow)
        predicates.append(dueWithin(*search.dueFrom, *search.dueTo));
    if (search.billable)
        predicates.append(Predicate::compare(QStringLiteral("billable"), Op::equal, *search.billable));
    // Placeholders of the sync resolver are no tasks yet, as in every other outline list.
    predicates.append(live());
    QList<ATask*> tasks =
        fetchBySortIndex<ATask>(coreDataCoordinator().context(), taskEntityName(search.type), predicates);
    if (dueWindow)
        tasks.removeIf([](ATask* task) { return dynamic_cast<FixedRateTask*>(task) != nullptr; });
    return tasks;
}
