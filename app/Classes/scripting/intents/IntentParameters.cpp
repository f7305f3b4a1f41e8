#include "app/Classes/scripting/intents/IntentParameters.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusVariant>

#include <QtCore/QRegularExpression>

#include <cmath>

namespace {

// A value as plain Qt types: the bus hands nested containers over still marshalled.
QVariant plain(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    const auto argument = value.value<QDBusArgument>();
    switch (argument.currentType()) {
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            const QString key = argument.asVariant().toString();
            const QVariant entry = plain(argument.asVariant());
            argument.endMapEntry();
            map.insert(key, entry);
        }
        argument.endMap();
        return map;
    }
    case QDBusArgument::ArrayType: {
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd())
            list.append(plain(argument.asVariant()));
        argument.endArray();
        return list;
    }
    default:
        return plain(argument.asVariant());
    }
}

bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

bool isIntegral(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

std::optional<double> readNumber(const QVariant& value) {
    double number = 0;
    bool ok = false;
    if (isIntegral(value) || value.typeId() == QMetaType::Double) {
        number = value.toDouble(&ok);
    } else if (isText(value)) {
        number = value.toString().trimmed().toDouble(&ok);
    }
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<qint64> readInteger(const QVariant& value) {
    if (isIntegral(value))
        return value.toLongLong();
    const std::optional<double> number = readNumber(value);
    if (!number || std::trunc(*number) != *number || std::abs(*number) > 9.0e15)
        return std::nullopt;
    return qint64(*number);
}

std::optional<bool> readBoolean(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isIntegral(value) && (value.toLongLong() == 0 || value.toLongLong() == 1))
        return value.toLongLong() == 1;
    if (isText(value)) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
    }
    return std::nullopt;
}

// "2024-03-20", "2024-03-20T09:30:00", with seconds' fractions and with "Z" or an offset.
std::optional<QDateTime> readDate(const QVariant& value) {
    if (!isText(value))
        return std::nullopt;
    const QString text = value.toString().trimmed();
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}(:\d{2}(\.\d{1,3})?)?(Z|[+-]\d{2}:\d{2})?)?$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        return day.isValid() ? std::optional<QDateTime>(day.startOfDay()) : std::nullopt;
    }
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

std::optional<QVariantMap> readObject(const QVariant& value) {
    if (isText(value))
        return QVariantMap{{QStringLiteral("identifier"), value.toString()}};
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QVariantMap object = value.toMap();
    const QVariant identifier = object.value(QStringLiteral("identifier"));
    if (identifier.isValid() && !isText(identifier))
        return std::nullopt;
    return object;
}

std::optional<QVariantList> readObjectList(const QVariant& value) {
    QVariantList items;
    if (isText(value)) {
        for (const QString& identifier : value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            items.append(QVariantMap{{QStringLiteral("identifier"), identifier.trimmed()}});
        return items;
    }
    QVariantList elements;
    if (value.typeId() == QMetaType::QStringList) {
        for (const QString& text : value.toStringList())
            elements.append(text);
    } else if (value.typeId() == QMetaType::QVariantList) {
        elements = value.toList();
    } else {
        return std::nullopt;
    }
    for (const QVariant& element : elements) {
        const std::optional<QVariantMap> object = readObject(plain(element));
        if (!object)
            return std::nullopt;
        items.append(*object);
    }
    return items;
}

std::optional<double> readLength(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) {
        const std::optional<double> meters = readNumber(value);
        return meters && *meters >= 0 ? meters : std::nullopt;
    }
    const QVariantMap map = value.toMap();
    const std::optional<double> amount = readNumber(map.value(QStringLiteral("value")));
    const QString unit = map.value(QStringLiteral("unit"), QStringLiteral("m")).toString();
    static const QMap<QString, double> factors{{QStringLiteral("m"), 1.0},
                                               {QStringLiteral("km"), 1000.0},
                                               {QStringLiteral("mi"), 1609.344},
                                               {QStringLiteral("ft"), 0.3048}};
    if (!amount || *amount < 0 || !factors.contains(unit))
        return std::nullopt;
    return *amount * factors.value(unit);
}

QString kindName(ParameterKind kind) {
    switch (kind) {
    case ParameterKind::text:
        return QStringLiteral("a text");
    case ParameterKind::number:
        return QStringLiteral("a finite number");
    case ParameterKind::integer:
        return QStringLiteral("a whole number");
    case ParameterKind::boolean:
        return QStringLiteral("true or false");
    case ParameterKind::date:
        return QStringLiteral("an ISO 8601 date");
    case ParameterKind::dateOrNone:
        return QStringLiteral("an ISO 8601 date, or an empty text for none");
    case ParameterKind::enumeration:
        return QStringLiteral("a whole number");
    case ParameterKind::object:
        return QStringLiteral("an object with a text \"identifier\", or an identifier");
    case ParameterKind::objectList:
        return QStringLiteral("a list of objects or identifiers");
    case ParameterKind::length:
        return QStringLiteral("a distance in metres, or one with \"value\" and \"unit\" (m, km, mi, ft)");
    }
    return {};
}

} // namespace

QVariant plainBusValue(const QVariant& value) {
    return plain(value);
}

std::optional<IntentParameters> IntentParameters::parse(const QList<ParameterSpec>& specs,
                                                        const QVariantMap& raw, QString* error) {
    IntentParameters parameters;
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        const auto spec = std::find_if(specs.begin(), specs.end(),
                                       [&](const ParameterSpec& entry) { return entry.name == it.key(); });
        if (spec == specs.end()) {
            *error = QStringLiteral("Unknown parameter \"%1\".").arg(it.key());
            return std::nullopt;
        }
        const QVariant value = plain(it.value());
        QVariant held;
        switch (spec->kind) {
        case ParameterKind::text:
            if (isText(value)) {
                if (value.toString().size() > maximumTextLength) {
                    *error = QStringLiteral("Parameter \"%1\" is longer than %2 characters.")
                                 .arg(spec->name)
                                 .arg(maximumTextLength);
                    return std::nullopt;
                }
                held = value.toString();
            }
            break;
        case ParameterKind::number:
            if (const auto number = readNumber(value))
                held = *number;
            break;
        case ParameterKind::integer:
            if (const auto integer = readInteger(value))
                held = *integer;
            break;
        case ParameterKind::boolean:
            if (const auto boolean = readBoolean(value))
                held = *boolean;
            break;
        case ParameterKind::date:
            if (const auto date = readDate(value))
                held = *date;
            break;
        case ParameterKind::dateOrNone:
            if (isText(value) && value.toString().trimmed().isEmpty())
                held = QDateTime();
            else if (const auto date = readDate(value))
                held = *date;
            break;
        case ParameterKind::enumeration:
            if (const auto integer = readInteger(value);
                integer && *integer >= 0 && *integer <= spec->enumLast)
                held = int(*integer);
            break;
        case ParameterKind::object:
            if (const auto object = readObject(value))
                held = *object;
            break;
        case ParameterKind::objectList:
            if (const auto list = readObjectList(value))
                held = *list;
            break;
        case ParameterKind::length:
            if (const auto meters = readLength(value))
                held = *meters;
            break;
        }
        if (!held.isValid()) {
            *error =
                spec->kind == ParameterKind::enumeration
                    ? QStringLiteral("Parameter \"%1\" must be a whole number from 0 to %2.")
                          .arg(spec->name)
                          .arg(spec->enumLast)
                    : QStringLiteral("Parameter \"%1\" must be %2.").arg(spec->name, kindName(spec->kind));
            return std::nullopt;
        }
        parameters.m_values.insert(spec->name, held);
    }
    return parameters;
}

std::optional<QString> IntentParameters::text(const QString& name) const {
    return has(name) ? std::optional<QString>(m_values.value(name).toString()) : std::nullopt;
}

std::optional<QString> IntentParameters::nonEmptyText(const QString& name) const {
    const std::optional<QString> value = text(name);
    return value && !value->isEmpty() ? value : std::nullopt;
}

std::optional<double> IntentParameters::number(const QString& name) const {
    return has(name) ? std::optional<double>(m_values.value(name).toDouble()) : std::nullopt;
}

std::optional<qint64> IntentParameters::integer(const QString& name) const {
    return has(name) ? std::optional<qint64>(m_values.value(name).toLongLong()) : std::nullopt;
}

std::optional<bool> IntentParameters::boolean(const QString& name) const {
    return has(name) ? std::optional<bool>(m_values.value(name).toBool()) : std::nullopt;
}

std::optional<QDateTime> IntentParameters::date(const QString& name) const {
    return has(name) ? std::optional<QDateTime>(m_values.value(name).toDateTime()) : std::nullopt;
}

int IntentParameters::enumeration(const QString& name) const {
    return m_values.value(name, 0).toInt();
}

std::optional<QString> IntentParameters::identifier(const QString& name) const {
    const QVariant identifier = m_values.value(name).toMap().value(QStringLiteral("identifier"));
    return identifier.isValid() ? std::optional<QString>(identifier.toString()) : std::nullopt;
}

QStringList IntentParameters::identifiers(const QString& name) const {
    QStringList list;
    for (const QVariant& item : m_values.value(name).toList()) {
        const QVariant identifier = item.toMap().value(QStringLiteral("identifier"));
        if (identifier.isValid())
            list.append(identifier.toString());
    }
    return list;
}

qsizetype IntentParameters::listSize(const QString& name) const {
    return m_values.value(name).toList().size();
}

std::optional<double> IntentParameters::meters(const QString& name) const {
    return number(name);
}
