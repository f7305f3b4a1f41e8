#pragma once

#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// An earlier period with its own working times (text form of WorkingTime); both ends count.
// A history is stored as base64 of a JSON list of these, with the keys "from", "to" and
// "working_times" and dates in the team server's form; the synced preferences and the team
// members keep it alike.
struct HistoricWorkingTime {
    QDateTime from;
    QDateTime to;
    QString workingTimes;

    // All three keys are required; the decoder's date strategy is not used, as the stored
    // form has one date form only.
    static std::optional<HistoricWorkingTime> fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                                       QString* error);
    QJsonValue toJson(const JSONEncoder& encoder) const;

    // The list in JSON data; none, with an error-log entry, when any entry does not decode.
    static std::optional<QList<HistoricWorkingTime>> decodeList(const QByteArray& data);
    // The stored text, sorted by start, latest first (equal starts keep their order). Texts
    // under 6 characters are no history; invalid base64 or JSON gives the empty list.
    static QList<HistoricWorkingTime> decodeStored(const QString& text);
    static QString encodeStored(const QList<HistoricWorkingTime>& entries);

    bool operator==(const HistoricWorkingTime& other) const = default;
};
