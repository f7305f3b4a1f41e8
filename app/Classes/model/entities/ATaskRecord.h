#pragma once

#include "app/Classes/model/entities/ObservedObject.h"

#include <memory>

class ATask;
struct RecordGroup;

// How far a record has gone through invoicing.
enum class TaskRecordBillingState : int {
    unbilled = 0,
    billed = 1,
    paid = 2,
};

// None for any raw value but 0, 1 and 2.
std::optional<TaskRecordBillingState> billingStateFromRawValue(qint64 rawValue);

// The abstract base of every record: a span of time on a task (none for absences) of one
// user, with a note, a billing state and a lock. Its observers keep the revision from
// going down, move a finished record's ends to whole minutes, stamp the local user's
// changes and drop the task's totals when the time, the member or the billing state changes.
class ATaskRecord : public ObservedObject {
    VELT_ENTITY(ATaskRecord)

public:
    static QString localUserID() { return QStringLiteral("ID_LOCAL_USER"); }
    static QString allUsersID() { return QStringLiteral("ALL_USERS"); }

    void awakeFromInsert() override;
    void awakeFromFetch() override;
    void prepareForDeletion() override;
    void checkValuesAndRepair() override;

    QStringList relevantKeys() const override;
    QJsonObject toDict() const override;
    void updateFromDict(const QJsonObject& dict) override;

    virtual void invalidateCache();
    // Money earned by the record, in the unit of its task's rate.
    virtual double revenue() const;
    // Seconds as the record's kind counts them.
    virtual double roundedDuration() const;
    // The end, or now while running.
    QDateTime effectiveTimeEnd() const;
    // Ends the record now with its time so far, at its start should that lie ahead.
    void endNow();
    // From the start (the epoch when missing) to the effective end; not clamped.
    double duration() const;
    // The parent task's identifier for a record on a sub-task; empty without a task.
    QString taskID() const;
    // The identifiers of the project (the parent task's first) and of its category.
    QString projectID() const;
    QString categoryID() const;

    // The state the totals count it under: anything but billed or paid, a missing state
    // included, is unbilled.
    TaskRecordBillingState countedBillingState() const;

    // The records screen's group that shows the record; not stored.
    std::shared_ptr<RecordGroup> recordGroup() const { return m_recordGroup.lock(); }
    void setRecordGroup(const std::shared_ptr<RecordGroup>& group) { m_recordGroup = group; }

    ATask* relatedTask() const;
    QString uniqueID() const { return stringValue(QStringLiteral("uniqueID")); }
    QString userID() const { return stringValue(QStringLiteral("userID")); }
    std::optional<QDateTime> timeStart() const { return dateValue(QStringLiteral("timeStart")); }
    std::optional<QDateTime> timeEnd() const { return dateValue(QStringLiteral("timeEnd")); }
    std::optional<qint64> billingState() const {
        return optionalValue<qint64>(QStringLiteral("billingState"));
    }

protected:
    const ObserverTable& observerTable() const override;
    void invalidateTaskCache();

private:
    // The local user's own changes move `lastModified`; other members' records keep theirs.
    void stampIfLocal();
    void clipSecondsAfterEndChanged();

    std::weak_ptr<RecordGroup> m_recordGroup;
};
