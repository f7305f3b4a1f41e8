#pragma once

#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace PluginTestSupport {

// A complete, valid manifest; tests take keys away or change them.
inline QJsonObject manifest(const QString& id = QStringLiteral("demo"),
                            const QString& version = QStringLiteral("1.0")) {
    return QJsonObject{
        {"veltMinVersion", "3.0"},
        {"type", "export"},
        {"id", id},
        {"name", "PluginName"},
        {"summary", "PluginSummary"},
        {"author", "Ada Lovelace"},
        {"authorUrl", "https://example.com/ada"},
        {"version", version},
        {"scriptName", "main.js"},
        {"scriptMain", "exportData()"},
        {"scriptPreview", "preview()"},
        {"formName", "form.json"},
        {"localizationName", "texts.json"},
    };
}

inline void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
}

// A plug-in folder `folder` inside `pluginFolder` holding the manifest and a script.
inline void installPlugin(const QString& pluginFolder, const QString& folder, const QJsonObject& manifest,
                          const QByteArray& script = "function exportData() { return 1; }") {
    const QDir dir(QDir(pluginFolder).filePath(folder));
    writeFile(dir.filePath("plugin.json"), QJsonDocument(manifest).toJson());
    writeFile(dir.filePath(manifest.value("scriptName").toString("main.js")), script);
}

// Every line the file log holds.
inline QStringList logLines(const QString& logFolder) {
    QStringList lines;
    QDirIterator it(logFolder, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        file.open(QIODevice::ReadOnly);
        lines += QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return lines;
}

} // namespace PluginTestSupport
