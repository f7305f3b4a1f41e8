#include "app/Classes/model/entities/Project.h"

#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ObserverTable.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/RGBColor.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/SyncDictionary.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <algorithm>

void Project::checkValuesAndRepair() {
    AData::checkValuesAndRepair();
    auto setIfMissing = [this](const QString& key, const QVariant& fallback) {
        if (!value(key).isValid())
            setValue(key, fallback);
    };
    setIfMissing(QStringLiteral("defaultHourlyRate"), 0.0);
    setIfMissing(QStringLiteral("color"), qint64(kPaletteColors[0]));
    setIfMissing(QStringLiteral("trackingMode"), 0);
    setIfMissing(QStringLiteral("roundingMethod"), 1);
    setIfMissing(QStringLiteral("roundingMinutes"), 1);
}

const ObserverTable& Project::observerTable() const {
    static const ObserverTable table =
        ObserverTable()
            .observeRevision()
            .observe<Project>(QStringLiteral("recurringPeriod"),
                              [](Project& project, const QVariant&, const QVariant&) {
                                  project.handToTasks(QStringLiteral("recurringPeriod"));
                              })
            .observe<Project>(QStringLiteral("completedDate"),
                              [](Project& project, const QVariant&, const QVariant&) {
                                  const QVariant date = project.value(QStringLiteral("completedDate"));
                                  for (ManagedObject* task : project.toMany(QStringLiteral("tasks"))) {
                                      if (!date.isValid())
                                          task->setValue(QStringLiteral("completedDate"), QVariant());
                                      else if (!task->value(QStringLiteral("completedDate")).isValid())
                                          task->setValue(QStringLiteral("completedDate"), date);
                                  }
                                  ProjectCategory* category = project.relatedCategory();
                                  if (category && category->completedDate() && !date.isValid())
                                      category->writeSilently([category] {
                                          category->setValue(QStringLiteral("completedDate"), QVariant());
                                      });
                              })
            .observe<Project>(QStringLiteral("source"),
                              [](Project& project, const QVariant&, const QVariant&) {
                                  project.handToTasks(QStringLiteral("source"));
                              })
            .observe<Project>(QStringLiteral("defaultHourlyRate"),
                              [](Project& project, const QVariant&, const QVariant&) {
                                  project.handToTimedTasks(QStringLiteral("defaultHourlyRate"),
                                                           QStringLiteral("hourlyRate"),
                                                           ModifierFlag::hourlyRate);
                              })
            .observe<Project>(QStringLiteral("roundingMinutes"),
                              [](Project& project, const QVariant&, const QVariant&) {
                                  project.handToTimedTasks(QStringLiteral("roundingMinutes"),
                                                           QStringLiteral("roundingMinutes"),
                                                           ModifierFlag::roundingMinutes);
                              })
            .observe<Project>(
                QStringLiteral("roundingMethod"), [](Project& project, const QVariant&, const QVariant&) {
                    project.handToTimedTasks(QStringLiteral("roundingMethod"),
                                             QStringLiteral("roundingMethod"), ModifierFlag::roundingMethod);
                });
    return table;
}

void Project::handToTasks(const QString& key) {
    const QVariant current = value(key);
    for (ManagedObject* task : toMany(QStringLiteral("tasks")))
        task->setValue(key, current);
}

void Project::handToTimedTasks(const QString& key, const QString& taskKey, qint64 taskBit) {
    clearCaches();
    if (key != QLatin1String("defaultHourlyRate"))
        addModifierFlags(ModifierFlag::projectRounding);
    const QVariant current = value(key);
    for (ManagedObject* object : toMany(QStringLiteral("tasks"))) {
        auto* task = dynamic_cast<TimedTask*>(object);
        if (task && (task->modifierFlags() & taskBit) == 0)
            task->setValue(taskKey, current);
    }
}

void Project::clearCaches() {
    clearCacheData();
    if (ProjectCategory* category = relatedCategory())
        category->clearCacheData();
}

void Project::invalidateCache() {
    clearCaches();
}

QList<AData*> Project::hierarchy() const {
    QList<AData*> list{const_cast<Project*>(this)};
    if (ProjectCategory* category = relatedCategory())
        list.append(category);
    return list;
}

QList<AData*> Project::descendants() const {
    QList<AData*> list{const_cast<Project*>(this)};
    for (ATask* task : sortedTasks(DataFilter::unfiltered()))
        list.append(task->descendants());
    return list;
}

qint64 Project::globalSortIndex() const {
    ProjectCategory* category = relatedCategory();
    return sortIndex() * 1000 + (category ? category->globalSortIndex() : 0);
}

bool Project::isProject() const {
    return true;
}

bool Project::isCluster() const {
    return intValue(QStringLiteral("trackingMode")) == 1;
}

QString Project::categoryAndProjectName() const {
    ProjectCategory* category = relatedCategory();
    if (category && category->value(QStringLiteral("name")).isValid())
        return category->name() + QStringLiteral(": ") + name();
    return name();
}

ProjectCategory* Project::relatedCategory() const {
    return static_cast<ProjectCategory*>(toOne(QStringLiteral("relatedCategory")));
}

QList<ATask*> Project::sortedTasks(const DataFilter& filter) const {
    if (!context())
        return {};
    QList<Predicate> predicates;
    if (!filter.searchTerm.isEmpty()) {
        const Predicate subtaskName =
            ModelEnvironment::searchPredicate({QStringLiteral("name")}, filter.searchTerm);
        predicates.append(
            ModelEnvironment::searchPredicate({QStringLiteral("relatedProject.relatedCategory.name"),
                                               QStringLiteral("relatedProject.name"), QStringLiteral("name")},
                                              filter.searchTerm) ||
            Predicate::compare(Expression::subqueryCount(QStringLiteral("subtasks"), subtaskName),
                               Predicate::Operator::greater, Expression::constant(0)));
    }
    if (const std::optional<Predicate> assigned = ModelEnvironment::assignedPredicate(filter))
        predicates.append(*assigned);
    if (filter.taskType != TaskType::all)
        predicates.append(Predicate::kindOf(taskEntityName(filter.taskType)));
    if (filter.hideCompletedTasks)
        predicates.append(
            Predicate::compare(QStringLiteral("completedDate"), Predicate::Operator::equal, QVariant()));
    return ATask::sortedBySortIndex(ModelEnvironment::filtered(
        ObjectContextConvenience::typed<ATask>(toMany(QStringLiteral("tasks"))), predicates));
}

double Project::sum(bool time, bool billable, const DataFilter& filter) {
    double total = 0;
    for (ATask* task : sortedTasks(filter)) {
        if (task->billable() != billable)
            continue;
        total += time ? task->roundedTimeSpent(filter) : task->revenue(filter);
    }
    return total;
}

double Project::billableTime(const DataFilter& filter) {
    return sum(true, true, filter);
}

double Project::nonBillableTime(const DataFilter& filter) {
    return sum(true, false, filter);
}

double Project::billableRevenue(const DataFilter& filter) {
    return sum(false, true, filter);
}

double Project::nonBillableRevenue(const DataFilter& filter) {
    return sum(false, false, filter);
}

double Project::planLeft(bool duration, const DataFilter& filter) {
    const double planned = duration ? plannedDuration() : plannedBudget();
    double total = 0;
    if (planned > 0) {
        DataFilter all = filter;
        all.hideCompletedTasks = false;
        for (ATask* task : sortedTasks(all))
            total += duration ? task->roundedTimeSpent(all) : task->revenue(all);
        return planned - total;
    }
    for (ATask* task : sortedTasks(filter))
        total += duration ? task->plannedDurationProgress(filter) : task->plannedBudgetProgress(filter);
    return total;
}

double Project::plannedDurationProgress(const DataFilter& filter) {
    return planLeft(true, filter);
}

double Project::plannedBudgetProgress(const DataFilter& filter) {
    return planLeft(false, filter);
}

double Project::addTaskPlannedDuration(double sum, ATask* task, const DataFilter& filter) {
    return ATask::addSubtaskPlannedDuration(sum, task, filter);
}

double Project::addTaskPlannedBudget(double sum, ATask* task, const DataFilter& filter) {
    return ATask::addSubtaskPlannedBudget(sum, task, filter);
}

namespace {

using Form = SyncKey::Form;
using Out = SyncKey::Out;
using Scope = SyncKey::Scope;

// In the order in which a dictionary is applied.
constexpr SyncKey kProjectKeys[] = {
    {"revision", "revision", Form::number},
    {"default_hourly_rate", "defaultHourlyRate", Form::number},
    {"name", "name", Form::text},
    {"note", "note", Form::text, Out::emptyTextWhenUnset},
    {"planned_budget", "plannedBudget", Form::number},
    {"planned_duration", "plannedDuration", Form::number},
    {"created_date", "createdDate", Form::date, Out::nullWhenUnset},
    {"color", "color", Form::number},
    {"due_date", "dueDate", Form::date, Out::nullWhenUnset},
    {"start_date", "startDate", Form::date, Out::nullWhenUnset},
    {"completed_date", "completedDate", Form::date, Out::nullWhenUnset},
    {"tracking_mode", "trackingMode", Form::integer},
    {"modifier_flags", "modifierFlags", Form::integer},
    {"rounding_method", "roundingMethod", Form::number},
    {"rounding_minutes", "roundingMinutes", Form::number},
    {"recurring_period", "recurringPeriod", Form::number},
    {"opened", "opened", Form::boolean, Out::absentWhenUnset, Scope::localOnly},
    {"sort_index", "sortIndex", Form::number, Out::absentWhenUnset, Scope::localOnly},
    {"hide_completed", "hideCompleted", Form::number, Out::absentWhenUnset, Scope::localOnly},
};

} // namespace

QStringList Project::relevantKeys() const {
    QStringList keys{QStringLiteral("color"),
                     QStringLiteral("defaultHourlyRate"),
                     QStringLiteral("completedDate"),
                     QStringLiteral("createdDate"),
                     QStringLiteral("startDate"),
                     QStringLiteral("dueDate"),
                     QStringLiteral("name"),
                     QStringLiteral("note"),
                     QStringLiteral("plannedBudget"),
                     QStringLiteral("plannedDuration"),
                     QStringLiteral("relatedCategory"),
                     QStringLiteral("trackingMode"),
                     QStringLiteral("roundingMethod"),
                     QStringLiteral("roundingMinutes"),
                     QStringLiteral("modifierFlags"),
                     QStringLiteral("recurringPeriod")};
    if (source() != 1)
        keys << QStringLiteral("opened") << QStringLiteral("sortIndex") << QStringLiteral("hideCompleted");
    return keys;
}

QJsonObject Project::toDict() const {
    QJsonObject dict = SyncDictionary::write(*this, kProjectKeys);
    const std::optional<QString> categoryID = SyncDictionary::relatedID(relatedCategory());
    dict.insert(QStringLiteral("related_id"),
                categoryID ? QJsonValue(*categoryID) : QJsonValue(QJsonValue::Null));
    return dict;
}

void Project::updateFromDict(const QJsonObject& dict) {
    SyncDictionary::apply(*this, dict, kProjectKeys);
    setValue(QStringLiteral("localCacheData"), QVariant());
}
