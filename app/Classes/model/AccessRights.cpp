#include "app/Classes/model/AccessRights.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/GrandTotalSyncManager.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamSession.h"

#include "platform/objectstore/EntityDescription.h"

namespace {

// Who asks about a team object: nobody signed in, a member, or an administrator.
enum class Asker { nobody, member, administrator };

Asker asker() {
    const TeamSession* session = ModelEnvironment::teamSession();
    switch (session ? session->signedIn() : TeamSession::SignedIn::nobody) {
    case TeamSession::SignedIn::nobody:
        return Asker::nobody;
    case TeamSession::SignedIn::member:
        return Asker::member;
    case TeamSession::SignedIn::administrator:
        return Asker::administrator;
    }
    return Asker::nobody;
}

bool isCompleted(const ManagedObject* object) {
    const auto* data = dynamic_cast<const AData*>(object);
    return data && data->isCompleted();
}

bool isSubtask(const ManagedObject* object) {
    return dynamic_cast<const TimedSubTask*>(object) || dynamic_cast<const FixedRateSubTask*>(object);
}

// Unset counts as locked.
bool isUnlocked(const ManagedObject* record) {
    const QVariant locked = record->value(QStringLiteral("locked"));
    return locked.isValid() && !locked.toBool();
}

// A record may be changed while its task is open, or while it runs.
bool passesRecordRule(const ATaskRecord* record) {
    const ATask* task = record->relatedTask();
    return (task && !task->isCompleted()) || !record->timeEnd();
}

// The answer for no object, a local one and a team object asked about by nobody or an
// administrator; none when a member who is no administrator asks about a team object.
std::optional<bool> answerBeforeTheMembersRules(const ManagedObject* object) {
    if (!object)
        return false;
    if (AccessRights::isLocal(object))
        return true;
    if (asker() != Asker::member)
        return asker() == Asker::administrator;
    return std::nullopt;
}

bool hasCompletedTask(const ATaskRecord* record) {
    const ATask* task = record->relatedTask();
    return task && task->isCompleted();
}

} // namespace

bool AccessRights::isLocal(const ManagedObject* object) {
    const PropertyDescription* property =
        object ? object->entity().property(QStringLiteral("source")) : nullptr;
    if (!property || !property->isAttribute())
        return true;
    const QVariant source = object->value(QStringLiteral("source"));
    switch (source.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return source.toLongLong() == 0;
    default:
        return true;
    }
}

bool AccessRights::canEdit(const ManagedObject* object) {
    // Nothing to edit is nothing allowed: a form opened on no object must not unlock.
    if (!object || object->isDeleted() || !object->context())
        return false;
    const bool local = isLocal(object);
    if (dynamic_cast<const NonWorkingRecord*>(object)) {
        if (local)
            return true;
        switch (asker()) {
        case Asker::nobody:
            return false;
        case Asker::administrator:
            return true;
        case Asker::member:
            return isUnlocked(object);
        }
    }
    const auto* record = dynamic_cast<const ATaskRecord*>(object);
    if (!local && asker() == Asker::nobody)
        return false;
    if (!local && asker() == Asker::member) {
        if (isSubtask(object))
            return !isCompleted(object);
        return record && passesRecordRule(record);
    }
    if (dynamic_cast<const AData*>(object))
        return !isCompleted(object);
    return record && passesRecordRule(record);
}

bool AccessRights::canConvert(const ManagedObject* object) {
    const auto* task = dynamic_cast<const TimedTask*>(object);
    if (!task)
        return false;
    if (!isLocal(task) && asker() != Asker::administrator)
        return false;
    if (task->isCompleted())
        return false;
    return dynamic_cast<const TimedSubTask*>(task) || task->toMany(QStringLiteral("subtasks")).isEmpty();
}

bool AccessRights::canEditTaskSettings(const ManagedObject* object) {
    if (!object)
        return true;
    if (isCompleted(object))
        return false;
    return isLocal(object) || asker() == Asker::administrator;
}

bool AccessRights::canChangeBillingState(const ManagedObject* object) {
    const auto* record = dynamic_cast<const ATaskRecord*>(object);
    if (!record)
        return false;
    // The invoicing application owns the state of a record it was handed.
    const GrandTotalSyncManager* exchange = ModelEnvironment::grandTotalSyncManager();
    if (exchange && exchange->billedStateStore() && exchange->billedStateStore()->value(record->uniqueID()))
        return false;
    const ATask* task = record->relatedTask();
    if (!task || !task->billable())
        return false;
    return isLocal(record) || asker() == Asker::administrator;
}

bool AccessRights::canAddSubtask(const ManagedObject* task) {
    if (!dynamic_cast<const ATask*>(task) || isSubtask(task))
        return false;
    if (asker() == Asker::member)
        return !isCompleted(task);
    return canEdit(task);
}

bool AccessRights::canChangeCompletion(const ManagedObject* object) {
    if (const std::optional<bool> answer = answerBeforeTheMembersRules(object))
        return *answer;
    const auto* task = dynamic_cast<const ATask*>(object);
    if (!task)
        return false;
    const ATask* parent = task->relatedTask();
    if (parent && parent->isCompleted())
        return false;
    return isSubtask(task);
}

bool AccessRights::canDuplicate(const ManagedObject* object) {
    if (const std::optional<bool> answer = answerBeforeTheMembersRules(object))
        return *answer;
    if (const auto* record = dynamic_cast<const ATaskRecord*>(object)) {
        const ATask* task = record->relatedTask();
        if (task && !task->isCompleted())
            return true;
        return dynamic_cast<const NonWorkingRecord*>(record) &&
               record->userID() == ATaskRecord::localUserID();
    }
    return isSubtask(object);
}

bool AccessRights::canDelete(const ManagedObject* object) {
    if (!object)
        return false;
    const bool local = isLocal(object);
    // A deletion made while signed out could never reach the team server: the data of this
    // device and the team's would part without a word.
    if (!local && asker() == Asker::nobody)
        return false;
    const auto* record = dynamic_cast<const ATaskRecord*>(object);
    if (record && hasCompletedTask(record))
        return false;
    if (local || asker() == Asker::administrator)
        return true;
    if (record)
        return isUnlocked(record);
    return isSubtask(object);
}
