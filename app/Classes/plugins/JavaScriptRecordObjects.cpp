#include "app/Classes/plugins/JavaScriptRecordObjects.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/plugins/JavaScriptDataObjects.h"

#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <cmath>

namespace {

bool isNull(const QVariant& value) {
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

} // namespace

QVariant JavaScriptRecordObject::billingState() const {
    return double(object()->value(QStringLiteral("billingState")).toLongLong());
}

void JavaScriptRecordObject::setBillingState(const QVariant& state) {
    if (!mayChange(&AccessRights::canChangeBillingState))
        return;
    bool ok = false;
    const double number = state.toDouble(&ok);
    object()->setValue(QStringLiteral("billingState"), ok && std::isfinite(number) && std::abs(number) < 9e15
                                                           ? QVariant(qint64(number))
                                                           : QVariant());
}

ManagedObject* JavaScriptRecordObject::makeRecord(DataModel& model, const QString& entityName,
                                                  const QString& identifier, SourceType source) {
    ObjectContext* context = model.coreDataCoordinator().context();
    if (!context)
        return nullptr;
    ManagedObject* record = createNewEntity(*context, entityName);
    record->setValue(QStringLiteral("uniqueID"), identifier);
    record->setValue(QStringLiteral("timeStart"), Clock::now());
    record->setValue(QStringLiteral("timeEnd"), Clock::now());
    record->setValue(QStringLiteral("source"), int(source));
    refreshOrphanMark(record);
    return record;
}

QString JavaScriptRecordObject::text(const QString& key) const {
    return object()->value(key).toString();
}

void JavaScriptRecordObject::setText(const QString& key, const QVariant& text) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    object()->setValue(key, isNull(text) ? QString() : text.toString());
}

QVariant JavaScriptRecordObject::time(const QString& key) const {
    const QVariant stored = object()->value(key);
    return stored.isValid() ? stored.toDateTime() : Clock::now();
}

void JavaScriptRecordObject::setTime(const QString& key, const QVariant& time) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    if (time.typeId() != QMetaType::QDateTime || !time.toDateTime().isValid())
        return;
    const QDateTime date = time.toDateTime();
    object()->setValue(key, date.toMSecsSinceEpoch() > 0 ? date : Clock::now());
}

JavaScriptTimedTaskRecord::JavaScriptTimedTaskRecord(DataModel& model, TimedTaskRecord* record)
    : JavaScriptRecordObject(model, record) {}

ManagedObject* JavaScriptTimedTaskRecord::make(DataModel& model, const QString& identifier,
                                               SourceType source) {
    return makeRecord(model, TimedTaskRecord::entityName(), identifier, source);
}

QObject* JavaScriptTimedTaskRecord::parentTask() const {
    auto* task = dynamic_cast<TimedTask*>(relatedObject(QStringLiteral("relatedTask")));
    return task ? new JavaScriptTimedTask(model(), task) : nullptr;
}

void JavaScriptTimedTaskRecord::setParentTask(QObject* task) {
    assignParent(QStringLiteral("relatedTask"), TimedTask::entityName(), task);
}

JavaScriptMileageTaskRecord::JavaScriptMileageTaskRecord(DataModel& model, MileageTaskRecord* record)
    : JavaScriptRecordObject(model, record) {}

ManagedObject* JavaScriptMileageTaskRecord::make(DataModel& model, const QString& identifier,
                                                 SourceType source) {
    return makeRecord(model, MileageTaskRecord::entityName(), identifier, source);
}

QVariant JavaScriptMileageTaskRecord::traveledDistance() const {
    return object()->value(QStringLiteral("traveledDistance")).toDouble();
}

void JavaScriptMileageTaskRecord::setTraveledDistance(const QVariant& distance) {
    if (!mayChange(&AccessRights::canEdit))
        return;
    bool ok = false;
    const double number = distance.toDouble(&ok);
    object()->setValue(QStringLiteral("traveledDistance"),
                       !isNull(distance) && ok && std::isfinite(number) ? QVariant(number) : QVariant());
}

QObject* JavaScriptMileageTaskRecord::parentTask() const {
    auto* task = dynamic_cast<MileageTask*>(relatedObject(QStringLiteral("relatedTask")));
    return task ? new JavaScriptMileageTask(model(), task) : nullptr;
}

void JavaScriptMileageTaskRecord::setParentTask(QObject* task) {
    assignParent(QStringLiteral("relatedTask"), MileageTask::entityName(), task);
}
