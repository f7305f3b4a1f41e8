#include "app/Classes/model/entities/AData.h"

#include "app/Classes/model/entities/ObserverTable.h"
#include "app/Classes/model/entities/RecurringPeriod.h"

#include "Plinth/Clock.h"

void AData::awakeFromInsert() {
    ObservedObject::awakeFromInsert();
    setValue(QStringLiteral("createdDate"), Clock::now());
    checkValuesAndRepair();
    setupObservers();
}

void AData::awakeFromFetch() {
    ObservedObject::awakeFromFetch();
    setupObservers();
}

void AData::checkValuesAndRepair() {
    setIfMissingWith(QStringLiteral("uniqueID"), [] { return QVariant(newUniqueIdentifier()); });
    setIfMissing(QStringLiteral("name"), QString());
    setIfMissingWith(QStringLiteral("createdDate"), [] { return QVariant(Clock::now()); });
    setIfMissing(QStringLiteral("sortIndex"), 0);
    setIfMissing(QStringLiteral("opened"), true);
    setIfMissing(QStringLiteral("plannedBudget"), 0.0);
    setIfMissing(QStringLiteral("plannedDuration"), 0.0);
    setIfMissing(QStringLiteral("source"), 0);
    setIfMissing(QStringLiteral("revision"), 0);
    setIfMissing(QStringLiteral("recurringPeriod"), 0);
    setIfMissing(QStringLiteral("hideCompleted"), true);
    setIfMissing(QStringLiteral("modifierFlags"), 0);
}

const ObserverTable& AData::observerTable() const {
    static const ObserverTable table = ObserverTable().observeRevision();
    return table;
}

QList<AData*> AData::hierarchy() const {
    return {};
}

QList<AData*> AData::descendants() const {
    return {};
}

qint64 AData::globalSortIndex() const {
    return 0;
}

bool AData::isProject() const {
    return false;
}

bool AData::isOpen() const {
    return boolValue(QStringLiteral("opened"));
}

void AData::setOpen(bool open) {
    setValue(QStringLiteral("opened"), open);
}

bool AData::isCompleted() const {
    return completedDate().has_value();
}

void AData::setCompleted(bool completed) {
    setValue(QStringLiteral("completedDate"), completed ? QVariant(Clock::now()) : QVariant());
}

bool AData::isRecurring() const {
    return isRecurringValue(recurringPeriod());
}

void AData::invalidateCache() {
    clearCacheData();
}

void AData::clearCacheData() {
    if (value(QStringLiteral("localCacheData")).isValid())
        setValue(QStringLiteral("localCacheData"), QVariant());
}

DataFilter AData::recurrenceFilter(const DataFilter& filter) const {
    DataFilter copy = filter;
    copy.dateRange.reset();
    if (isRecurring()) {
        if (const std::optional<RecurringPeriod> period = decodeRecurringPeriod(recurringPeriod()))
            copy.dateRange = recurrenceInterval(Clock::now(), 0, *period);
    }
    return copy;
}

void AData::addModifierFlags(qint64 flags) {
    setValue(QStringLiteral("modifierFlags"), modifierFlags() | flags);
}
