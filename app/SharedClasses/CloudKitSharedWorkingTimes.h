#pragma once

#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

// The local user's worked seconds as the widget shows them.
struct CloudKitSharedWorkingTimes {
    // The moment the sums refer to.
    QDateTime dateStamp;
    double today = 0;
    double thisWeek = 0;
    double thisMonth = 0;
    // The working-time definition in force, whole numbers joined by ",".
    QString userWorkingTimes;

    // The three sums each less than 60 apart and the same definition; the stamp does not count.
    friend bool operator==(const CloudKitSharedWorkingTimes& a, const CloudKitSharedWorkingTimes& b);

    static std::optional<CloudKitSharedWorkingTimes> fromJson(const QJsonValue& json,
                                                              const JSONDecoder& decoder, QString* error);
    QJsonValue toJson(const JSONEncoder& encoder) const;
};
