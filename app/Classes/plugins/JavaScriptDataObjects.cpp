#include "app/Classes/plugins/JavaScriptDataObjects.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

bool isNull(const QVariant& value) {
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

// The number a script wrote; none for null, for what is no number and for NaN and the
// infinities, which no stored value may hold.
std::optional<double> finiteNumber(const QVariant& value) {
    if (isNull(value))
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A new task of `T`: identifier and source set, marked as having no parent yet.
template <class T> ManagedObject* makeTask(DataModel& model, const QString& identifier, SourceType source) {
    ObjectContext* context = model.coreDataCoordinator().context();
    if (!context)
        return nullptr;
    auto* task = createNewEntity<T>(*context);
    task->setValue(QStringLiteral("uniqueID"), identifier);
    task->setValue(QStringLiteral("source"), int(source));
    JavaScriptBridgeObject::refreshOrphanMark(task);
    return task;
}

} // namespace

QVariant JavaScriptDataObject::name() const {
    return text(QStringLiteral("name"));
}

void JavaScriptDataObject::setName(const QVariant& name) {
    setText(QStringLiteral("name"), name);
}

bool JavaScriptDataObject::isCompleted() const {
    return static_cast<AData*>(object())->isCompleted();
}

void JavaScriptDataObject::setIsCompleted(bool completed) {
    if (!mayChange(&AccessRights::canChangeCompletion))
        return;
    static_cast<AData*>(object())->setCompleted(completed);
}

bool JavaScriptDataObject::billable() const {
    const QVariant stored = object()->value(QStringLiteral("billable"));
    return !stored.isValid() || stored.toBool();
}

void JavaScriptDataObject::setBillable(bool billable) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    object()->setValue(QStringLiteral("billable"), billable);
}

void JavaScriptDataObject::setRoundingMinutes(const QVariant& minutes) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    const double whole = std::trunc(finiteNumber(minutes).value_or(1));
    object()->setValue(QStringLiteral("roundingMinutes"),
                       whole < 1 ? qint64(1) : qint64(std::min(whole, 1e9)));
}

QVariant JavaScriptDataObject::number(const QString& key) const {
    return object()->value(key).toDouble();
}

void JavaScriptDataObject::setNumber(const QString& key, const QVariant& number) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    const auto value = finiteNumber(number);
    object()->setValue(key, value ? QVariant(*value) : QVariant());
}

void JavaScriptDataObject::setInteger(const QString& key, const QVariant& number) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    const auto value = finiteNumber(number);
    object()->setValue(key, value && std::abs(*value) < 9e15 ? QVariant(qint64(*value)) : QVariant());
}

QVariant JavaScriptDataObject::date(const QString& key) const {
    const QVariant stored = object()->value(key);
    return stored.isValid() ? stored : QVariant::fromValue(nullptr);
}

void JavaScriptDataObject::setDate(const QString& key, const QVariant& date) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    const bool afterEpoch = date.typeId() == QMetaType::QDateTime && date.toDateTime().isValid() &&
                            date.toDateTime().toMSecsSinceEpoch() > 0;
    object()->setValue(key, afterEpoch ? date : QVariant());
}

QVariant JavaScriptDataObject::text(const QString& key) const {
    const QVariant stored = object()->value(key);
    return stored.isValid() ? QVariant(stored.toString()) : QVariant::fromValue(nullptr);
}

void JavaScriptDataObject::setText(const QString& key, const QVariant& text) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    object()->setValue(key, isNull(text) ? QVariant() : QVariant(text.toString()));
}

JavaScriptCategory::JavaScriptCategory(DataModel& model, ProjectCategory* category)
    : JavaScriptDataObject(model, category) {}

ManagedObject* JavaScriptCategory::make(DataModel& model, const QString& identifier, SourceType source) {
    ProjectCategory* category = model.createCategory(QString(), source);
    if (category)
        category->setValue(QStringLiteral("uniqueID"), identifier);
    return category;
}

JavaScriptProject::JavaScriptProject(DataModel& model, Project* project)
    : JavaScriptDataObject(model, project) {}

ManagedObject* JavaScriptProject::make(DataModel& model, const QString& identifier, SourceType source) {
    Project* project = model.createProject(source);
    if (project)
        project->setValue(QStringLiteral("uniqueID"), identifier);
    return project;
}

QObject* JavaScriptProject::category() const {
    auto* category = dynamic_cast<ProjectCategory*>(relatedObject(QStringLiteral("relatedCategory")));
    return category ? new JavaScriptCategory(model(), category) : nullptr;
}

void JavaScriptProject::setCategory(QObject* category) {
    assignParent(QStringLiteral("relatedCategory"), ProjectCategory::entityName(), category,
                 &AccessRights::canEdit);
}

namespace {

// The task's project in a new script object, or null.
QObject* projectOf(DataModel& model, ManagedObject* task) {
    auto* project = dynamic_cast<Project*>(task->toOne(QStringLiteral("relatedProject")));
    return project ? new JavaScriptProject(model, project) : nullptr;
}

} // namespace

JavaScriptTimedTask::JavaScriptTimedTask(DataModel& model, TimedTask* task)
    : JavaScriptDataObject(model, task) {}

ManagedObject* JavaScriptTimedTask::make(DataModel& model, const QString& identifier, SourceType source) {
    return makeTask<TimedTask>(model, identifier, source);
}

QObject* JavaScriptTimedTask::project() const {
    return projectOf(model(), object());
}

void JavaScriptTimedTask::setProject(QObject* project) {
    assignParent(QStringLiteral("relatedProject"), Project::entityName(), project, &AccessRights::canEdit);
}

JavaScriptTimedSubtask::JavaScriptTimedSubtask(DataModel& model, TimedSubTask* task)
    : JavaScriptDataObject(model, task) {}

ManagedObject* JavaScriptTimedSubtask::make(DataModel& model, const QString& identifier, SourceType source) {
    return makeTask<TimedSubTask>(model, identifier, source);
}

QObject* JavaScriptTimedSubtask::parentTask() const {
    auto* parent = dynamic_cast<TimedTask*>(relatedObject(QStringLiteral("relatedTask")));
    return parent ? new JavaScriptTimedTask(model(), parent) : nullptr;
}

void JavaScriptTimedSubtask::setParentTask(QObject* task) {
    assignParent(QStringLiteral("relatedTask"), TimedTask::entityName(), task, &AccessRights::canAddSubtask);
}

JavaScriptMileageTask::JavaScriptMileageTask(DataModel& model, MileageTask* task)
    : JavaScriptDataObject(model, task) {}

ManagedObject* JavaScriptMileageTask::make(DataModel& model, const QString& identifier, SourceType source) {
    return makeTask<MileageTask>(model, identifier, source);
}

QObject* JavaScriptMileageTask::project() const {
    return projectOf(model(), object());
}

void JavaScriptMileageTask::setProject(QObject* project) {
    assignParent(QStringLiteral("relatedProject"), Project::entityName(), project, &AccessRights::canEdit);
}

JavaScriptFixedRateTask::JavaScriptFixedRateTask(DataModel& model, FixedRateTask* task)
    : JavaScriptDataObject(model, task) {}

ManagedObject* JavaScriptFixedRateTask::make(DataModel& model, const QString& identifier, SourceType source) {
    return makeTask<FixedRateTask>(model, identifier, source);
}

QObject* JavaScriptFixedRateTask::project() const {
    return projectOf(model(), object());
}

void JavaScriptFixedRateTask::setProject(QObject* project) {
    assignParent(QStringLiteral("relatedProject"), Project::entityName(), project, &AccessRights::canEdit);
}

JavaScriptFixedRateSubtask::JavaScriptFixedRateSubtask(DataModel& model, FixedRateSubTask* item)
    : JavaScriptDataObject(model, item) {}

ManagedObject* JavaScriptFixedRateSubtask::make(DataModel& model, const QString& identifier,
                                                SourceType source) {
    auto* item = static_cast<FixedRateSubTask*>(makeTask<FixedRateSubTask>(model, identifier, source));
    if (item)
        model.createFixedRateTaskRecord(item);
    return item;
}

namespace {

ATaskRecord* firstRecord(ManagedObject* item) {
    const QList<ATaskRecord*> records = static_cast<ATask*>(item)->sortedRecords(true);
    return records.isEmpty() ? nullptr : records.first();
}

} // namespace

QVariant JavaScriptFixedRateSubtask::userID() const {
    ATaskRecord* record = firstRecord(object());
    return record ? record->userID() : QString();
}

void JavaScriptFixedRateSubtask::setUserID(const QVariant& userID) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    if (ATaskRecord* record = firstRecord(object()))
        record->setValue(QStringLiteral("userID"), isNull(userID) ? QString() : userID.toString());
}

QObject* JavaScriptFixedRateSubtask::group() const {
    auto* group = dynamic_cast<FixedRateTask*>(relatedObject(QStringLiteral("relatedTask")));
    return group ? new JavaScriptFixedRateTask(model(), group) : nullptr;
}

void JavaScriptFixedRateSubtask::setGroup(QObject* group) {
    assignParent(QStringLiteral("relatedTask"), FixedRateTask::entityName(), group,
                 &AccessRights::canAddSubtask);
}
