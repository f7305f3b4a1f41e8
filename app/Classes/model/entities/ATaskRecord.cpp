#include "app/Classes/model/entities/ATaskRecord.h"

#include "app/Classes/model/entities/ATask.h"

#include "Plinth/Clock.h"

namespace {

void setIfMissing(ManagedObject* object, const QString& key, const QVariant& value) {
    if (!object->value(key).isValid())
        object->setValue(key, value);
}

} // namespace

void ATaskRecord::awakeFromInsert() {
    ObservedObject::awakeFromInsert();
    setValue(QStringLiteral("timeStart"), Clock::now());
    setValue(QStringLiteral("lastModified"), Clock::now());
    checkValuesAndRepair();
    if (observers().isEmpty())
        setupObservers();
}

void ATaskRecord::awakeFromFetch() {
    ObservedObject::awakeFromFetch();
    if (observers().isEmpty())
        setupObservers();
}

void ATaskRecord::checkValuesAndRepair() {
    setIfMissing(this, QStringLiteral("uniqueID"), newUniqueIdentifier());
    setIfMissing(this, QStringLiteral("billingState"), 0);
    setIfMissing(this, QStringLiteral("timeStart"), Clock::now());
    setIfMissing(this, QStringLiteral("lastModified"), Clock::now());
    setIfMissing(this, QStringLiteral("note"), QString());
    setIfMissing(this, QStringLiteral("source"), 0);
    setIfMissing(this, QStringLiteral("revision"), 0);
    setIfMissing(this, QStringLiteral("userID"), localUserID());
    setIfMissing(this, QStringLiteral("locked"), false);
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

double ATaskRecord::duration() const {
    const qint64 start = timeStart() ? timeStart()->toMSecsSinceEpoch() : 0;
    return double(effectiveTimeEnd().toMSecsSinceEpoch() - start) / 1000.0;
}

ATask* ATaskRecord::relatedTask() const {
    return static_cast<ATask*>(toOne(QStringLiteral("relatedTask")));
}
