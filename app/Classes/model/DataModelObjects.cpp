// Creating, moving and deleting objects through the data model.

#include "app/Classes/model/DataModel.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Logger.h"

#include <cstdlib>
#include <iterator>

namespace {

constexpr double kShortSaveDelay = 1.0;
constexpr double kOutlineSaveDelay = 5.0;

// The palette entry within 10 of the stored value, if any.
std::optional<qsizetype> paletteIndex(qint64 color) {
    for (qsizetype i = 0; i < qsizetype(std::size(kPaletteColors)); ++i) {
        if (std::abs(qint64(kPaletteColors[i]) - color) < 10)
            return i;
    }
    return std::nullopt;
}

template <class T> T* insertInto(ObjectContext* context) {
    return context ? createNewEntity<T>(*context) : nullptr;
}

// A record of the task's source on the task, stamped now and filled by `fill` before it
// joins the task: the task hears of it once, complete.
template <class T> T* insertRecord(ObjectContext* context, ATask* task, const DataModel::RecordFill& fill) {
    auto* record = insertInto<T>(context);
    if (!record)
        return nullptr;
    record->fillQuietly([&] {
        record->setValue(QStringLiteral("source"), task->value(QStringLiteral("source")));
        record->setValue(QStringLiteral("lastModified"), Clock::nowInUtc());
        if (fill)
            fill(record);
    });
    record->setToOne(QStringLiteral("relatedTask"), task);
    return record;
}

// The object as the context of the calling thread holds it.
ManagedObject* inContext(ObjectContext* context, ManagedObject* object) {
    if (!context || !object)
        return nullptr;
    return object->context() == context ? object : context->existingObject(object->objectID());
}

// A fixed-rate record is its item: the item goes with it unless it holds anything else
// (a group with items, or further records).
bool holdsOnly(ATask* task, ATaskRecord* record) {
    const QList<ManagedObject*> records = task->toMany(QStringLiteral("records"));
    return !task->hasSubtasks() && records.size() == 1 && records.first() == record;
}

// The project's own value of `key`; none without a project.
template <typename T> std::optional<T> ownValue(const Project* project, const char* key) {
    return project ? project->optionalValue<T>(QLatin1String(key)) : std::nullopt;
}

} // namespace

RGBColor DataModel::nextColor(bool forCategory) {
    ObjectContext* context = coreDataCoordinator().context();
    const QString entity = forCategory ? ProjectCategory::entityName() : Project::entityName();
    const QList<ManagedObject*> newest =
        context ? fetch(*context, entity, std::nullopt,
                        QList<SortDescriptor>{SortDescriptor(QStringLiteral("createdDate"), false)}, 1)
                : QList<ManagedObject*>();
    const QVariant color = newest.isEmpty() ? QVariant() : newest.first()->value(QStringLiteral("color"));
    const std::optional<qsizetype> index =
        color.isValid() && color.toLongLong() >= 0 ? paletteIndex(color.toLongLong()) : std::nullopt;
    const qsizetype next = index ? (*index + 1) % qsizetype(std::size(kPaletteColors)) : 0;
    return RGBColor::fromHex(kPaletteColors[next]);
}

ProjectCategory* DataModel::createCategory(const QString& name, SourceType source) {
    const RGBColor color = nextColor(true);
    auto* category = insertInto<ProjectCategory>(coreDataCoordinator().context());
    if (!category)
        return nullptr;
    category->setValue(QStringLiteral("name"), name);
    category->setValue(QStringLiteral("source"), int(source));
    category->setValue(QStringLiteral("color"), qint64(color.hexColor()));
    coreDataCoordinator().save(kShortSaveDelay);
    return category;
}

Project* DataModel::createProject(SourceType source) {
    const RGBColor color = nextColor(false);
    const QList<Project*> existing = projects(DataFilter::unfiltered(), false);
    auto* project = insertInto<Project>(coreDataCoordinator().context());
    if (!project)
        return nullptr;
    project->setValue(QStringLiteral("source"), int(source));
    project->setValue(QStringLiteral("color"), qint64(color.hexColor()));
    if (!existing.isEmpty())
        project->setValue(QStringLiteral("sortIndex"), existing.first()->sortIndex() - 1);
    return project;
}

DataModel::NewTimedTaskValues DataModel::newTimedTaskValues(const Project* project) const {
    // The device's defaults are read only where the project has no value.
    const LocalPreferences& defaults = localPreferences();
    NewTimedTaskValues values;
    if (const auto rate = ownValue<double>(project, "defaultHourlyRate"))
        values.hourlyRate = *rate;
    else
        values.hourlyRate = defaults.defaultHourlyRate();
    if (const auto minutes = ownValue<qint64>(project, "roundingMinutes"))
        values.roundingMinutes = *minutes;
    else
        values.roundingMinutes = defaults.defaultRoundingMinutes();
    if (const auto method = ownValue<qint64>(project, "roundingMethod"))
        values.roundingMethod = *method;
    else
        values.roundingMethod = qint64(defaults.defaultRoundingMethod());
    return values;
}

ATask* DataModel::createTask(Project* project, TaskType type) {
    const QList<ATask*> existing = project->sortedTasks(DataFilter::unfiltered());
    ObjectContext* context = coreDataCoordinator().context();
    ATask* task = nullptr;
    switch (type) {
    case TaskType::all:
    case TaskType::timed:
        task = insertInto<TimedTask>(context);
        break;
    case TaskType::mileage:
        task = insertInto<MileageTask>(context);
        break;
    case TaskType::fixedRate:
        task = insertInto<FixedRateTask>(context);
        break;
    }
    if (!task)
        return nullptr;
    if (!existing.isEmpty())
        task->setValue(QStringLiteral("sortIndex"), existing.first()->sortIndex() - 1);
    task->setValue(QStringLiteral("source"), project->value(QStringLiteral("source")));
    project->setOpen(true);
    task->setToOne(QStringLiteral("relatedProject"), project);
    // Joining the project passes on what it has; where it has nothing, the device's default.
    if (dynamic_cast<TimedTask*>(task)) {
        const NewTimedTaskValues values = newTimedTaskValues(project);
        task->setValue(QStringLiteral("hourlyRate"), values.hourlyRate);
        task->setValue(QStringLiteral("roundingMinutes"), values.roundingMinutes);
        task->setValue(QStringLiteral("roundingMethod"), values.roundingMethod);
        task->setValue(QStringLiteral("billable"), values.billable);
    }
    return task;
}

TimedSubTask* DataModel::createTimedSubTask(TimedTask* parent, const QString& name) {
    // A task with sub-tasks carries no timer of its own.
    parent->updatedCache();
    if (ATaskRecord* running = parent->cache().activeRecord) {
        running->setValue(QStringLiteral("timeEnd"), Clock::now());
        parent->updatedCache();
        ATaskRecord* stillRunning = parent->cache().activeRecord;
        performAction(Event::taskRecordChanged,
                      stillRunning ? QVariant::fromValue<ManagedObject*>(stillRunning) : QVariant());
    }
    auto* subtask = insertInto<TimedSubTask>(coreDataCoordinator().context());
    if (!subtask)
        return nullptr;
    subtask->setValue(QStringLiteral("name"), name);
    for (const char* key : {"hourlyRate", "roundingMinutes", "roundingMethod", "billable", "source"})
        subtask->setValue(QLatin1String(key), parent->value(QLatin1String(key)));
    subtask->setToOne(QStringLiteral("relatedTask"), parent);
    parent->setOpen(true);
    coreDataCoordinator().save(kShortSaveDelay);
    return subtask;
}

FixedRateSubTask* DataModel::createFixedRateSubTask(FixedRateTask* parent, const QString& name) {
    auto* item = insertInto<FixedRateSubTask>(coreDataCoordinator().context());
    if (!item)
        return nullptr;
    item->setValue(QStringLiteral("name"), name);
    item->setValue(QStringLiteral("source"), parent->value(QStringLiteral("source")));
    item->setToOne(QStringLiteral("relatedTask"), parent);
    createFixedRateTaskRecord(item);
    return item;
}

TimedTaskRecord* DataModel::createTimedTaskRecord(TimedTask* task, const RecordFill& fill) {
    auto* record =
        insertRecord<TimedTaskRecord>(coreDataCoordinator().context(), task, [&fill](ATaskRecord* made) {
            made->setValue(QStringLiteral("timeStart"), Clock::nowInUtc());
            if (fill)
                fill(made);
        });
    if (!record)
        return nullptr;
    task->invalidateCache();
    return record;
}

MileageTaskRecord* DataModel::createMileageTaskRecord(MileageTask* task, const RecordFill& fill) {
    auto* record = insertRecord<MileageTaskRecord>(coreDataCoordinator().context(), task, fill);
    if (record)
        task->invalidateCache();
    return record;
}

FixedRateTaskRecord* DataModel::createFixedRateTaskRecord(FixedRateTask* task) {
    return insertRecord<FixedRateTaskRecord>(coreDataCoordinator().context(), task, {});
}

ATaskRecord* DataModel::moveRecord(ATaskRecord* record, ATask* target) {
    const bool timed = dynamic_cast<TimedTaskRecord*>(record) && dynamic_cast<TimedTask*>(target);
    const bool mileage = dynamic_cast<MileageTaskRecord*>(record) && dynamic_cast<MileageTask*>(target);
    if ((!timed && !mileage) || record->relatedTask() == target)
        return record;
    if (ATask* old = record->relatedTask())
        old->invalidateCache();
    record->setToOne(QStringLiteral("relatedTask"), target);
    target->invalidateCache();
    record->setValue(QStringLiteral("lastModified"), Clock::now());

    if (record->hasSameSource(target))
        return record;
    const QVariant targetSource = target->value(QStringLiteral("source"));

    // Between local and team data the record becomes a new object of the target's side.
    ATaskRecord* replacement =
        timed ? static_cast<ATaskRecord*>(createTimedTaskRecord(static_cast<TimedTask*>(target)))
              : createMileageTaskRecord(static_cast<MileageTask*>(target));
    if (!replacement)
        return record;
    record->copyValues(replacement);
    replacement->setValue(QStringLiteral("source"), targetSource);
    replacement->setValue(QStringLiteral("uniqueID"), newUniqueIdentifier());
    if (targetSource.toLongLong() != int(SourceType::team))
        replacement->setValue(QStringLiteral("userID"), ATaskRecord::localUserID());
    deleteRecords({record}, false);
    return replacement;
}

void DataModel::deleteObjects(const QList<ManagedObject*>& objects, bool silent) {
    ObjectContext* context = coreDataCoordinator().context();
    for (ManagedObject* object : objects) {
        if (ManagedObject* own = inContext(context, object))
            context->deleteObject(own);
    }
    if (!silent)
        finishOutlineChange();
}

void DataModel::finishOutlineChange() {
    applySortOrder();
    performAction(Event::projectsTasksChanged);
    coreDataCoordinator().save(kOutlineSaveDelay);
}

void DataModel::deleteRecords(const QList<ATaskRecord*>& records, bool silent) {
    ObjectContext* context = coreDataCoordinator().context();
    for (ATaskRecord* record : records) {
        ATask* item = dynamic_cast<FixedRateTaskRecord*>(record) ? record->relatedTask() : nullptr;
        if (item && holdsOnly(item, record))
            deleteObjects({item}, false);
        else if (ManagedObject* own = inContext(context, record))
            context->deleteObject(own);
    }
    if (silent)
        return;
    coreDataCoordinator().save(kShortSaveDelay);
    performAction(Event::taskRecordChanged);
}

bool DataModel::deleteAllData() {
    removeAllUndoActions();
    bool deleted = true;
    if (ObjectContext* context = coreDataCoordinator().context()) {
        StoreError error;
        deleted = context->deleteAllObjects({AData::entityName(), ATaskRecord::entityName()}, &error);
        if (!deleted)
            LOG_TO_FILE(error.description());
    }
    removeAllUndoActions();
    performAction(Event::projectsTasksChanged);
    return deleted;
}

void DataModel::resetAllCaches() {
    ObjectContext* context = coreDataCoordinator().context();
    if (!context)
        return;
    for (AData* object : fetch<AData>(*context, std::nullopt, std::nullopt, std::nullopt))
        object->invalidateCache();
    for (ATaskRecord* record : fetch<ATaskRecord>(*context, std::nullopt, std::nullopt, std::nullopt))
        record->invalidateCache();
}
