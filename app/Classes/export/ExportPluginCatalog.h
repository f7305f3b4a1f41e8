#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

// One installed export plug-in as the export type list shows it.
struct ExportPlugin {
    QString id;
    QString name;
    // The plug-in's own texts by language ("en", "de"), each keyed by text.
    QHash<QString, QHash<QString, QString>> localizedStrings;
};

// The installed export plug-ins, in the order the plug-in folder lists them.
class ExportPluginCatalog {
public:
    virtual ~ExportPluginCatalog() = default;
    virtual QList<ExportPlugin> exportPlugins() const = 0;
};
