#pragma once

#include "app/Classes/plugins/PluginFormDefinition.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

// A plug-in's manifest "plugin.json" with the folder it was read from; catalogue manifests
// have no folder. Texts and files are read afresh on every call.
struct PluginDefinition {
    enum class PluginType { exportType = 0, importType = 1 };

    QString veltMinVersion;
    PluginType type = PluginType::exportType;
    QString id;
    QString name;
    QString summary;
    QString author;
    QUrl authorUrl;
    std::optional<QUrl> icon;
    QString version;
    QString scriptName;
    QString scriptMain;
    QString scriptPreview;
    QString formName;
    QString localizationName;
    std::optional<bool> isBuiltIn;
    // Local path of the plug-in's folder.
    std::optional<QString> installedFolder;

    static QString typeName(PluginType type);

    // One manifest, or nothing with the reason. The file names it holds must be plain names,
    // so that a plug-in reads nothing outside its own folder.
    static std::optional<PluginDefinition> decode(const QByteArray& json, QString* error);

    // "en" or "de": the current locale's language when it is one of them, else "en".
    static QString pluginLanguage();
    // The language's table of the localisation file, else the "en" table, else none.
    QHash<QString, QString> localizedStrings(const QString& language) const;
    QString localizedText(const QString& text) const;
    QString localizedName() const { return localizedText(name); }
    QString localizedSummary() const { return localizedText(summary); }
    std::optional<QString> scriptContent() const;
    // The form file's elements in file order; none when it is missing or does not decode
    // (logged).
    QList<PluginFormDefinition> resolvedFormElements() const;

    // Whether an application of `appVersion` may run the plug-in.
    bool isCompatible(const QString& appVersion) const;
    // Whether `catalogue`, the same plug-in from the catalogue, differs in version.
    bool hasUpdate(const PluginDefinition& catalogue) const { return catalogue.version != version; }
};

// Compares versions as text, runs of digits by their value: 3.10 after 3.9, 3.2 before 3.2.1.
// Negative, zero or positive.
int compareVersions(const QString& left, const QString& right);

// A name that stays inside the folder it is appended to: not empty, no separator, not "." or "..".
bool isPlainFileName(const QString& name);
