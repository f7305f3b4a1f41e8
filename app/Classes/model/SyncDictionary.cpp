#include "app/Classes/model/SyncDictionary.h"

#include "app/Classes/model/entities/ObservedObject.h"
#include "app/Classes/model/team/BackendCoding.h"

#include "platform/numbers/Numbers.h"
#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectModel.h"
#include "Plinth/Logger.h"

#include <cmath>

namespace {

QString kindOfValue(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("a dictionary");
    default:
        return QStringLiteral("nothing");
    }
}

// The text when it is not overlong; the reason otherwise.
std::optional<QString> boundedText(const QJsonValue& value, QString* problem) {
    if (!value.isString()) {
        *problem = QStringLiteral("a text expected, got ") + kindOfValue(value);
        return std::nullopt;
    }
    const QString text = value.toString();
    if (text.size() > SyncDictionary::kMaxTextLength) {
        *problem = QStringLiteral("a text of %1 characters is longer than %2")
                       .arg(text.size())
                       .arg(SyncDictionary::kMaxTextLength);
        return std::nullopt;
    }
    return text;
}

// The value as the attribute's kind stores it; none, with the reason, when it cannot be.
std::optional<QVariant> storedValue(AttributeType type, const QJsonValue& value, QString* problem) {
    switch (type) {
    case AttributeType::string:
        if (const std::optional<QString> text = boundedText(value, problem))
            return QVariant(*text);
        return std::nullopt;
    case AttributeType::date: {
        const std::optional<QString> text = boundedText(value, problem);
        if (!text)
            return std::nullopt;
        if (const std::optional<QDateTime> date = SyncDictionary::date(*text))
            return QVariant(*date);
        *problem =
            QStringLiteral("a date in the form yyyy-MM-dd HH:mm:ss expected, got \"%1\"").arg(text->left(40));
        return std::nullopt;
    }
    case AttributeType::binary: {
        const std::optional<QString> text = boundedText(value, problem);
        if (!text)
            return std::nullopt;
        const auto decoded =
            QByteArray::fromBase64Encoding(text->toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return QVariant(*decoded);
        *problem = QStringLiteral("a base64 text expected");
        return std::nullopt;
    }
    case AttributeType::integer:
        if (value.isBool())
            return QVariant(qint64(value.toBool()));
        if (const std::optional<qint64> number =
                value.isDouble() ? Numbers::wholeNumber(value.toDouble()) : std::nullopt)
            return QVariant(*number);
        *problem = QStringLiteral("a whole number within 64 bits expected, got ") + kindOfValue(value);
        return std::nullopt;
    case AttributeType::real:
        if (value.isBool())
            return QVariant(value.toBool() ? 1.0 : 0.0);
        if (value.isDouble() && std::isfinite(value.toDouble()))
            return QVariant(value.toDouble());
        *problem = QStringLiteral("a finite number expected, got ") + kindOfValue(value);
        return std::nullopt;
    case AttributeType::boolean:
        if (value.isBool())
            return QVariant(value.toBool());
        if (value.isDouble() && std::isfinite(value.toDouble()))
            return QVariant(value.toDouble() != 0);
        *problem = QStringLiteral("a boolean or a number expected, got ") + kindOfValue(value);
        return std::nullopt;
    }
    return std::nullopt;
}

// The dictionary value of one row; none when the key is left out.
std::optional<QJsonValue> encodedValue(const ObservedObject& object, const SyncKey& row) {
    using Form = SyncKey::Form;
    using Out = SyncKey::Out;
    const QString attribute = QLatin1String(row.attribute);
    const QVariant value = object.value(attribute);
    if (!value.isValid()) {
        switch (row.out) {
        case Out::nullWhenUnset:
            return QJsonValue(QJsonValue::Null);
        case Out::emptyTextWhenUnset:
            return QJsonValue(QString());
        case Out::falseWhenUnset:
            return QJsonValue(false);
        default:
            return std::nullopt;
        }
    }
    switch (row.form) {
    case Form::text:
        return QJsonValue(value.toString());
    case Form::number:
        switch (object.entity().property(attribute)->type) {
        case AttributeType::integer:
            return QJsonValue(value.toLongLong());
        case AttributeType::boolean:
            return QJsonValue(value.toBool());
        default:
            return QJsonValue(value.toDouble());
        }
    case Form::integer:
        return QJsonValue(value.toLongLong());
    case Form::real:
        return QJsonValue(value.toDouble());
    case Form::boolean:
        return QJsonValue(value.toBool());
    case Form::date:
        return QJsonValue(SyncDictionary::dateText(value.toDateTime()));
    case Form::base64:
        return QJsonValue(QString::fromLatin1(value.toByteArray().toBase64()));
    }
    return std::nullopt;
}

} // namespace

namespace SyncDictionary {

QString dateText(const QDateTime& date) {
    return BackendCoding::dateString(date);
}

std::optional<QDateTime> date(const QString& text) {
    return BackendCoding::date(text);
}

bool applies(const ObservedObject& object, const SyncKey& row) {
    if (row.kind) {
        const EntityDescription* kind = object.context()->model().entity(QLatin1String(row.kind));
        if (!kind || !object.entity().isKindOf(*kind))
            return false;
    }
    return row.scope == SyncKey::Scope::any || object.intValue(QStringLiteral("source")) != 1;
}

QJsonObject write(const ObservedObject& object, std::span<const SyncKey> table) {
    QJsonObject dict;
    const QVariant uniqueID = object.value(QStringLiteral("uniqueID"));
    if (uniqueID.isValid())
        dict.insert(QStringLiteral("id"), uniqueID.toString());
    dict.insert(QStringLiteral("type"), object.entity().name());
    for (const SyncKey& row : table) {
        if (row.out == SyncKey::Out::never || !applies(object, row))
            continue;
        if (const std::optional<QJsonValue> value = encodedValue(object, row))
            dict.insert(QLatin1String(row.key), *value);
    }
    removeNonFiniteNumbers(dict);
    return dict;
}

void apply(ObservedObject& object, const QJsonObject& dict, std::span<const SyncKey> table) {
    for (const SyncKey& row : table) {
        if (applies(object, row))
            applyJSONChange(object, QLatin1String(row.attribute), dict.value(QLatin1String(row.key)));
    }
}

bool applyJSONChange(ObservedObject& object, const QString& attribute, const QJsonValue& value) {
    const PropertyDescription* property = object.entity().property(attribute);
    if (value.isUndefined() || !property || !property->isAttribute())
        return false;
    if (value.isNull()) {
        object.setValue(attribute, QVariant());
        return true;
    }
    QString problem;
    const std::optional<QVariant> stored = storedValue(property->type, value, &problem);
    if (!stored) {
        LOG_TO_FILE(QStringLiteral("sync value skipped: %1 %2 keeps %3: %4")
                        .arg(object.entity().name(), object.stringValue(QStringLiteral("uniqueID")),
                             attribute, problem));
        return false;
    }
    object.setValue(attribute, *stored);
    return true;
}

void removeNonFiniteNumbers(QJsonObject& dict) {
    for (auto it = dict.begin(); it != dict.end();) {
        if (it.value().isDouble() && !std::isfinite(it.value().toDouble()))
            it = dict.erase(it);
        else
            ++it;
    }
}

std::optional<QString> relatedID(const ObservedObject* parent) {
    const QVariant uniqueID = parent ? parent->value(QStringLiteral("uniqueID")) : QVariant();
    if (!uniqueID.isValid())
        return std::nullopt;
    return uniqueID.toString();
}

std::optional<QString> identifier(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty() || text.size() > kMaxIdentifierLength)
        return std::nullopt;
    return text;
}

} // namespace SyncDictionary
