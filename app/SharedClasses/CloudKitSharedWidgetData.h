#pragma once

#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QDateTime>
#include <QtCore/QMap>

#include <optional>

// The day's window and worked against expected time per day, for the widget's charts.
struct CloudKitSharedWidgetData {
    struct WorkingTimeElement {
        double worked = 0;
        // May be negative when absences exceed the expected time.
        double expected = 0;

        friend bool operator==(const WorkingTimeElement& a, const WorkingTimeElement& b) {
            return a.worked == b.worked && a.expected == b.expected;
        }

        static std::optional<WorkingTimeElement> fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                                          QString* error);
        QJsonValue toJson(const JSONEncoder& encoder) const;
    };
    // Keyed by an instant of each day (the day's noon); JSON: one array alternating key and value.
    using DayMap = QMap<QDateTime, WorkingTimeElement>;

    QDateTime dayStartDate;
    std::optional<QDateTime> dayEndDate;
    DayMap thisWeekWorkingTimes;
    DayMap thisMonthWorkingTimes;

    // Both window ends less than 60 s apart (an absent end counts as 1970-01-01); the maps
    // do not count.
    friend bool operator==(const CloudKitSharedWidgetData& a, const CloudKitSharedWidgetData& b);

    static std::optional<CloudKitSharedWidgetData> fromJson(const QJsonValue& json,
                                                            const JSONDecoder& decoder, QString* error);
    QJsonValue toJson(const JSONEncoder& encoder) const;
};
