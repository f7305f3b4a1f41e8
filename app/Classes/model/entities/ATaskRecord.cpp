#include "app/Classes/model/entities/ATaskRecord.h"

#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ObserverTable.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/SyncDictionary.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"

std::optional<TaskRecordBillingState> billingStateFromRawValue(qint64 rawValue) {
    if (rawValue >= 0 && rawValue <= 2)
        return TaskRecordBillingState(rawValue);
    return std::nullopt;
}

void ATaskRecord::awakeFromInsert() {
    ObservedObject::awakeFromInsert();
    const QDateTime now = Clock::nowInUtc();
    setValue(QStringLiteral("timeStart"), now);
    setValue(QStringLiteral("lastModified"), now);
    checkValuesAndRepair();
    setupObservers();
}

void ATaskRecord::awakeFromFetch() {
    ObservedObject::awakeFromFetch();
    setupObservers();
}

void ATaskRecord::prepareForDeletion() {
    ObservedObject::prepareForDeletion();
    invalidateTaskCache();
}

void ATaskRecord::checkValuesAndRepair() {
    setIfMissingWith(QStringLiteral("uniqueID"), [] { return QVariant(newUniqueIdentifier()); });
    setIfMissing(QStringLiteral("billingState"), 0);
    setIfMissingWith(QStringLiteral("timeStart"), [] { return QVariant(Clock::nowInUtc()); });
    setIfMissingWith(QStringLiteral("lastModified"), [] { return QVariant(Clock::nowInUtc()); });
    setIfMissing(QStringLiteral("note"), QString());
    setIfMissing(QStringLiteral("source"), 0);
    setIfMissing(QStringLiteral("revision"), 0);
    setIfMissing(QStringLiteral("userID"), localUserID());
    setIfMissing(QStringLiteral("locked"), false);
}

const ObserverTable& ATaskRecord::observerTable() const {
    static const ObserverTable table =
        ObserverTable()
            .observeRevision()
            .observe<ATaskRecord>(QStringLiteral("timeStart"),
                                  [](ATaskRecord& record, const QVariant&, const QVariant&) {
                                      record.invalidateTaskCache();
                                      record.stampIfLocal();
                                  })
            .observe<ATaskRecord>(QStringLiteral("timeEnd"),
                                  [](ATaskRecord& record, const QVariant&, const QVariant&) {
                                      record.clipSecondsAfterEndChanged();
                                      record.invalidateTaskCache();
                                      record.stampIfLocal();
                                  })
            .observe<ATaskRecord>(
                QStringLiteral("billingState"),
                [](ATaskRecord& record, const QVariant&, const QVariant&) { record.invalidateTaskCache(); })
            // The member decides whose time and revenue the record is.
            .observe<ATaskRecord>(
                QStringLiteral("userID"),
                [](ATaskRecord& record, const QVariant&, const QVariant&) { record.invalidateTaskCache(); })
            .observe<ATaskRecord>(QStringLiteral("note"), [](ATaskRecord& record, const QVariant&,
                                                             const QVariant&) { record.stampIfLocal(); });
    return table;
}

void ATaskRecord::clipSecondsAfterEndChanged() {
    if (!timeEnd())
        return;
    // Each write runs the observers again; the second pass finds whole minutes.
    if (const std::optional<QDateTime> start = timeStart(); start && Date::hasSeconds(*start))
        setValue(QStringLiteral("timeStart"), Date::dateByClippingSeconds(*start));
    if (const std::optional<QDateTime> end = timeEnd(); end && Date::hasSeconds(*end))
        setValue(QStringLiteral("timeEnd"), Date::dateByClippingSeconds(*end));
}

void ATaskRecord::stampIfLocal() {
    if (userID() == localUserID())
        setValue(QStringLiteral("lastModified"), Clock::nowInUtc());
}

void ATaskRecord::invalidateTaskCache() {
    if (ATask* task = relatedTask())
        task->invalidateCache();
}

void ATaskRecord::invalidateCache() {
    setValue(QStringLiteral("localCacheData"), QVariant());
}

double ATaskRecord::revenue() const {
    return 0;
}

double ATaskRecord::roundedDuration() const {
    return 0;
}

QDateTime ATaskRecord::effectiveTimeEnd() const {
    return timeEnd().value_or(Clock::now());
}

void ATaskRecord::endNow() {
    const QDateTime now = Clock::now();
    const std::optional<QDateTime> start = timeStart();
    setValue(QStringLiteral("timeEnd"), start && *start > now ? *start : now);
}

double ATaskRecord::duration() const {
    const qint64 start = timeStart() ? timeStart()->toMSecsSinceEpoch() : 0;
    return double(effectiveTimeEnd().toMSecsSinceEpoch() - start) / 1000.0;
}

QString ATaskRecord::taskID() const {
    ATask* task = relatedTask();
    if (!task)
        return {};
    if (ATask* parent = task->relatedTask())
        return parent->uniqueID();
    return task->uniqueID();
}

QString ATaskRecord::projectID() const {
    ATask* task = relatedTask();
    Project* project = task ? task->project() : nullptr;
    return project ? project->uniqueID() : QString();
}

QString ATaskRecord::categoryID() const {
    ATask* task = relatedTask();
    Project* project = task ? task->project() : nullptr;
    ProjectCategory* category = project ? project->relatedCategory() : nullptr;
    return category ? category->uniqueID() : QString();
}

TaskRecordBillingState ATaskRecord::countedBillingState() const {
    const std::optional<TaskRecordBillingState> state = billingStateFromRawValue(billingState().value_or(0));
    return state.value_or(TaskRecordBillingState::unbilled);
}

ATask* ATaskRecord::relatedTask() const {
    return static_cast<ATask*>(toOne(QStringLiteral("relatedTask")));
}

namespace {

using Form = SyncKey::Form;
using Out = SyncKey::Out;
using Scope = SyncKey::Scope;

// Every kind of record, in the order in which a dictionary is applied. Unlike a task, a
// record without a note leaves the key out, so applying it keeps the receiver's note.
constexpr SyncKey kRecordKeys[] = {
    {"revision", "revision", Form::number},
    {"billing_state", "billingState", Form::number},
    {"note", "note", Form::text},
    {"time_end", "timeEnd", Form::date, Out::nullWhenUnset},
    {"time_start", "timeStart", Form::date, Out::nullWhenUnset},
    {"user_id", "userID", Form::text},
    {"locked", "locked", Form::boolean, Out::falseWhenUnset},
    {"traveled_distance", "traveledDistance", Form::number, Out::absentWhenUnset, Scope::any,
     "MileageTaskRecord"},
    {"address_data", "addressData", Form::base64, Out::nullWhenUnset, Scope::any, "MileageTaskRecord"},
    {"subtype", "subtype", Form::number, Out::absentWhenUnset, Scope::any, "NonWorkingRecord"},
};

} // namespace

QStringList ATaskRecord::relevantKeys() const {
    return {QStringLiteral("billingState"), QStringLiteral("note"),        QStringLiteral("timeEnd"),
            QStringLiteral("timeStart"),    QStringLiteral("relatedTask"), QStringLiteral("traveledDistance"),
            QStringLiteral("userID"),       QStringLiteral("locked"),      QStringLiteral("subtype"),
            QStringLiteral("addressData")};
}

QJsonObject ATaskRecord::toDict() const {
    QJsonObject dict = SyncDictionary::write(*this, kRecordKeys);
    if (const std::optional<QString> taskID = SyncDictionary::relatedID(relatedTask()))
        dict.insert(QStringLiteral("related_id"), *taskID);
    return dict;
}

void ATaskRecord::updateFromDict(const QJsonObject& dict) {
    SyncDictionary::apply(*this, dict, kRecordKeys);
}
