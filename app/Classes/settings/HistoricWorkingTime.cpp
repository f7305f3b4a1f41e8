#include "app/Classes/settings/HistoricWorkingTime.h"

#include "app/Classes/model/team/BackendCoding.h"

#include <QtCore/QJsonArray>

#include <algorithm>

namespace {

// A JSON list of entries, so that the shared decoder reports a failure the one way.
struct HistoricWorkingTimeList {
    QList<HistoricWorkingTime> entries;

    static std::optional<HistoricWorkingTimeList> fromJson(const QJsonValue& json, const JSONDecoder& decoder,
                                                           QString* error) {
        if (!json.isArray()) {
            *error = QStringLiteral("typeMismatch: expected an array of historic working times");
            return std::nullopt;
        }
        HistoricWorkingTimeList list;
        for (const QJsonValue& item : json.toArray()) {
            auto entry = HistoricWorkingTime::fromJson(item, decoder, error);
            if (!entry)
                return std::nullopt;
            list.entries << *entry;
        }
        return list;
    }
    QJsonValue toJson(const JSONEncoder& encoder) const {
        QJsonArray array;
        for (const HistoricWorkingTime& entry : entries)
            array.append(entry.toJson(encoder));
        return array;
    }
};

} // namespace

std::optional<HistoricWorkingTime> HistoricWorkingTime::fromJson(const QJsonValue& json, const JSONDecoder&,
                                                                 QString* error) {
    const QJsonObject object = BackendCoding::convertFromSnakeCase(json.toObject());
    if (!json.isObject()) {
        *error = QStringLiteral("typeMismatch: expected a historic working time object");
        return std::nullopt;
    }
    const auto date = [&](const QString& key) -> std::optional<QDateTime> {
        const QJsonValue value = object.value(key);
        if (!value.isString()) {
            *error = QStringLiteral("keyNotFound or typeMismatch: ") + key;
            return std::nullopt;
        }
        auto parsed = BackendCoding::date(value.toString());
        if (!parsed)
            *error =
                QStringLiteral("dataCorrupted: Date string does not match format expected by formatter (") +
                key + QStringLiteral(")");
        return parsed;
    };
    const auto from = date(QStringLiteral("from"));
    if (!from)
        return std::nullopt;
    const auto to = date(QStringLiteral("to"));
    if (!to)
        return std::nullopt;
    const QJsonValue workingTimes = object.value(QStringLiteral("workingTimes"));
    if (!workingTimes.isString()) {
        *error = QStringLiteral("keyNotFound or typeMismatch: working_times");
        return std::nullopt;
    }
    return HistoricWorkingTime{*from, *to, workingTimes.toString()};
}

QJsonValue HistoricWorkingTime::toJson(const JSONEncoder&) const {
    return QJsonObject{{QStringLiteral("from"), BackendCoding::dateString(from)},
                       {QStringLiteral("to"), BackendCoding::dateString(to)},
                       {QStringLiteral("working_times"), workingTimes}};
}

std::optional<QList<HistoricWorkingTime>> HistoricWorkingTime::decodeList(const QByteArray& data) {
    const auto list = JSONHelper::decode<HistoricWorkingTimeList>(data);
    if (!list)
        return std::nullopt;
    return list->entries;
}

QList<HistoricWorkingTime> HistoricWorkingTime::decodeStored(const QString& text) {
    if (text.size() < 6)
        return {};
    const QByteArray latin = text.toLatin1();
    // Strict: any character outside the alphabet, a line break or missing padding voids it.
    if (latin.size() % 4 != 0 || QString::fromLatin1(latin) != text)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QList<HistoricWorkingTime> entries = decodeList(*decoded).value_or(QList<HistoricWorkingTime>());
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const HistoricWorkingTime& a, const HistoricWorkingTime& b) { return a.from > b.from; });
    return entries;
}

QString HistoricWorkingTime::encodeStored(const QList<HistoricWorkingTime>& entries) {
    const auto data = JSONHelper::encode<HistoricWorkingTimeList>(HistoricWorkingTimeList{entries});
    return data ? QString::fromLatin1(data->toBase64()) : QString();
}
