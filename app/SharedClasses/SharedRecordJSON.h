#pragma once

#include "platform/numbers/Numbers.h"
#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <cmath>
#include <limits>
#include <optional>

// Rules that every part of the shared record follows when read and compared.
namespace SharedRecordJSON {

// Two instants less than 60 s apart; an absent one counts as 1970-01-01.
inline bool withinAMinute(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    const qint64 first = a ? a->toMSecsSinceEpoch() : 0;
    const qint64 second = b ? b->toMSecsSinceEpoch() : 0;
    return std::abs(double(first - second)) < 60000.0;
}

// Reads the keys of one JSON object; the first failure is kept in `error`, and any
// failure fails the whole part.
class Reader {
public:
    Reader(const QJsonValue& json, QString* error) : m_object(json.toObject()), m_error(error) {
        if (!json.isObject())
            fail(QStringLiteral("typeMismatch: expected an object"));
    }

    bool failed() const { return m_failed; }
    QJsonValue value(const char* key) const { return m_object.value(QLatin1String(key)); }
    // Missing or null.
    bool isAbsent(const char* key) const {
        const QJsonValue found = value(key);
        return found.isUndefined() || found.isNull();
    }

    QString text(const char* key) {
        const QJsonValue found = value(key);
        if (!found.isString())
            fail(describe(key, found));
        return found.toString();
    }
    bool boolean(const char* key) {
        const QJsonValue found = value(key);
        if (!found.isBool())
            fail(describe(key, found));
        return found.toBool();
    }
    double number(const char* key) {
        const QJsonValue found = value(key);
        if (!found.isDouble())
            fail(describe(key, found));
        return found.toDouble();
    }
    quint32 unsignedInteger(const char* key) {
        const QJsonValue found = value(key);
        const std::optional<qint64> number =
            found.isDouble() ? Numbers::wholeNumber(found.toDouble()) : std::nullopt;
        if (!number || *number < 0 || *number > std::numeric_limits<quint32>::max()) {
            fail(describe(key, found));
            return 0;
        }
        return quint32(*number);
    }
    std::optional<QDateTime> date(const char* key, const JSONDecoder& decoder) {
        return dateValue(value(key), key, decoder);
    }
    std::optional<QDateTime> dateValue(const QJsonValue& found, const char* key, const JSONDecoder& decoder) {
        if (found.isUndefined()) {
            fail(describe(key, found));
            return std::nullopt;
        }
        QString reason;
        const std::optional<QDateTime> decoded = decoder.decodeDate(found, &reason);
        if (!decoded)
            fail(QStringLiteral("typeMismatch: ") + QLatin1String(key) + QStringLiteral(": ") + reason);
        return decoded;
    }

    void fail(const QString& reason) {
        if (m_failed)
            return;
        m_failed = true;
        if (m_error)
            *m_error = reason;
    }

private:
    static QString describe(const char* key, const QJsonValue& found) {
        return (found.isUndefined() ? QStringLiteral("keyNotFound: ") : QStringLiteral("typeMismatch: ")) +
               QLatin1String(key);
    }

    QJsonObject m_object;
    QString* m_error;
    bool m_failed = false;
};

} // namespace SharedRecordJSON
