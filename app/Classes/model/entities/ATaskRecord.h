#pragma once

#include "app/Classes/model/entities/ObservedObject.h"

class ATask;

// How far a record has gone through invoicing.
enum class TaskRecordBillingState : int {
    unbilled = 0,
    billed = 1,
    paid = 2,
};

// The abstract base of every record: a span of time on a task (none for absences) of one
// user, with a note, a billing state and a lock.
class ATaskRecord : public ObservedObject {
    VELT_ENTITY(ATaskRecord)

public:
    static QString localUserID() { return QStringLiteral("ID_LOCAL_USER"); }
    static QString allUsersID() { return QStringLiteral("ALL_USERS"); }

    void awakeFromInsert() override;
    void awakeFromFetch() override;
    void checkValuesAndRepair() override;

    virtual void invalidateCache();
    // Money earned by the record, in the unit of its task's rate.
    virtual double revenue() const;
    // Seconds as the record's kind counts them.
    virtual double roundedDuration() const;
    // The end, or now while running.
    QDateTime effectiveTimeEnd() const;
    // From the start (the epoch when missing) to the effective end; not clamped.
    double duration() const;

    ATask* relatedTask() const;
    QString uniqueID() const { return stringValue(QStringLiteral("uniqueID")); }
    QString userID() const { return stringValue(QStringLiteral("userID")); }
    std::optional<QDateTime> timeStart() const { return dateValue(QStringLiteral("timeStart")); }
    std::optional<QDateTime> timeEnd() const { return dateValue(QStringLiteral("timeEnd")); }
    std::optional<qint64> billingState() const {
        return optionalValue<qint64>(QStringLiteral("billingState"));
    }
};
