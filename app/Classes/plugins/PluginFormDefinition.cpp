#include "app/Classes/plugins/PluginFormDefinition.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

#include <array>

namespace {

using Type = PluginFormDefinition::FormDefinitionType;

constexpr std::array<const char*, 12> typeNames = {"text",  "securetext", "dropdown",  "checkbox",
                                                   "hint",  "date",       "daterange", "teammembers",
                                                   "tasks", "separator",  "number",    "button"};

bool readString(const QJsonObject& object, const char* key, std::optional<QString>& out, QString* error) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString()) {
        *error = QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key));
        return false;
    }
    out = value.toString();
    return true;
}

bool readBool(const QJsonObject& object, const char* key, std::optional<bool>& out, QString* error) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isBool()) {
        *error = QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key));
        return false;
    }
    out = value.toBool();
    return true;
}

bool readRequired(const QJsonObject& object, const char* key, QString& out, QString* error) {
    std::optional<QString> value;
    if (!readString(object, key, value, error))
        return false;
    if (!value) {
        *error = QStringLiteral("\"%1\" is missing").arg(QLatin1String(key));
        return false;
    }
    out = *value;
    return true;
}

bool readValues(const QJsonObject& object, std::optional<QList<QHash<QString, QString>>>& out,
                QString* error) {
    const QJsonValue value = object.value(QLatin1String("values"));
    if (value.isUndefined() || value.isNull())
        return true;
    *error = QStringLiteral("\"values\" is not a list of text tables");
    if (!value.isArray())
        return false;
    QList<QHash<QString, QString>> entries;
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isObject())
            return false;
        QHash<QString, QString> table;
        const QJsonObject items = entry.toObject();
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (!it.value().isString())
                return false;
            table.insert(it.key(), it.value().toString());
        }
        entries.append(table);
    }
    error->clear();
    out = entries;
    return true;
}

} // namespace

QString PluginFormDefinition::typeName(FormDefinitionType type) {
    return QLatin1String(typeNames[static_cast<size_t>(type)]);
}

std::optional<PluginFormDefinition::FormDefinitionType>
PluginFormDefinition::typeFromName(const QString& name) {
    for (size_t i = 0; i < typeNames.size(); ++i) {
        if (name == QLatin1String(typeNames[i]))
            return static_cast<FormDefinitionType>(i);
    }
    return std::nullopt;
}

std::optional<PluginFormDefinition> PluginFormDefinition::decode(const QJsonObject& object, QString* error) {
    PluginFormDefinition definition;
    QString typeText;
    if (!readRequired(object, "id", definition.id, error) || !readRequired(object, "type", typeText, error))
        return std::nullopt;
    const auto type = typeFromName(typeText);
    if (!type) {
        *error = QStringLiteral("\"type\" \"%1\" is no form element kind").arg(typeText);
        return std::nullopt;
    }
    definition.type = *type;
    if (!readRequired(object, "name", definition.name, error) ||
        !readString(object, "placeholder", definition.placeholder, error) ||
        !readString(object, "value", definition.value, error) ||
        !readValues(object, definition.values, error) ||
        !readString(object, "valueFunction", definition.valueFunction, error) ||
        !readBool(object, "valueFunctionReloadable", definition.valueFunctionReloadable, error) ||
        !readBool(object, "persist", definition.persist, error) ||
        !readString(object, "actionFunction", definition.actionFunction, error))
        return std::nullopt;
    return definition;
}

std::optional<QList<PluginFormDefinition>> PluginFormDefinition::decodeList(const QByteArray& json,
                                                                            QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return std::nullopt;
    }
    if (!document.isArray()) {
        *error = QStringLiteral("the form file is not a list");
        return std::nullopt;
    }
    QList<PluginFormDefinition> definitions;
    const QJsonArray entries = document.array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QString entryError;
        std::optional<PluginFormDefinition> definition;
        if (entries.at(i).isObject())
            definition = decode(entries.at(i).toObject(), &entryError);
        else
            entryError = QStringLiteral("not an object");
        if (!definition) {
            *error = QStringLiteral("entry %1: %2").arg(i).arg(entryError);
            return std::nullopt;
        }
        definitions.append(*definition);
    }
    return definitions;
}

namespace {

template <typename T> size_t hashOptional(const std::optional<T>& value, size_t seed) {
    seed = qHash(value.has_value(), seed);
    return value ? qHash(*value, seed) : seed;
}

} // namespace

size_t qHash(const PluginFormDefinition& definition, size_t seed) {
    seed = qHash(definition.id, seed);
    seed = qHash(static_cast<int>(definition.type), seed);
    seed = qHash(definition.name, seed);
    seed = hashOptional(definition.placeholder, seed);
    seed = hashOptional(definition.value, seed);
    seed = qHash(definition.values.has_value(), seed);
    if (definition.values) {
        for (const auto& table : *definition.values) {
            // A table's pairs are summed so that their order does not count.
            size_t pairs = 0;
            for (auto it = table.begin(); it != table.end(); ++it)
                pairs += qHash(it.key(), qHash(it.value()));
            seed = qHash(pairs, seed);
        }
    }
    seed = hashOptional(definition.valueFunction, seed);
    seed = hashOptional(definition.valueFunctionReloadable, seed);
    seed = hashOptional(definition.persist, seed);
    return hashOptional(definition.actionFunction, seed);
}
