#include "app/Classes/scripting/objects/ScriptingObjects.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/FieldBounds.h"
#include "app/Classes/scripting/intents/IntentHandler.h"
#include "app/Classes/scripting/intents/SiriObjects.h"
#include "app/Classes/scripting/objects/ScriptingPath.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Longer texts are refused rather than stored: no name or note needs more.
constexpr qsizetype maximumTextLength = 64 * 1024;

QString keyOf(ScriptClass kind) {
    switch (kind) {
    case ScriptClass::category:
        return u"categories"_s;
    case ScriptClass::project:
        return u"projects"_s;
    case ScriptClass::task:
        return u"tasks"_s;
    case ScriptClass::subtask:
        return u"subtasks"_s;
    case ScriptClass::record:
        return u"taskRecords"_s;
    case ScriptClass::application:
        break;
    }
    return {};
}

QString idOf(const ManagedObject* object) {
    return object ? object->value(u"uniqueID"_s).toString() : QString();
}

// The element of `container` that `entity` is, named by its path below the container.
ScriptObject child(const ScriptObject& container, ScriptClass kind, ManagedObject* entity) {
    return {kind, entity, container.path + u'/' + keyOf(kind) + u'/' + ScriptingPath::escape(idOf(entity))};
}

QString dateText(const QVariant& value) {
    return value.isValid() && !value.isNull() ? SiriObjects::date(value.toDateTime()) : QString();
}

QVariant dateValue(const QVariant& text) {
    const QString string = text.toString();
    return string.isEmpty() ? QVariant() : QVariant(QDateTime::fromString(string, Qt::ISODate));
}

std::optional<QDateTime> optionalDate(const QVariant& text) {
    const QVariant date = dateValue(text);
    return date.isValid() ? std::optional<QDateTime>(date.toDateTime()) : std::nullopt;
}

QString taskType(const ATask* task) {
    if (dynamic_cast<const TimedTask*>(task))
        return u"timed"_s;
    if (dynamic_cast<const MileageTask*>(task))
        return u"mileage"_s;
    if (dynamic_cast<const FixedRateTask*>(task))
        return u"fixed"_s;
    return {};
}

// The task whose project and category a task or sub-task reports: a sub-task's parent, for
// fixed-rate items as for timed sub-tasks, since neither has a project of its own.
const ATask* topTask(const ATask* task) {
    return task->relatedTask() ? task->relatedTask() : task;
}

const Project* projectOf(const ATask* task) {
    const ATask* top = task ? topTask(task) : nullptr;
    return top ? top->relatedProject() : nullptr;
}

const ProjectCategory* categoryOf(const Project* project) {
    return project ? project->relatedCategory() : nullptr;
}

// The kind of task, or of a record's task, that has the value a property writes; empty for
// a property of every kind.
QString kindOfProperty(const QString& key) {
    if (key == u"timedHourlyRate"_s || key == u"timedPlannedDuration"_s || key == u"timedRoundingMethod"_s ||
        key == u"timedRoundingMinutes"_s)
        return u"timed"_s;
    if (key == u"mileageKilometerRate"_s || key == u"mileageTraveledDistance"_s)
        return u"mileage"_s;
    if (key == u"fixedRate"_s || key == u"fixedQuantity"_s)
        return u"fixed"_s;
    return {};
}

// Empty when an object of `kind` (a task type) has the property, else why not.
QString kindError(const QString& kind, const QString& key) {
    const QString needed = kindOfProperty(key);
    if (needed.isEmpty() || needed == kind)
        return {};
    return u"Property \"%1\" belongs to %2 tasks and their records."_s.arg(key, needed);
}

// The stored attribute a number property writes.
QString numberAttribute(const QString& key) {
    static const QHash<QString, QString> attributes{
        {u"timedHourlyRate"_s, u"hourlyRate"_s},
        {u"timedPlannedDuration"_s, u"plannedDuration"_s},
        {u"timedRoundingMethod"_s, u"roundingMethod"_s},
        {u"timedRoundingMinutes"_s, u"roundingMinutes"_s},
        {u"mileageKilometerRate"_s, u"kilometerRate"_s},
        {u"fixedQuantity"_s, u"quantity"_s},
        {u"mileageTraveledDistance"_s, u"traveledDistance"_s},
    };
    return attributes.value(key, key);
}

bool isTextKey(const QString& signature) {
    return signature == u"s"_s;
}
} // namespace

ScriptingObjects::ScriptingObjects(World& world) : m_world(world) {}

std::optional<QString> ScriptingObjects::recordPath(const ATaskRecord& record) {
    const ATask* task = record.relatedTask();
    const Project* project = projectOf(task);
    if (!project)
        return std::nullopt;
    const ATask* top = topTask(task);
    QString path = rootPath() + u"/projects/"_s + ScriptingPath::escape(project->uniqueID()) + u"/tasks/"_s +
                   ScriptingPath::escape(top->uniqueID());
    if (top != task)
        path += u"/subtasks/"_s + ScriptingPath::escape(task->uniqueID());
    return path + u"/taskRecords/"_s + ScriptingPath::escape(record.uniqueID());
}

QString ScriptingObjects::interfaceName(ScriptClass kind) {
    switch (kind) {
    case ScriptClass::application:
        return u"example.velt.Velt3.Scripting.Application"_s;
    case ScriptClass::category:
        return u"example.velt.Velt3.Scripting.Category"_s;
    case ScriptClass::project:
        return u"example.velt.Velt3.Scripting.Project"_s;
    case ScriptClass::task:
        return u"example.velt.Velt3.Scripting.Task"_s;
    case ScriptClass::subtask:
        return u"example.velt.Velt3.Scripting.Subtask"_s;
    case ScriptClass::record:
        return u"example.velt.Velt3.Scripting.Record"_s;
    }
    return {};
}

QStringList ScriptingObjects::elementKeys(ScriptClass kind) {
    switch (kind) {
    case ScriptClass::application:
        return {u"categories"_s, u"projects"_s};
    case ScriptClass::project:
        return {u"tasks"_s};
    case ScriptClass::task:
        return {u"subtasks"_s, u"taskRecords"_s};
    case ScriptClass::subtask:
        return {u"taskRecords"_s};
    case ScriptClass::category:
    case ScriptClass::record:
        break;
    }
    return {};
}

QList<ScriptingObjects::Property> ScriptingObjects::propertyList(ScriptClass kind) {
    switch (kind) {
    case ScriptClass::application:
        return {};
    case ScriptClass::category:
        return {{u"uniqueID"_s, u"s"_s, false}, {u"name"_s, u"s"_s, true}};
    case ScriptClass::project:
        return {{u"uniqueID"_s, u"s"_s, false},         {u"name"_s, u"s"_s, true},
                {u"plannedBudget"_s, u"d"_s, true},     {u"plannedDuration"_s, u"d"_s, true},
                {u"defaultHourlyRate"_s, u"d"_s, true}, {u"roundingMethod"_s, u"d"_s, true},
                {u"roundingMinutes"_s, u"d"_s, true},   {u"completedDate"_s, u"s"_s, true},
                {u"completed"_s, u"b"_s, true},         {u"dueDate"_s, u"s"_s, true},
                {u"categoryID"_s, u"s"_s, true}};
    case ScriptClass::task:
        return {{u"uniqueID"_s, u"s"_s, false},
                {u"name"_s, u"s"_s, true},
                {u"taskType"_s, u"s"_s, false},
                {u"completedDate"_s, u"s"_s, true},
                {u"completed"_s, u"b"_s, true},
                {u"startDate"_s, u"s"_s, true},
                {u"dueDate"_s, u"s"_s, true},
                {u"timedHourlyRate"_s, u"d"_s, true},
                {u"timedPlannedDuration"_s, u"d"_s, true},
                {u"timedRoundingMethod"_s, u"i"_s, true},
                {u"timedRoundingMinutes"_s, u"i"_s, true},
                {u"mileageKilometerRate"_s, u"d"_s, true},
                {u"fixedRate"_s, u"d"_s, true},
                {u"fixedQuantity"_s, u"d"_s, true},
                {u"relatedTaskID"_s, u"s"_s, false},
                {u"relatedProjectID"_s, u"s"_s, false},
                {u"relatedCategoryID"_s, u"s"_s, false}};
    case ScriptClass::subtask:
        return {{u"uniqueID"_s, u"s"_s, false},
                {u"name"_s, u"s"_s, true},
                {u"completedDate"_s, u"s"_s, true},
                {u"startDate"_s, u"s"_s, true},
                {u"dueDate"_s, u"s"_s, true},
                {u"completed"_s, u"b"_s, true},
                {u"timedPlannedDuration"_s, u"d"_s, true},
                {u"relatedTaskID"_s, u"s"_s, false},
                {u"relatedProjectID"_s, u"s"_s, false},
                {u"relatedCategoryID"_s, u"s"_s, false}};
    case ScriptClass::record:
        return {{u"uniqueID"_s, u"s"_s, false},
                {u"recordType"_s, u"s"_s, true},
                {u"billed"_s, u"b"_s, true},
                {u"paid"_s, u"b"_s, true},
                {u"note"_s, u"s"_s, true},
                {u"timeStart"_s, u"s"_s, true},
                {u"timeEnd"_s, u"s"_s, true},
                {u"costs"_s, u"d"_s, false},
                {u"timedDuration"_s, u"d"_s, false},
                {u"mileageTraveledDuration"_s, u"d"_s, false},
                {u"mileageTraveledDistance"_s, u"d"_s, true},
                {u"relatedSubTaskID"_s, u"s"_s, false},
                {u"relatedTaskID"_s, u"s"_s, false},
                {u"relatedProjectID"_s, u"s"_s, false},
                {u"relatedCategoryID"_s, u"s"_s, false},
                {u"userEmail"_s, u"s"_s, false}};
    }
    return {};
}

std::optional<ScriptObject> ScriptingObjects::resolve(const QString& path) const {
    if (path == rootPath())
        return ScriptObject{ScriptClass::application, nullptr, path};
    if (!path.startsWith(rootPath() + u'/'))
        return std::nullopt;
    const QStringList parts = path.mid(rootPath().size() + 1).split(u'/');
    if (parts.size() % 2 != 0)
        return std::nullopt;
    ScriptObject current{ScriptClass::application, nullptr, rootPath()};
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const std::optional<QString> identifier = ScriptingPath::unescape(parts[i + 1]);
        if (!identifier || !elementKeys(current.kind).contains(parts[i]))
            return std::nullopt;
        // The element lists decide what a path names, as for any other reader.
        std::optional<ScriptObject> found;
        forEachElement(current, parts[i], [&](ScriptClass kind, ManagedObject* entity) {
            if (idOf(entity) != *identifier)
                return true;
            found = child(current, kind, entity);
            return false;
        });
        if (!found)
            return std::nullopt;
        current = *found;
    }
    return current;
}

QList<ScriptObject> ScriptingObjects::elements(const ScriptObject& container, const QString& key) const {
    QList<ScriptObject> list;
    forEachElement(container, key, [&](ScriptClass kind, ManagedObject* entity) {
        list.append(child(container, kind, entity));
        return true;
    });
    return list;
}

void ScriptingObjects::forEachElement(const ScriptObject& container, const QString& key,
                                      const std::function<bool(ScriptClass, ManagedObject*)>& visit) const {
    const auto each = [&](ScriptClass kind, const auto& entities, const auto& shown) {
        for (auto* entity : entities) {
            if (shown(entity) && !visit(kind, entity))
                return;
        }
    };
    const auto all = [](auto*) { return true; };
    DataModel& model = m_world.model();
    const DataFilter neutral;
    if (container.kind == ScriptClass::application && key == u"categories"_s) {
        each(ScriptClass::category, model.categories(neutral), all);
    } else if (container.kind == ScriptClass::application && key == u"projects"_s) {
        each(ScriptClass::project, model.projects(neutral, false), all);
    } else if (container.kind == ScriptClass::project && key == u"tasks"_s) {
        each(ScriptClass::task, static_cast<Project*>(container.entity)->sortedTasks(neutral),
             [](ATask* task) { return IntentHandler::isLive(task); });
    } else if (container.kind == ScriptClass::task && key == u"subtasks"_s) {
        // The sub-tasks of a timed task and the items of a fixed-rate task.
        each(ScriptClass::subtask, static_cast<ATask*>(container.entity)->sortedSubtasks(neutral),
             [](ATask* subtask) { return IntentHandler::isLive(subtask); });
    } else if ((container.kind == ScriptClass::task || container.kind == ScriptClass::subtask) &&
               key == u"taskRecords"_s) {
        each(ScriptClass::record, static_cast<ATask*>(container.entity)->sortedRecords(true),
             [](ATaskRecord* record) { return !record->isDeleted(); });
    }
}

std::optional<QVariant> ScriptingObjects::property(const ScriptObject& object, const QString& key) const {
    const QList<Property> known = propertyList(object.kind);
    if (std::none_of(known.begin(), known.end(), [&](const Property& p) { return p.key == key; }))
        return std::nullopt;
    const ManagedObject* entity = object.entity;
    if (key == u"uniqueID"_s)
        return idOf(entity);
    if (object.kind == ScriptClass::category || object.kind == ScriptClass::project) {
        if (key == u"name"_s)
            return entity->value(key).toString();
        if (key == u"categoryID"_s)
            return idOf(static_cast<const Project*>(entity)->relatedCategory());
        if (key == u"roundingMethod"_s)
            return entity->value(key).isNull() ? 0.0 : entity->value(key).toDouble();
        if (key == u"roundingMinutes"_s)
            return entity->value(key).isNull() ? 1.0 : entity->value(key).toDouble();
    }
    if (object.kind == ScriptClass::task || object.kind == ScriptClass::subtask) {
        const auto* task = static_cast<const ATask*>(entity);
        const bool timed = dynamic_cast<const TimedTask*>(task);
        const bool mileage = dynamic_cast<const MileageTask*>(task);
        const bool fixed = dynamic_cast<const FixedRateTask*>(task);
        if (key == u"taskType"_s)
            return taskType(task);
        if (key == u"relatedTaskID"_s)
            return idOf(task->relatedTask());
        if (key == u"relatedProjectID"_s)
            return idOf(projectOf(task));
        if (key == u"relatedCategoryID"_s)
            return idOf(categoryOf(projectOf(task)));
        if (key == u"timedHourlyRate"_s)
            return timed ? task->value(u"hourlyRate"_s).toDouble() : 0.0;
        if (key == u"timedPlannedDuration"_s)
            return timed ? task->value(u"plannedDuration"_s).toDouble() : 0.0;
        if (key == u"timedRoundingMethod"_s)
            return timed ? task->value(u"roundingMethod"_s).toInt() : 1;
        if (key == u"timedRoundingMinutes"_s)
            return timed ? task->value(u"roundingMinutes"_s).toInt() : 1;
        if (key == u"mileageKilometerRate"_s)
            return mileage ? task->value(u"kilometerRate"_s).toDouble() : 0.0;
        if (key == u"fixedRate"_s)
            return fixed ? task->value(u"fixedRate"_s).toDouble() : 0.0;
        if (key == u"fixedQuantity"_s)
            return fixed ? task->value(u"quantity"_s).toDouble() : 0.0;
        if (key == u"name"_s)
            return task->value(key).toString();
    }
    if (object.kind == ScriptClass::record) {
        const auto* record = static_cast<const ATaskRecord*>(entity);
        const ATask* task = record->relatedTask();
        const qint64 state = record->billingState().value_or(0);
        if (key == u"recordType"_s)
            return dynamic_cast<const FixedRateTaskRecord*>(record) ? u"fixed"_s
                   : dynamic_cast<const MileageTaskRecord*>(record) ? u"mileage"_s
                   : dynamic_cast<const TimedTaskRecord*>(record)   ? u"timed"_s
                                                                    : QString();
        if (key == u"billed"_s)
            return state == 1;
        if (key == u"paid"_s)
            return state == 2;
        if (key == u"note"_s)
            return record->value(key).toString();
        if (key == u"timeEnd"_s)
            return SiriObjects::date(record->effectiveTimeEnd());
        if (key == u"costs"_s)
            return record->revenue();
        if (key == u"timedDuration"_s)
            return dynamic_cast<const TimedTaskRecord*>(record) ? record->roundedDuration() : 0.0;
        if (key == u"mileageTraveledDuration"_s)
            return dynamic_cast<const MileageTaskRecord*>(record) ? record->roundedDuration() : 0.0;
        if (key == u"mileageTraveledDistance"_s)
            return dynamic_cast<const MileageTaskRecord*>(record)
                       ? record->value(u"traveledDistance"_s).toDouble()
                       : 0.0;
        if (key == u"relatedSubTaskID"_s)
            return task && task->relatedTask() ? idOf(task) : QString();
        if (key == u"relatedTaskID"_s)
            return idOf(task ? topTask(task) : nullptr);
        if (key == u"relatedProjectID"_s)
            return idOf(projectOf(task));
        if (key == u"relatedCategoryID"_s)
            return idOf(categoryOf(projectOf(task)));
        if (key == u"userEmail"_s) {
            const QString user = record->userID();
            if (user.isEmpty())
                return QString();
            for (const TeamMember& member : m_world.membersModel().members())
                if ((member.isMe() ? ATaskRecord::localUserID() : member.id()) == user)
                    return member.email();
            return QString();
        }
    }
    if (key == u"completed"_s)
        return !entity->value(u"completedDate"_s).isNull();
    const QVariant value = entity->value(key);
    const QList<Property> list = propertyList(object.kind);
    const auto spec = std::find_if(list.begin(), list.end(), [&](const Property& p) { return p.key == key; });
    if (spec->signature == u"d"_s)
        return value.toDouble();
    return dateText(value);
}

QVariantMap ScriptingObjects::properties(const ScriptObject& object) const {
    QVariantMap values;
    for (const Property& spec : propertyList(object.kind))
        values.insert(spec.key, *property(object, spec.key));
    return values;
}

QString ScriptingObjects::checkValue(ScriptClass kind, const QString& key, const QVariant& value) const {
    const QList<Property> list = propertyList(kind);
    const auto spec = std::find_if(list.begin(), list.end(), [&](const Property& p) { return p.key == key; });
    if (spec == list.end())
        return u"Unknown property \"%1\"."_s.arg(key);
    if (!spec->writable)
        return u"Property \"%1\" is read-only."_s.arg(key);
    const int type = value.typeId();
    if (spec->signature == u"b"_s && type != QMetaType::Bool)
        return u"Property \"%1\" takes a boolean."_s.arg(key);
    if (spec->signature == u"i"_s && type != QMetaType::Int)
        return u"Property \"%1\" takes an integer."_s.arg(key);
    if (spec->signature == u"d"_s) {
        if (type != QMetaType::Double && type != QMetaType::Int)
            return u"Property \"%1\" takes a number."_s.arg(key);
        if (!std::isfinite(value.toDouble()))
            return u"Property \"%1\" takes a finite number."_s.arg(key);
    }
    if (spec->signature == u"d"_s || spec->signature == u"i"_s) {
        if (const QString error = FieldBounds::check(numberAttribute(key), value.toDouble(), key);
            !error.isEmpty())
            return error;
    }
    if (isTextKey(spec->signature)) {
        if (type != QMetaType::QString)
            return u"Property \"%1\" takes a text."_s.arg(key);
        if (value.toString().size() > maximumTextLength)
            return u"The text for \"%1\" is too long."_s.arg(key);
        const bool date = key.endsWith(u"Date"_s) || key == u"timeStart"_s || key == u"timeEnd"_s;
        if (date && !value.toString().isEmpty() &&
            !QDateTime::fromString(value.toString(), Qt::ISODate).isValid())
            return u"Property \"%1\" takes an ISO 8601 date or empty text."_s.arg(key);
    }
    return {};
}

void ScriptingObjects::write(const ScriptObject& object, const QString& key, const QVariant& value) {
    ManagedObject* entity = object.entity;
    if (key == u"completed"_s) {
        entity->setValue(u"completedDate"_s, value.toBool() ? QVariant(Clock::now()) : QVariant());
        return;
    }
    if (key.endsWith(u"Date"_s)) {
        entity->setValue(key, dateValue(value));
        return;
    }
    if (object.kind == ScriptClass::category || object.kind == ScriptClass::project) {
        if (key == u"categoryID"_s) {
            // An identifier that names no category takes the project out of its category.
            ObjectContext& context = *m_world.model().coreDataCoordinator().context();
            auto* category = fetch<ProjectCategory>(context, value.toString());
            entity->setToOne(u"relatedCategory"_s, IntentHandler::isLive(category) ? category : nullptr);
            return;
        }
        // Rounding is stored in whole numbers, though the bus hands it over as a double.
        const std::optional<FieldBounds::Bound> bound = FieldBounds::of(key);
        entity->setValue(key, bound && bound->whole ? QVariant(qint64(value.toDouble())) : value);
        return;
    }
    if (object.kind == ScriptClass::task || object.kind == ScriptClass::subtask) {
        const bool timed = dynamic_cast<TimedTask*>(entity);
        const bool mileage = dynamic_cast<MileageTask*>(entity);
        const bool fixed = dynamic_cast<FixedRateTask*>(entity);
        if (key == u"name"_s)
            entity->setValue(key, value.toString());
        else if (key == u"timedHourlyRate"_s && timed)
            entity->setValue(u"hourlyRate"_s, value.toDouble());
        else if (key == u"timedPlannedDuration"_s && timed)
            entity->setValue(u"plannedDuration"_s, value.toDouble());
        else if (key == u"timedRoundingMethod"_s && timed)
            entity->setValue(u"roundingMethod"_s, value.toInt());
        else if (key == u"timedRoundingMinutes"_s && timed)
            entity->setValue(u"roundingMinutes"_s, value.toInt());
        else if (key == u"mileageKilometerRate"_s && mileage)
            entity->setValue(u"kilometerRate"_s, value.toDouble());
        else if (key == u"fixedRate"_s && fixed)
            entity->setValue(u"fixedRate"_s, value.toDouble());
        else if (key == u"fixedQuantity"_s && fixed)
            entity->setValue(u"quantity"_s, value.toDouble());
        return;
    }
    // A record's kind is its own: a kind written to it is taken and changes nothing.
    auto* record = static_cast<ATaskRecord*>(entity);
    const qint64 state = record->billingState().value_or(0);
    if (key == u"billed"_s)
        record->setValue(u"billingState"_s, !value.toBool() ? 0 : state == 2 ? 2 : 1);
    else if (key == u"paid"_s)
        record->setValue(u"billingState"_s, value.toBool() ? 2 : state == 1 ? 1 : 0);
    else if (key == u"note"_s)
        record->setValue(key, value.toString());
    else if (key == u"timeEnd"_s || (key == u"timeStart"_s && !value.toString().isEmpty()))
        record->setValue(key, dateValue(value));
    else if (key == u"mileageTraveledDistance"_s && dynamic_cast<MileageTaskRecord*>(record))
        record->setValue(u"traveledDistance"_s, value.toDouble());
}

void ScriptingObjects::changed() {
    m_world.model().coreDataCoordinator().save(1.0);
}

ScriptResult ScriptingObjects::setProperty(const ScriptObject& object, const QString& key,
                                           const QVariant& value) {
    if (object.kind == ScriptClass::application)
        return ScriptResult::failure(u"Unknown property \"%1\"."_s.arg(key));
    if (const QString error = checkValue(object.kind, key, value); !error.isEmpty())
        return ScriptResult::failure(error);
    const auto* record = dynamic_cast<const ATaskRecord*>(object.entity);
    const ATask* task = record ? record->relatedTask() : dynamic_cast<const ATask*>(object.entity);
    if (const QString error = kindError(task ? taskType(task) : QString(), key); !error.isEmpty())
        return ScriptResult::failure(error);
    if (record && (key == u"timeStart"_s || key == u"timeEnd"_s)) {
        const std::optional<QDateTime> date = optionalDate(value);
        // An empty start leaves the record's start as it is.
        const QString error =
            IntentHandler::recordTimesError(key == u"timeStart"_s && date ? date : record->timeStart(),
                                            key == u"timeEnd"_s ? date : record->timeEnd());
        if (!error.isEmpty())
            return ScriptResult::failure(error);
    }
    // The window's rules: completing and reopening have their own, as a completed object can
    // no longer be edited but can be reopened.
    const bool completion = key == u"completed"_s || key == u"completedDate"_s;
    if (!(completion ? AccessRights::canChangeCompletion(object.entity)
                     : AccessRights::canEdit(object.entity)))
        return ScriptResult::failure(u"You may not change this object."_s);
    const bool ended = record && record->timeEnd();
    write(object, key, value);
    // The window, the menu bar and the tracker follow the change, as after any other edit: a
    // completed task's or an ended record's timer stops ticking.
    DataModel& model = m_world.model();
    if (record) {
        model.performAction(DataModel::Event::taskRecordChanged, QVariant::fromValue(object.entity));
        // A record whose end was cleared runs again, as a timer started in the window; a
        // running record given an end stops as one stopped there.
        if (ended && !record->timeEnd())
            m_world.timeTracker().run(static_cast<ATaskRecord*>(object.entity));
        else if (!ended && record->timeEnd())
            m_world.timeTracker().ended(static_cast<ATaskRecord*>(object.entity));
    } else {
        model.performAction(DataModel::Event::projectsTasksChanged, QVariant::fromValue(object.entity));
    }
    changed();
    return {{}, object};
}

ScriptResult ScriptingObjects::make(const ScriptObject& container, const QString& key,
                                    const QVariantMap& properties) {
    if (!elementKeys(container.kind).contains(key))
        return ScriptResult::failure(u"Nothing can be made under \"%1\" here."_s.arg(key));
    const ScriptClass kind = key == u"categories"_s ? ScriptClass::category
                             : key == u"projects"_s ? ScriptClass::project
                             : key == u"tasks"_s    ? ScriptClass::task
                             : key == u"subtasks"_s ? ScriptClass::subtask
                                                    : ScriptClass::record;
    QVariantMap values = properties;
    const QString type = values.take(u"taskType"_s).toString();
    if (kind == ScriptClass::task && type != u"timed"_s && type != u"mileage"_s && type != u"fixed"_s)
        return ScriptResult::failure(
            u"A task needs a \"taskType\" of \"timed\", \"mileage\" or \"fixed\"."_s);
    if (kind != ScriptClass::task && !type.isEmpty())
        return ScriptResult::failure(u"Unknown property \"taskType\"."_s);
    // The made object's kind of task: the one asked for, a timed task's for its sub-tasks, the
    // container's for records.
    const QString madeType = kind == ScriptClass::task      ? type
                             : kind == ScriptClass::subtask ? u"timed"_s
                             : kind == ScriptClass::record
                                 ? taskType(static_cast<const ATask*>(container.entity))
                                 : QString();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (const QString error = checkValue(kind, it.key(), it.value()); !error.isEmpty())
            return ScriptResult::failure(error);
        if (const QString error = kindError(madeType, it.key()); !error.isEmpty())
            return ScriptResult::failure(error);
    }
    // A record may be made on any task, as in the window's record forms.
    const bool allowed = kind == ScriptClass::task      ? AccessRights::canEdit(container.entity)
                         : kind == ScriptClass::subtask ? AccessRights::canAddSubtask(container.entity)
                                                        : true;
    if (!allowed)
        return ScriptResult::failure(u"You may not change this object."_s);

    DataModel& model = m_world.model();
    ManagedObject* made = nullptr;
    const QString name = values.value(u"name"_s).toString();
    if (kind == ScriptClass::category) {
        made = model.createCategory(name, SourceType::local);
    } else if (kind == ScriptClass::project) {
        made = model.createProject(SourceType::local);
    } else if (kind == ScriptClass::task) {
        const TaskType taskType = type == u"timed"_s     ? TaskType::timed
                                  : type == u"mileage"_s ? TaskType::mileage
                                                         : TaskType::fixedRate;
        made = model.createTask(static_cast<Project*>(container.entity), taskType);
    } else if (kind == ScriptClass::subtask) {
        auto* timed = dynamic_cast<TimedTask*>(container.entity);
        if (!timed)
            return ScriptResult::failure(u"Only timed tasks take sub-tasks."_s);
        made = model.createTimedSubTask(timed, name);
    } else {
        auto* task = static_cast<ATask*>(container.entity);
        // The tracker never records on a task that has sub-tasks.
        if (task->hasSubtasks())
            return ScriptResult::failure(u"Records go to the task's sub-tasks."_s);
        // Without a start given the record starts now, as a timer would: no record is kept
        // without one.
        const QDateTime start = optionalDate(values.take(u"timeStart"_s)).value_or(Clock::now());
        if (const QString error =
                IntentHandler::recordTimesError(start, optionalDate(values.value(u"timeEnd"_s)));
            !error.isEmpty())
            return ScriptResult::failure(error);
        if (auto* timed = dynamic_cast<TimedTask*>(task))
            made = model.createTimedTaskRecord(timed);
        else if (auto* mileage = dynamic_cast<MileageTask*>(task))
            made = model.createMileageTaskRecord(mileage);
        else
            return ScriptResult::failure(u"Records cannot be made on fixed-rate tasks."_s);
        made->setValue(u"timeStart"_s, start);
        // Without an end given the record has none.
        values.insert(u"timeEnd"_s, values.value(u"timeEnd"_s, QString()));
    }
    const ScriptObject object{kind, made,
                              container.path + u'/' + key + u'/' + ScriptingPath::escape(idOf(made))};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        write(object, it.key(), it.value());
    // A new project looks like its category's, as one added in the window does.
    if (const ProjectCategory* category =
            kind == ScriptClass::project ? categoryOf(static_cast<Project*>(made)) : nullptr)
        made->setValue(u"color"_s, category->value(u"color"_s));
    // A record made without an end runs, as a timer started in the window.
    if (kind == ScriptClass::record)
        m_world.timeTracker().run(static_cast<ATaskRecord*>(made));
    model.performAction(DataModel::Event::projectsTasksChanged);
    changed();
    return {{}, object};
}

ScriptResult ScriptingObjects::remove(const ScriptObject& container, const QString& key, int index) {
    if (!elementKeys(container.kind).contains(key))
        return ScriptResult::failure(u"No elements \"%1\" here."_s.arg(key));
    const QList<ScriptObject> list = elements(container, key);
    if (index < 0 || index >= list.size())
        return ScriptResult::failure(u"No element at index %1 of %2."_s.arg(index).arg(list.size()));
    const ScriptObject object = list[index];
    if (!AccessRights::canDelete(object.entity))
        return ScriptResult::failure(u"You may not change this object."_s);
    DataModel& model = m_world.model();
    if (auto* record = dynamic_cast<ATaskRecord*>(object.entity)) {
        if (dynamic_cast<FixedRateTaskRecord*>(record))
            model.deleteObjects({record->relatedTask()}, false);
        else
            model.deleteRecords({record}, false);
    } else {
        model.deleteObjects({object.entity}, false);
    }
    model.performAction(DataModel::Event::projectsTasksChanged);
    return {{}, object};
}
