#include "app/Classes/model/entities/NonWorkingRecordCache.h"

#include <QtCore/QJsonArray>

namespace {

std::optional<NonWorkingRecordCache::DayTotal> decodeDay(const QJsonValue& value,
                                                         const JSONDecoder& decoder) {
    const QJsonObject json = value.toObject();
    const QJsonValue time = json.value(QStringLiteral("time"));
    const QJsonValue days = json.value(QStringLiteral("days"));
    const QJsonValue stamp = json.value(QStringLiteral("dateStamp"));
    const std::optional<QDateTime> date = decoder.decodeDate(json.value(QStringLiteral("date")));
    if (!value.isObject() || !time.isDouble() || !days.isDouble() || !date || !stamp.isString())
        return std::nullopt;
    return NonWorkingRecordCache::DayTotal{time.toDouble(), days.toDouble(), *date, stamp.toString()};
}

} // namespace

std::optional<NonWorkingRecordCache>
NonWorkingRecordCache::fromJson(const QJsonValue& json, const JSONDecoder& decoder, QString* error) {
    const QJsonValue fresh = json.toObject().value(QStringLiteral("cacheFresh"));
    const QJsonValue totals = json.toObject().value(QStringLiteral("totalsPerMember"));
    if (!fresh.isBool() || !totals.isArray()) {
        *error = QStringLiteral("keyNotFound or typeMismatch: cacheFresh, totalsPerMember");
        return std::nullopt;
    }
    NonWorkingRecordCache cache;
    cache.cacheFresh = fresh.toBool();
    for (const QJsonValue& entry : totals.toArray()) {
        const QJsonValue userID = entry.toObject().value(QStringLiteral("userID"));
        const QJsonValue days = entry.toObject().value(QStringLiteral("days"));
        if (!userID.isString() || !days.isArray()) {
            *error = QStringLiteral("keyNotFound or typeMismatch: userID, days");
            return std::nullopt;
        }
        Total total{userID.toString(), {}};
        for (const QJsonValue& day : days.toArray()) {
            const std::optional<DayTotal> decoded = decodeDay(day, decoder);
            if (!decoded) {
                *error = QStringLiteral("keyNotFound or typeMismatch: time, days, date, dateStamp");
                return std::nullopt;
            }
            total.days.append(*decoded);
        }
        cache.totalsPerMember.append(total);
    }
    return cache;
}

QJsonValue NonWorkingRecordCache::toJson(const JSONEncoder& encoder) const {
    QJsonArray totals;
    for (const Total& total : totalsPerMember) {
        QJsonArray days;
        for (const DayTotal& day : total.days) {
            days.append(QJsonObject{{QStringLiteral("time"), day.time},
                                    {QStringLiteral("days"), day.days},
                                    {QStringLiteral("date"), encoder.encodeDate(day.date)},
                                    {QStringLiteral("dateStamp"), day.dateStamp}});
        }
        totals.append(QJsonObject{{QStringLiteral("userID"), total.userID}, {QStringLiteral("days"), days}});
    }
    return QJsonObject{{QStringLiteral("cacheFresh"), cacheFresh},
                       {QStringLiteral("totalsPerMember"), totals}};
}
