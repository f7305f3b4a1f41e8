#include "Plinth/Data/JSONHelper.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

#include <cmath>

namespace {

const QDateTime& referenceDate() {
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

bool isRepresentable(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array:
        for (const QJsonValue& item : value.toArray())
            if (!isRepresentable(item))
                return false;
        return true;
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!isRepresentable(it.value()))
                return false;
        return true;
    }
    default:
        return true;
    }
}

} // namespace

std::optional<QDateTime> JSONDecoder::decodeDate(const QJsonValue& value, QString* error) const {
    auto fail = [error](const QString& reason) -> std::optional<QDateTime> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    switch (dateDecodingStrategy) {
    case JSONDateStrategy::ISO8601: {
        const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        if (!value.isString() || !date.isValid())
            return fail(QStringLiteral("Expected date string to be ISO8601-formatted."));
        return date;
    }
    case JSONDateStrategy::SecondsSinceReferenceDate:
    case JSONDateStrategy::SecondsSince1970:
    case JSONDateStrategy::MillisecondsSince1970: {
        if (!value.isDouble())
            return fail(
                QStringLiteral("Expected to decode a number for a date but found %1.")
                    .arg(value.isString() ? QStringLiteral("a string") : QStringLiteral("another value")));
        const double number = value.toDouble();
        if (dateDecodingStrategy == JSONDateStrategy::SecondsSinceReferenceDate)
            return referenceDate().addMSecs(qint64(std::llround(number * 1000.0)));
        const double ms =
            dateDecodingStrategy == JSONDateStrategy::SecondsSince1970 ? number * 1000.0 : number;
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), Qt::UTC);
    }
    }
    return fail(QStringLiteral("Unknown date strategy."));
}

QJsonValue JSONEncoder::encodeDate(const QDateTime& date) const {
    switch (dateEncodingStrategy) {
    case JSONDateStrategy::ISO8601:
        return date.toUTC().toString(Qt::ISODate);
    case JSONDateStrategy::SecondsSinceReferenceDate:
        return referenceDate().msecsTo(date) / 1000.0;
    case JSONDateStrategy::SecondsSince1970:
        return date.toMSecsSinceEpoch() / 1000.0;
    case JSONDateStrategy::MillisecondsSince1970:
        return double(date.toMSecsSinceEpoch());
    }
    return {};
}

std::optional<QJsonValue> JSONHelper::parse(const QByteArray& data, QString* error) {
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error == QJsonParseError::NoError)
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // The document type holds only objects and arrays; a bare value parses inside an array.
    const QByteArray trimmed = data.trimmed();
    if (!trimmed.startsWith('{') && !trimmed.startsWith('[')) {
        QJsonParseError wrappedError;
        document = QJsonDocument::fromJson("[" + trimmed + "]", &wrappedError);
        if (wrappedError.error == QJsonParseError::NoError && document.array().size() == 1)
            return document.array().first();
    }
    if (error)
        *error = QStringLiteral(
                     "The data couldn't be read because it isn't in the correct format (%1 at offset %2).")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
    return std::nullopt;
}

std::optional<QByteArray> JSONHelper::serialize(const QJsonValue& value, bool prettyPrinted, QString* error) {
    if (!isRepresentable(value)) {
        if (error)
            *error = QStringLiteral("Unable to encode a non-finite number as JSON.");
        return std::nullopt;
    }
    const auto format = prettyPrinted ? QJsonDocument::Indented : QJsonDocument::Compact;
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(format);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(format);
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QByteArray> JSONHelper::dictToData(const QJsonObject& dict) {
    return serialize(dict, true);
}

std::optional<QJsonObject> JSONHelper::toDict(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

void JSONHelper::logError(const QString& message, const char* function, int line) {
    Logger::log(message, __FILE__, function, line, true);
}
