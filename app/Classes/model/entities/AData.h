#pragma once

#include "app/Classes/model/entities/DataFilter.h"
#include "app/Classes/model/entities/ObservedObject.h"

#include <QtCore/QList>

// Customisation bits of `modifierFlags`: which values were set on the object itself
// instead of being taken from its project or parent task.
namespace ModifierFlag {
constexpr qint64 hourlyRate = 1;
constexpr qint64 roundingMethod = 2;
constexpr qint64 roundingMinutes = 4;
constexpr qint64 projectRounding = 8;
} // namespace ModifierFlag

// The abstract base of categories, projects and tasks: identifier, name, note, dates,
// sort index, outline state, plans, recurrence, customisation bits, source and revision.
// Every attribute may be missing in the store; the repair writes the defaults.
class AData : public ObservedObject {
    VELT_ENTITY(AData)

public:
    void awakeFromInsert() override;
    void awakeFromFetch() override;
    void checkValuesAndRepair() override;

    // The object followed by its ancestors; empty here.
    virtual QList<AData*> hierarchy() const;
    // The object and what lies below it in the outline; empty here.
    virtual QList<AData*> descendants() const;
    // One sort key across the whole outline.
    virtual qint64 globalSortIndex() const;
    virtual bool isProject() const;
    virtual bool isOpen() const;
    virtual void setOpen(bool open);
    bool isCompleted() const;
    // True stamps now, also over an earlier date; false clears the date.
    void setCompleted(bool completed);
    bool isRecurring() const;
    // Clears the stored cache.
    virtual void invalidateCache();
    // Clears the stored cache's data; data already clear is not written again, which would
    // only tell the cache's observers that nothing changed, four times for each record made.
    void clearCacheData();
    // A copy whose range is the current recurrence period, or no range when not recurring.
    DataFilter recurrenceFilter(const DataFilter& filter) const;
    virtual void addModifierFlags(qint64 flags);

    QString uniqueID() const { return stringValue(QStringLiteral("uniqueID")); }
    QString name() const { return stringValue(QStringLiteral("name")); }
    std::optional<QDateTime> completedDate() const { return dateValue(QStringLiteral("completedDate")); }
    qint64 sortIndex() const { return intValue(QStringLiteral("sortIndex")); }
    qint64 source() const { return intValue(QStringLiteral("source")); }
    qint64 revision() const { return intValue(QStringLiteral("revision")); }
    qint64 modifierFlags() const { return intValue(QStringLiteral("modifierFlags")); }
    qint64 recurringPeriod() const { return intValue(QStringLiteral("recurringPeriod")); }
    double plannedDuration() const { return doubleValue(QStringLiteral("plannedDuration")); }
    double plannedBudget() const { return doubleValue(QStringLiteral("plannedBudget")); }

protected:
    // The revision guard.
    const ObserverTable& observerTable() const override;
};
