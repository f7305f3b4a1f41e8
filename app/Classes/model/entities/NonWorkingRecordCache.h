#pragma once

#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// An absence's share of each covered working day per member, kept in memory and as JSON in
// the record's `localCacheData`: keys are the field names, dates in the decoder's form
// (seconds since 1 January 2001 by default), every key required.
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

    static std::optional<NonWorkingRecordCache> fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                                         QString* error);
    QJsonValue toJson(const JSONEncoder& encoder) const;
};
