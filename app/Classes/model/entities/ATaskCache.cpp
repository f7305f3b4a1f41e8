#include "app/Classes/model/entities/ATaskCache.h"

#include "app/Classes/model/entities/ATaskRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Logger.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimeZone>

#include <charconv>
#include <iterator>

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

QDateTime storedDate(double secondsSinceReferenceDate) {
    return QDateTime::fromMSecsSinceEpoch(qint64((secondsSinceReferenceDate + kReferenceDateOffset) * 1000.0),
                                          Qt::UTC);
}

// Reads a cache as `encode` writes it, in one pass over the bytes: an object of numbers,
// booleans, null, ASCII texts without escapes and one list of such texts, with every key
// that a cache needs, each once. Anything else, faulty or only unusual, is the full JSON
// parser's to read and to report. A launch reads the caches of every task, and the parser's
// document costs ten times this.
class PlainCacheReader {
    // One bit per key: the totals, then from this one "cacheFresh", "userActiveRecordIDs",
    // "lastWorked" and "activeRecordID".
    static constexpr int kFresh = int(std::size(kTotals));

public:
    explicit PlainCacheReader(const QByteArray& data) : m_at(data.cbegin()), m_end(data.cend()) {}

    std::optional<ATaskCache> read() {
        ATaskCache cache;
        // Every key but the last two is required.
        constexpr unsigned kRequired = (1u << (kFresh + 2)) - 1;
        unsigned seen = 0;
        if (!take('{'))
            return std::nullopt;
        do {
            const std::optional<QByteArrayView> key = text();
            if (!key || !take(':'))
                return std::nullopt;
            const int bit = keyBit(*key);
            if (bit < 0 || (seen & (1u << bit)))
                return std::nullopt;
            seen |= 1u << bit;
            if (!readValue(bit, cache))
                return std::nullopt;
        } while (take(','));
        if (!take('}') || m_at != m_end || (seen & kRequired) != kRequired)
            return std::nullopt;
        return cache;
    }

private:
    static int keyBit(QByteArrayView key) {
        for (int i = 0; i < int(std::size(kTotals)); ++i) {
            if (key == kTotals[i].key)
                return i;
        }
        const QByteArrayView others[] = {"cacheFresh", "userActiveRecordIDs", "lastWorked", "activeRecordID"};
        for (int i = 0; i < int(std::size(others)); ++i) {
            if (key == others[i])
                return kFresh + i;
        }
        return -1;
    }

    bool readValue(int bit, ATaskCache& cache) {
        if (bit < kFresh) {
            const std::optional<double> total = number();
            if (total)
                cache.*kTotals[bit].member = *total;
            return total.has_value();
        }
        switch (bit - kFresh) {
        case 0:
            if (literal("true"))
                cache.cacheFresh = true;
            else if (!literal("false"))
                return false;
            return true;
        case 1:
            return textList(cache.userActiveRecordIDs);
        case 2:
            if (literal("null"))
                return true;
            if (const std::optional<double> seconds = number()) {
                cache.lastWorked = storedDate(*seconds);
                return true;
            }
            return false;
        default:
            if (literal("null"))
                return true;
            if (const std::optional<QByteArrayView> id = text()) {
                cache.activeRecordID = QString::fromLatin1(*id);
                return true;
            }
            return false;
        }
    }

    void skipSpace() {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    bool take(char c) {
        skipSpace();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        skipSpace();
        return true;
    }

    bool literal(QByteArrayView word) {
        if (QByteArrayView(m_at, m_end - m_at).startsWith(word)) {
            m_at += word.size();
            return true;
        }
        return false;
    }

    std::optional<QByteArrayView> text() {
        if (m_at == m_end || *m_at != '"')
            return std::nullopt;
        const char* start = ++m_at;
        for (; m_at != m_end && *m_at != '"'; ++m_at) {
            const auto byte = static_cast<unsigned char>(*m_at);
            if (byte == '\\' || byte < 0x20 || byte >= 0x80)
                return std::nullopt;
        }
        if (m_at == m_end)
            return std::nullopt;
        return QByteArrayView(start, m_at++ - start);
    }

    bool textList(QStringList& texts) {
        if (!take('['))
            return false;
        if (take(']'))
            return true;
        do {
            const std::optional<QByteArrayView> item = text();
            if (!item)
                return false;
            texts.append(QString::fromLatin1(*item));
        } while (take(','));
        return take(']');
    }

    // A number as JSON writes one: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    std::optional<double> number() {
        const char* start = m_at;
        const auto digits = [this] {
            const char* from = m_at;
            while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
                ++m_at;
            return m_at - from;
        };
        if (m_at != m_end && *m_at == '-')
            ++m_at;
        const char* integral = m_at;
        if (digits() == 0 || (*integral == '0' && m_at - integral > 1))
            return std::nullopt;
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            if (digits() == 0)
                return std::nullopt;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (digits() == 0)
                return std::nullopt;
        }
        double value = 0;
        const std::from_chars_result read = std::from_chars(start, m_at, value);
        if (read.ec != std::errc() || read.ptr != m_at)
            return std::nullopt;
        return value;
    }

    const char* m_at;
    const char* m_end;
};

} // namespace

std::optional<ATaskCache> ATaskCache::decode(const QByteArray& data) {
    if (data.isEmpty())
        return std::nullopt;
    if (std::optional<ATaskCache> plain = PlainCacheReader(data).read())
        return plain;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (!document.isObject())
        return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                 : QStringLiteral("not an object"));
    const QJsonObject json = document.object();
    ATaskCache cache;
    const QJsonValue lastWorked = json.value(QStringLiteral("lastWorked"));
    if (lastWorked.isDouble()) {
        cache.lastWorked = storedDate(lastWorked.toDouble());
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
