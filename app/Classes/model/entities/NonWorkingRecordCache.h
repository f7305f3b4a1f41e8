#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// An absence's share of each covered working day per member, kept in memory and as JSON in
// the record's `localCacheData` (keys are the field names, dates seconds since 1 January
// 2001 UTC).
struct NonWorkingRecordCache {
    struct DayTotal {
        // Absence seconds counted on the day.
        double time = 0;
        // The fraction of the day's expected working time, 0 to 1.
        double days = 0;
        // 12:00:00 of the day.
        QDateTime date;
        // The day as "yyyyMMdd".
        QString dateStamp;
    };
    struct Total {
        // The member key: "ID_LOCAL_USER", a team member's identifier, or the record's userID.
        QString userID;
        QList<DayTotal> days;
    };

    bool cacheFresh = false;
    QList<Total> totalsPerMember;

    // None for missing or empty data; none with an error-log entry for data that is not
    // such an object with every key present and of its type.
    static std::optional<NonWorkingRecordCache> decode(const QByteArray& data);
    QByteArray encode() const;
};
