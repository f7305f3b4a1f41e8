#pragma once

#include "Plinth/Logger.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>

// How dates are written as JSON values; the caller chooses, as each wire format differs.
enum class JSONDateStrategy {
    SecondsSinceReferenceDate, // seconds since 2001-01-01 00:00:00 UTC, the default
    SecondsSince1970,
    MillisecondsSince1970,
    ISO8601,
};

struct JSONDecoder {
    JSONDateStrategy dateDecodingStrategy = JSONDateStrategy::SecondsSinceReferenceDate;

    // The date in `value`, or none with the reason in `error`.
    std::optional<QDateTime> decodeDate(const QJsonValue& value, QString* error = nullptr) const;
};

struct JSONEncoder {
    JSONDateStrategy dateEncodingStrategy = JSONDateStrategy::SecondsSinceReferenceDate;
    bool prettyPrinted = false;

    QJsonValue encodeDate(const QDateTime& date) const;
};

// A type JSONHelper can decode and encode:
//   static std::optional<T> fromJson(const QJsonValue&, const JSONDecoder&, QString* error);
//   QJsonValue toJson(const JSONEncoder&) const;
template <typename T>
concept JSONCodable = requires(const T& value, const QJsonValue& json, const JSONDecoder& decoder,
                               const JSONEncoder& encoder, QString* error) {
    { T::fromJson(json, decoder, error) } -> std::same_as<std::optional<T>>;
    { value.toJson(encoder) } -> std::convertible_to<QJsonValue>;
};

// JSON conversions that never throw: a failure gives none and, for the typed ones, an
// error-log entry.
struct JSONHelper {
    template <JSONCodable T>
    static std::optional<T> decode(const QByteArray& data, const JSONDecoder& decoder = {}) {
        if (data.isEmpty())
            return std::nullopt;
        QString error;
        std::optional<T> value;
        if (const auto json = parse(data, &error))
            value = T::fromJson(*json, decoder, &error);
        if (!value)
            logError(QStringLiteral("decodeError: ") + error, "decode", __LINE__);
        return value;
    }

    template <JSONCodable T>
    static std::optional<QByteArray> encode(const std::optional<T>& object, const JSONEncoder& encoder = {}) {
        if (!object)
            return std::nullopt;
        QString error;
        auto bytes = serialize(object->toJson(encoder), encoder.prettyPrinted, &error);
        if (!bytes)
            logError(QStringLiteral("encodeError: ") + error, "encode", __LINE__);
        return bytes;
    }

    // Any JSON value, fragments (a bare number or text) included.
    static std::optional<QJsonValue> parse(const QByteArray& data, QString* error = nullptr);
    // Compact or indented JSON text; none for values JSON cannot hold (NaN, infinities).
    static std::optional<QByteArray> serialize(const QJsonValue& value, bool prettyPrinted,
                                               QString* error = nullptr);

    // A dictionary as pretty-printed JSON text.
    static std::optional<QByteArray> dictToData(const QJsonObject& dict);
    // JSON text whose top level is an object; none for anything else.
    static std::optional<QJsonObject> toDict(const QByteArray& data);

private:
    static void logError(const QString& message, const char* function, int line);
};
