#include "app/Classes/model/entities/ATaskCache.h"

#include "app/Classes/model/entities/ATaskRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Logger.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimeZone>

namespace {

// Seconds from 1970 to 1 January 2001 UTC, the origin of the stored dates.
constexpr double kReferenceDateOffset = 978307200.0;

struct TotalField {
    const char* key;
    double ATaskCache::*member;
};

constexpr TotalField kTotals[] = {
    {"totalMeRoundedTimeSpent", &ATaskCache::totalMeRoundedTimeSpent},
    {"totalMeRevenue", &ATaskCache::totalMeRevenue},
    {"totalRoundedTimeSpent", &ATaskCache::totalRoundedTimeSpent},
    {"totalRevenue", &ATaskCache::totalRevenue},
    {"totalUnBilled", &ATaskCache::totalUnBilled},
    {"totalUnBilledTime", &ATaskCache::totalUnBilledTime},
    {"totalBilled", &ATaskCache::totalBilled},
    {"totalBilledTime", &ATaskCache::totalBilledTime},
    {"totalPaid", &ATaskCache::totalPaid},
    {"totalPaidTime", &ATaskCache::totalPaidTime},
};

std::optional<ATaskCache> fail(const QString& reason) {
    LOG_TO_FILE(QStringLiteral("decodeError: ") + reason);
    return std::nullopt;
}

} // namespace

std::optional<ATaskCache> ATaskCache::decode(const QByteArray& data) {
    if (data.isEmpty())
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (!document.isObject())
        return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                 : QStringLiteral("not an object"));
    const QJsonObject json = document.object();
    ATaskCache cache;
    const QJsonValue lastWorked = json.value(QStringLiteral("lastWorked"));
    if (lastWorked.isDouble()) {
        cache.lastWorked = QDateTime::fromMSecsSinceEpoch(
            qint64((lastWorked.toDouble() + kReferenceDateOffset) * 1000.0), Qt::UTC);
    } else if (!lastWorked.isUndefined() && !lastWorked.isNull()) {
        return fail(QStringLiteral("lastWorked is not a number"));
    }
    const QJsonValue activeRecordID = json.value(QStringLiteral("activeRecordID"));
    if (activeRecordID.isString())
        cache.activeRecordID = activeRecordID.toString();
    else if (!activeRecordID.isUndefined() && !activeRecordID.isNull())
        return fail(QStringLiteral("activeRecordID is not a string"));
    const QJsonValue fresh = json.value(QStringLiteral("cacheFresh"));
    if (!fresh.isBool())
        return fail(QStringLiteral("cacheFresh missing"));
    cache.cacheFresh = fresh.toBool();
    for (const TotalField& field : kTotals) {
        const QJsonValue total = json.value(QLatin1String(field.key));
        if (!total.isDouble())
            return fail(QLatin1String(field.key) + QStringLiteral(" missing"));
        cache.*field.member = total.toDouble();
    }
    const QJsonValue ids = json.value(QStringLiteral("userActiveRecordIDs"));
    if (!ids.isArray())
        return fail(QStringLiteral("userActiveRecordIDs missing"));
    for (const QJsonValue& id : ids.toArray()) {
        if (!id.isString())
            return fail(QStringLiteral("userActiveRecordIDs holds a non-text"));
        cache.userActiveRecordIDs.append(id.toString());
    }
    return cache;
}

QByteArray ATaskCache::encode() const {
    QJsonObject json;
    if (lastWorked)
        json.insert(QStringLiteral("lastWorked"),
                    double(lastWorked->toMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset);
    if (activeRecordID)
        json.insert(QStringLiteral("activeRecordID"), *activeRecordID);
    json.insert(QStringLiteral("cacheFresh"), cacheFresh);
    for (const TotalField& field : kTotals)
        json.insert(QLatin1String(field.key), this->*field.member);
    json.insert(QStringLiteral("userActiveRecordIDs"), QJsonArray::fromStringList(userActiveRecordIDs));
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

void ATaskCache::resolveRecords(ObjectContext* context) {
    activeRecord = nullptr;
    if (activeRecordID && context)
        activeRecord = fetch<ATaskRecord>(*context, *activeRecordID);
    activeRecordID = activeRecord ? std::optional<QString>(activeRecord->uniqueID()) : std::nullopt;
    userActiveRecords.clear();
    if (!userActiveRecordIDs.isEmpty() && context)
        userActiveRecords = fetch<ATaskRecord>(*context, userActiveRecordIDs);
    refreshUserActiveRecordIDs();
}

void ATaskCache::refreshUserActiveRecordIDs() {
    userActiveRecordIDs.clear();
    for (ATaskRecord* record : std::as_const(userActiveRecords)) {
        const QString id = record->uniqueID();
        if (!id.isEmpty())
            userActiveRecordIDs.append(id);
    }
}
