#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// One element of a plug-in's form file, as written there: texts stay localisation keys and
// expressions stay text.
struct PluginFormDefinition {
    enum class FormDefinitionType {
        text = 0,
        securetext = 1,
        dropdown = 2,
        checkbox = 3,
        hint = 4,
        date = 5,
        daterange = 6,
        teammembers = 7,
        tasks = 8,
        separator = 9,
        number = 10,
        button = 11,
    };

    QString id;
    FormDefinitionType type = FormDefinitionType::text;
    QString name;
    std::optional<QString> placeholder;
    std::optional<QString> value;
    std::optional<QList<QHash<QString, QString>>> values;
    std::optional<QString> valueFunction;
    std::optional<bool> valueFunctionReloadable;
    std::optional<bool> persist;
    std::optional<QString> actionFunction;

    static QString typeName(FormDefinitionType type);
    static std::optional<FormDefinitionType> typeFromName(const QString& name);

    // Fails with the reason when a required key is missing, a kind is unknown or a present key
    // has the wrong JSON type; null counts as absent.
    static std::optional<PluginFormDefinition> decode(const QJsonObject& object, QString* error);
    // The whole array, or nothing with the reason of the first entry that failed.
    static std::optional<QList<PluginFormDefinition>> decodeList(const QByteArray& json, QString* error);

    // `values` entries compare as sets of pairs, in order.
    bool operator==(const PluginFormDefinition& other) const = default;
};

size_t qHash(const PluginFormDefinition& definition, size_t seed = 0);
