#include "app/Classes/scripting/objects/ScriptingCommands.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/scripting/intents/IntentHandler.h"
#include "app/Classes/scripting/objects/ScriptingObjects.h"
#include "app/Classes/scripting/objects/SelectedObject.h"
#include "app/Classes/shell/AppDelegate.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtDBus/QDBusObjectPath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
ObjectContext& viewContext(World& world) {
    return *world.model().coreDataCoordinator().context();
}

ATask* liveTask(World& world, const QString& identifier) {
    auto* task = fetch<ATask>(viewContext(world), identifier);
    return IntentHandler::isLive(task) ? task : nullptr;
}

std::optional<QDateTime> dateArgument(const QVariantMap& arguments, const QString& key) {
    if (arguments.value(key).typeId() != QMetaType::QString)
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(arguments.value(key).toString(), Qt::ISODate);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}
} // namespace

bool ScriptingCommands::startTrackerTask(World& world, const QString& taskID) {
    ATask* task = liveTask(world, taskID);
    // The tracker decides, as for a timer started in the window.
    if (!task)
        return false;
    world.timeTracker().start(task);
    return true;
}

bool ScriptingCommands::stopTrackerTask(World& world, const QString& taskID) {
    ATask* task = liveTask(world, taskID);
    if (!task)
        return false;
    world.timeTracker().stop(task, Clock::now());
    return true;
}

bool ScriptingCommands::getRecord(World& world, const QString& recordID) {
    m_lastFetchedRecordPath.clear();
    if (recordID.isEmpty())
        return true;
    auto* record = fetch<ATaskRecord>(viewContext(world), recordID);
    const std::optional<QString> path =
        IntentHandler::isLive(record) ? ScriptingObjects::recordPath(*record) : std::nullopt;
    if (!path)
        return false;
    m_lastFetchedRecordPath = *path;
    return true;
}

bool ScriptingCommands::getRecords(World& world, const QVariantMap& arguments) {
    const std::optional<QDateTime> from = dateArgument(arguments, u"startDate"_s);
    const std::optional<QDateTime> to = dateArgument(arguments, u"endDate"_s);
    if (!from || !to)
        return false;
    DataModel::RecordQuery query;
    query.from = *from;
    query.to = *to;
    ObjectContext& context = viewContext(world);
    bool unknown = false;
    const auto addParent = [&](const QString& key, AData* found) {
        if (!arguments.contains(key))
            return;
        if (IntentHandler::isLive(found))
            query.parents.append(found);
        else
            unknown = true;
    };
    const auto text = [&](const QString& key) { return arguments.value(key).toString(); };
    addParent(u"categoryID"_s, fetch<ProjectCategory>(context, text(u"categoryID"_s)));
    addParent(u"projectID"_s, fetch<Project>(context, text(u"projectID"_s)));
    addParent(u"taskID"_s, fetch<ATask>(context, text(u"taskID"_s)));
    if (arguments.contains(u"userEmail"_s)) {
        const QList<TeamMember> members = world.membersModel().members();
        const auto member = std::find_if(members.begin(), members.end(), [&](const TeamMember& m) {
            return m.email() == text(u"userEmail"_s);
        });
        if (member == members.end())
            unknown = true;
        else
            query.userID = member->isMe() ? ATaskRecord::localUserID() : member->id();
    }
    const QString type = text(u"type"_s);
    query.type = type == u"timed"_s     ? TaskType::timed
                 : type == u"mileage"_s ? TaskType::mileage
                 : type == u"fixed"_s   ? TaskType::fixedRate
                                        : TaskType::all;
    if (arguments.value(u"onlyBillable"_s).toBool())
        query.billable = true;
    m_fetchedRecordIDs.clear();
    // A filter that names nothing must not widen to every record.
    if (unknown)
        return true;
    for (const ATaskRecord* record : world.model().records(query))
        m_fetchedRecordIDs.append(record->uniqueID());
    return true;
}

std::optional<QVariant> ScriptingCommands::property(World& world, const QString& key) const {
    if (key == u"lastFetchedTaskRecord"_s)
        return QVariant::fromValue(
            QDBusObjectPath(m_lastFetchedRecordPath.isEmpty() ? u"/"_s : m_lastFetchedRecordPath));
    if (key == u"fetchedTaskRecordIDs"_s)
        return m_fetchedRecordIDs;
    if (key == u"selectedObjectURL"_s || key == u"selectedObjectName"_s) {
        const AppDelegate* delegate = AppDelegate::current();
        const std::optional<SelectedObject> selected =
            delegate ? SelectedObject::in(*delegate) : std::nullopt;
        if (!selected)
            return QString();
        return key == u"selectedObjectURL"_s ? selected->url : selected->name;
    }
    if (key == u"trackedRecordIDs"_s || key == u"trackedTaskIDs"_s) {
        QStringList identifiers;
        for (const ATaskRecord* record : world.model().runningRecords(TaskType::all))
            identifiers.append(key == u"trackedRecordIDs"_s ? record->uniqueID()
                                                            : record->relatedTask()->uniqueID());
        return identifiers;
    }
    return std::nullopt;
}

QVariantMap ScriptingCommands::properties(World& world) const {
    QVariantMap values;
    for (const QString& key : {u"lastFetchedTaskRecord"_s, u"fetchedTaskRecordIDs"_s, u"trackedTaskIDs"_s,
                               u"trackedRecordIDs"_s, u"selectedObjectURL"_s, u"selectedObjectName"_s})
        values.insert(key, *property(world, key));
    return values;
}

QString ScriptingCommands::setProperty(World& world, const QString& key, const QVariant& value) {
    if (key == u"lastFetchedTaskRecord"_s) {
        if (value.userType() != qMetaTypeId<QDBusObjectPath>())
            return u"Property \"%1\" takes an object path."_s.arg(key);
        const QString path = value.value<QDBusObjectPath>().path();
        if (path == u"/"_s) {
            m_lastFetchedRecordPath.clear();
            return {};
        }
        const std::optional<ScriptObject> object = ScriptingObjects(world).resolve(path);
        if (!object || object->kind != ScriptClass::record)
            return u"No record at \"%1\"."_s.arg(path);
        m_lastFetchedRecordPath = path;
        return {};
    }
    if (key == u"fetchedTaskRecordIDs"_s) {
        if (value.typeId() != QMetaType::QStringList)
            return u"Property \"%1\" takes a list of texts."_s.arg(key);
        m_fetchedRecordIDs = value.toStringList();
        return {};
    }
    if (!property(world, key))
        return u"Unknown property \"%1\"."_s.arg(key);
    return u"Property \"%1\" is read-only."_s.arg(key);
}
