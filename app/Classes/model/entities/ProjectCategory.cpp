#include "app/Classes/model/entities/ProjectCategory.h"

#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ObserverTable.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/RGBColor.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/SyncDictionary.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <algorithm>

namespace {

// Checks the stored totals of the projects' tasks and sub-tasks against the store at once,
// with one statement per level, before they are summed one by one.
void confirmStoredRecords(const QList<Project*>& projects, ObjectContext* context) {
    if (!context)
        return;
    QList<ManagedObject*> tasks;
    for (Project* project : projects)
        tasks += project->toMany(QStringLiteral("tasks"));
    context->prefetchToMany(tasks, QStringLiteral("subtasks"));
    QList<ATask*> all = ObjectContextConvenience::typed<ATask>(tasks);
    for (ManagedObject* task : std::as_const(tasks))
        all += ObjectContextConvenience::typed<ATask>(task->toMany(QStringLiteral("subtasks")));
    ATask::confirmStoredRecords(all);
}

} // namespace

void ProjectCategory::awakeFromInsert() {
    AData::awakeFromInsert();
    checkValuesAndRepair();
}

void ProjectCategory::awakeFromFetch() {
    AData::awakeFromFetch();
    const QVariant color = value(QStringLiteral("color"));
    if (!color.isValid() || color.toLongLong() != 0)
        return;
    DataFilter active;
    active.projectState = ProjectState::active;
    const QList<Project*> projects = sortedProjects(active);
    const quint32 repaired =
        projects.isEmpty()
            ? kPaletteColors[0]
            : RGBColor::fromHex(quint32(projects.first()->intValue(QStringLiteral("color")))).hexColor();
    setValue(QStringLiteral("color"), qint64(repaired));
}

void ProjectCategory::checkValuesAndRepair() {
    AData::checkValuesAndRepair();
    if (!value(QStringLiteral("color")).isValid())
        setValue(QStringLiteral("color"), qint64(kPaletteColors[0]));
}

const ObserverTable& ProjectCategory::observerTable() const {
    static const ObserverTable table = ObserverTable().observeRevision().observe<ProjectCategory>(
        QStringLiteral("completedDate"), [](ProjectCategory& category, const QVariant&, const QVariant&) {
            const QVariant date = category.value(QStringLiteral("completedDate"));
            for (ManagedObject* project : category.toMany(QStringLiteral("projects"))) {
                if (!date.isValid())
                    project->setValue(QStringLiteral("completedDate"), QVariant());
                else if (!project->value(QStringLiteral("completedDate")).isValid())
                    project->setValue(QStringLiteral("completedDate"), date);
            }
        });
    return table;
}

QList<AData*> ProjectCategory::hierarchy() const {
    return {const_cast<ProjectCategory*>(this)};
}

QList<AData*> ProjectCategory::descendants() const {
    QList<AData*> list{const_cast<ProjectCategory*>(this)};
    for (Project* project : sortedProjects(DataFilter::unfiltered()))
        list.append(project->descendants());
    return list;
}

qint64 ProjectCategory::globalSortIndex() const {
    return sortIndex() * 10'000'000;
}

QList<Project*> ProjectCategory::sortedProjects(const DataFilter& filter) const {
    using Op = Predicate::Operator;
    QList<Predicate> predicates;
    if (!filter.searchTerm.isEmpty()) {
        const Predicate inName = ModelEnvironment::searchPredicate(
            {QStringLiteral("relatedCategory.name"), QStringLiteral("name")}, filter.searchTerm);
        const Predicate taskName =
            ModelEnvironment::searchPredicate({QStringLiteral("name")}, filter.searchTerm);
        const Predicate inTasks =
            Predicate::compare(Expression::subqueryCount(QStringLiteral("tasks"), taskName), Op::greater,
                               Expression::constant(0));
        const Predicate inSubtasks = Predicate::compare(
            Expression::subqueryCount(
                QStringLiteral("tasks"),
                Predicate::compare(Expression::subqueryCount(QStringLiteral("subtasks"), taskName),
                                   Op::greater, Expression::constant(0))),
            Op::greater, Expression::constant(0));
        predicates.append(inName || inTasks || inSubtasks);
    }
    if (const std::optional<Predicate> assigned = ModelEnvironment::assignedPredicate(filter))
        predicates.append(*assigned);
    if (filter.sourceType)
        predicates.append(Predicate::compare(QStringLiteral("source"), Op::equal, int(*filter.sourceType)));
    predicates.append(Predicate::compare(QStringLiteral("revision"), Op::greaterOrEqual, 0));
    if (const std::optional<Predicate> state = ModelEnvironment::projectStatePredicate(filter.projectState))
        predicates.append(*state);
    QList<Project*> projects = ModelEnvironment::filtered(
        ObjectContextConvenience::typed<Project>(toMany(QStringLiteral("projects"))), predicates);
    std::stable_sort(projects.begin(), projects.end(),
                     [](Project* a, Project* b) { return a->sortIndex() < b->sortIndex(); });
    return projects;
}

double ProjectCategory::sum(Figure figure, const DataFilter& filter, bool perProjectPeriod,
                            bool nonBillableOnly) {
    double total = 0;
    QList<std::pair<Project*, DataFilter>> projects;
    QList<Project*> fromStoredTotals;
    for (Project* project : sortedProjects(filter)) {
        projects.append({project, perProjectPeriod ? project->recurrenceFilter(filter) : filter});
        // Sums over a period read the records themselves; the others, the tasks' stored totals.
        if (!projects.last().second.dateRange)
            fromStoredTotals.append(project);
    }
    confirmStoredRecords(fromStoredTotals, context());
    for (const auto& [project, copy] : std::as_const(projects)) {
        for (ATask* task : project->sortedTasks(copy)) {
            if (nonBillableOnly && task->billable())
                continue;
            switch (figure) {
            case Figure::roundedTime:
                total += task->roundedTimeSpent(copy);
                break;
            case Figure::myRoundedTime:
                total += task->myRoundedTimeSpent(copy);
                break;
            case Figure::revenue:
                total += task->revenue(copy);
                break;
            case Figure::myRevenue:
                total += task->myRevenue(copy);
                break;
            }
        }
    }
    return total;
}

double ProjectCategory::roundedTimeSpent(const DataFilter& filter, bool perProjectPeriod) {
    return sum(Figure::roundedTime, filter, perProjectPeriod, false);
}

double ProjectCategory::myRoundedTimeSpent(const DataFilter& filter, bool perProjectPeriod) {
    return sum(Figure::myRoundedTime, filter, perProjectPeriod, false);
}

double ProjectCategory::revenue(const DataFilter& filter, bool perProjectPeriod) {
    return sum(Figure::revenue, filter, perProjectPeriod, false);
}

double ProjectCategory::myRevenue(const DataFilter& filter, bool perProjectPeriod) {
    return sum(Figure::myRevenue, filter, perProjectPeriod, false);
}

double ProjectCategory::nonBillableRevenue(const DataFilter& filter, bool perProjectPeriod) {
    return sum(Figure::revenue, filter, perProjectPeriod, true);
}

double ProjectCategory::nonBillableTime(const DataFilter& filter, bool perProjectPeriod) {
    return sum(Figure::roundedTime, filter, perProjectPeriod, true);
}

namespace {

using Form = SyncKey::Form;
using Out = SyncKey::Out;
using Scope = SyncKey::Scope;

// In the order in which a dictionary is applied. The sort position is "sortIndex" here,
// unlike the "sort_index" of every other kind.
constexpr SyncKey kCategoryKeys[] = {
    {"color", "color", Form::number},
    {"revision", "revision", Form::number},
    {"name", "name", Form::text},
    {"created_date", "createdDate", Form::date, Out::nullWhenUnset},
    {"completed_date", "completedDate", Form::date, Out::nullWhenUnset},
    {"opened", "opened", Form::boolean, Out::absentWhenUnset, Scope::localOnly},
    {"sortIndex", "sortIndex", Form::integer, Out::absentWhenUnset, Scope::localOnly},
};

} // namespace

QStringList ProjectCategory::relevantKeys() const {
    QStringList keys{QStringLiteral("name"), QStringLiteral("color"), QStringLiteral("completedDate"),
                     QStringLiteral("createdDate")};
    if (source() != 1)
        keys << QStringLiteral("opened") << QStringLiteral("sortIndex");
    return keys;
}

QJsonObject ProjectCategory::toDict() const {
    QJsonObject dict = SyncDictionary::write(*this, kCategoryKeys);
    dict.insert(QStringLiteral("related_id"), QJsonValue::Null);
    return dict;
}

void ProjectCategory::updateFromDict(const QJsonObject& dict) {
    SyncDictionary::apply(*this, dict, kCategoryKeys);
    setValue(QStringLiteral("localCacheData"), QVariant());
}
