#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <optional>

class ATaskRecord;
class ObjectContext;

// The sums over a task's own records, kept in memory and as JSON in the task's
// `localCacheData` (dates as seconds since 1 January 2001 UTC, the identifiers of the
// running records in place of the records).
struct ATaskCache {
    std::optional<QDateTime> lastWorked;
    ATaskRecord* activeRecord = nullptr;
    std::optional<QString> activeRecordID;
    bool cacheFresh = false;
    double totalMeRoundedTimeSpent = 0;
    double totalMeRevenue = 0;
    double totalRoundedTimeSpent = 0;
    double totalRevenue = 0;
    double totalUnBilled = 0;
    double totalUnBilledTime = 0;
    double totalBilled = 0;
    double totalBilledTime = 0;
    double totalPaid = 0;
    double totalPaidTime = 0;
    QList<ATaskRecord*> userActiveRecords;
    QStringList userActiveRecordIDs;

    // None, with an error-log entry, for data that is not such an object or lacks a
    // required key; none without a log for missing or empty data.
    static std::optional<ATaskCache> decode(const QByteArray& data);
    QByteArray encode() const;
    // Finds the running records again from their identifiers; unknown ones are dropped.
    void resolveRecords(ObjectContext* context);
    void refreshUserActiveRecordIDs();
};
