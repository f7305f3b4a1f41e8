#include "app/Classes/model/entities/NonWorkingRecordCache.h"

#include "app/Classes/model/entities/ReferenceDate.h"

#include "Plinth/Logger.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

std::optional<NonWorkingRecordCache> fail(const QString& reason) {
    LOG_TO_FILE(QStringLiteral("decodeError: ") + reason);
    return std::nullopt;
}

std::optional<NonWorkingRecordCache::DayTotal> decodeDay(const QJsonValue& value) {
    const QJsonObject json = value.toObject();
    const QJsonValue time = json.value(QStringLiteral("time"));
    const QJsonValue days = json.value(QStringLiteral("days"));
    const QJsonValue date = json.value(QStringLiteral("date"));
    const QJsonValue stamp = json.value(QStringLiteral("dateStamp"));
    if (!value.isObject() || !time.isDouble() || !days.isDouble() || !date.isDouble() || !stamp.isString())
        return std::nullopt;
    return NonWorkingRecordCache::DayTotal{time.toDouble(), days.toDouble(),
                                           ReferenceDate::dateFromReferenceSeconds(date.toDouble()),
                                           stamp.toString()};
}

} // namespace

std::optional<NonWorkingRecordCache> NonWorkingRecordCache::decode(const QByteArray& data) {
    if (data.isEmpty())
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (!document.isObject())
        return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                 : QStringLiteral("not an object"));
    const QJsonObject json = document.object();
    const QJsonValue fresh = json.value(QStringLiteral("cacheFresh"));
    const QJsonValue totals = json.value(QStringLiteral("totalsPerMember"));
    if (!fresh.isBool() || !totals.isArray())
        return fail(QStringLiteral("cacheFresh or totalsPerMember missing"));
    NonWorkingRecordCache cache;
    cache.cacheFresh = fresh.toBool();
    for (const QJsonValue& entry : totals.toArray()) {
        const QJsonValue userID = entry.toObject().value(QStringLiteral("userID"));
        const QJsonValue days = entry.toObject().value(QStringLiteral("days"));
        if (!userID.isString() || !days.isArray())
            return fail(QStringLiteral("a total lacks userID or days"));
        Total total{userID.toString(), {}};
        for (const QJsonValue& day : days.toArray()) {
            const std::optional<DayTotal> decoded = decodeDay(day);
            if (!decoded)
                return fail(QStringLiteral("a day lacks time, days, date or dateStamp"));
            total.days.append(*decoded);
        }
        cache.totalsPerMember.append(total);
    }
    return cache;
}

QByteArray NonWorkingRecordCache::encode() const {
    QJsonArray totals;
    for (const Total& total : totalsPerMember) {
        QJsonArray days;
        for (const DayTotal& day : total.days) {
            days.append(
                QJsonObject{{QStringLiteral("time"), day.time},
                            {QStringLiteral("days"), day.days},
                            {QStringLiteral("date"), ReferenceDate::secondsSinceReferenceDate(day.date)},
                            {QStringLiteral("dateStamp"), day.dateStamp}});
        }
        totals.append(QJsonObject{{QStringLiteral("userID"), total.userID}, {QStringLiteral("days"), days}});
    }
    const QJsonObject json{{QStringLiteral("cacheFresh"), cacheFresh},
                           {QStringLiteral("totalsPerMember"), totals}};
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}
