#pragma once

#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// Timers as the shared record carries them between the main application and the widget:
// JSON objects with dates as seconds since 2001-01-01 UTC.
struct CloudKitSharedTimers {
    struct Timer {
        // The record the timer stands for.
        QString uniqueID;
        // The record's task; "" when there is none.
        QString taskID;
        QDateTime startDate;
        // Absent while the timer runs.
        std::optional<QDateTime> endDate;
        // For a pending timer: the text to add to the record's note.
        QString note;
        quint32 color = 0;
        bool isTimed = true;

        // Equal texts, colour and kind, and both starts and both ends less than 60 s apart
        // (an absent end counts as 1970-01-01).
        friend bool operator==(const Timer& a, const Timer& b);

        static std::optional<Timer> fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                             QString* error);
        QJsonValue toJson(const JSONEncoder& encoder) const;
    };

    QList<Timer> timers;

    friend bool operator==(const CloudKitSharedTimers& a, const CloudKitSharedTimers& b) {
        return a.timers == b.timers;
    }

    // A timer that fails to decode fails the whole list.
    static std::optional<CloudKitSharedTimers> fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                                        QString* error);
    QJsonValue toJson(const JSONEncoder& encoder) const;
};
