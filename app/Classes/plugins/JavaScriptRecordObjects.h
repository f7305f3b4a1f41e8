#pragma once

#include "app/Classes/plugins/JavaScriptBridgeObject.h"

class MileageTaskRecord;
class TimedTaskRecord;

// What the script objects of time and mileage records share. Times read as now when the
// store holds none; a time at or before the start of 1970 (UTC) is written as now, and a
// value that is no date leaves the time as it is.
class JavaScriptRecordObject : public JavaScriptBridgeObject {
    Q_OBJECT
public:
    QVariant id() const { return uniqueID(); }
    void setId(const QVariant& identifier) { setUniqueID(identifier); }
    QVariant billingState() const;
    void setBillingState(const QVariant& state);
    QVariant note() const { return text(QStringLiteral("note")); }
    void setNote(const QVariant& note) { setText(QStringLiteral("note"), note); }
    QVariant timeStart() const { return time(QStringLiteral("timeStart")); }
    void setTimeStart(const QVariant& start) { setTime(QStringLiteral("timeStart"), start); }
    QVariant timeEnd() const { return time(QStringLiteral("timeEnd")); }
    void setTimeEnd(const QVariant& end) { setTime(QStringLiteral("timeEnd"), end); }
    QVariant userID() const { return text(QStringLiteral("userID")); }
    void setUserID(const QVariant& userID) { setText(QStringLiteral("userID"), userID); }

    Q_INVOKABLE void delete_() { deleteObject(); }

protected:
    using JavaScriptBridgeObject::JavaScriptBridgeObject;

    // A new record of `entityName` with both times now, marked as having no task yet.
    static ManagedObject* makeRecord(DataModel& model, const QString& entityName, const QString& identifier,
                                     SourceType source);

private:
    // Empty when the store holds none; null is written as empty.
    QString text(const QString& key) const;
    void setText(const QString& key, const QVariant& text);
    QVariant time(const QString& key) const;
    void setTime(const QString& key, const QVariant& time);
};

// "TimeEntry".
class JavaScriptTimedTaskRecord : public JavaScriptRecordObject {
    Q_OBJECT
    Q_PROPERTY(QVariant id READ id WRITE setId)
    Q_PROPERTY(QVariant billingState READ billingState WRITE setBillingState)
    Q_PROPERTY(QVariant note READ note WRITE setNote)
    Q_PROPERTY(QVariant timeStart READ timeStart WRITE setTimeStart)
    Q_PROPERTY(QVariant timeEnd READ timeEnd WRITE setTimeEnd)
    Q_PROPERTY(QVariant userID READ userID WRITE setUserID)
    Q_PROPERTY(QObject* parentTask READ parentTask WRITE setParentTask)
public:
    using Entity = TimedTaskRecord;
    JavaScriptTimedTaskRecord(DataModel& model, TimedTaskRecord* record);
    static ManagedObject* make(DataModel& model, const QString& identifier, SourceType source);

    // A "TimedTask" for a record on a timed task or sub-task, else null.
    QObject* parentTask() const;
    void setParentTask(QObject* task);
};

// "MileageEntry".
class JavaScriptMileageTaskRecord : public JavaScriptRecordObject {
    Q_OBJECT
    Q_PROPERTY(QVariant id READ id WRITE setId)
    Q_PROPERTY(QVariant billingState READ billingState WRITE setBillingState)
    Q_PROPERTY(QVariant traveledDistance READ traveledDistance WRITE setTraveledDistance)
    Q_PROPERTY(QVariant note READ note WRITE setNote)
    Q_PROPERTY(QVariant timeStart READ timeStart WRITE setTimeStart)
    Q_PROPERTY(QVariant timeEnd READ timeEnd WRITE setTimeEnd)
    Q_PROPERTY(QVariant userID READ userID WRITE setUserID)
    Q_PROPERTY(QObject* parentTask READ parentTask WRITE setParentTask)
public:
    using Entity = MileageTaskRecord;
    JavaScriptMileageTaskRecord(DataModel& model, MileageTaskRecord* record);
    static ManagedObject* make(DataModel& model, const QString& identifier, SourceType source);

    QVariant traveledDistance() const;
    void setTraveledDistance(const QVariant& distance);
    // A "MileageTask" for a record on a mileage task, else null.
    QObject* parentTask() const;
    void setParentTask(QObject* task);
};
