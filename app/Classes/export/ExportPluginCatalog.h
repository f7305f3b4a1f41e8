#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class Form;
struct ExportFormServices;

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
    // A new options form for the plug-in `pluginID`, made with `services`; none from a
    // catalogue that only lists.
    virtual std::shared_ptr<Form> optionsForm(const QString& pluginID,
                                              const ExportFormServices& services) const {
        Q_UNUSED(pluginID);
        Q_UNUSED(services);
        return nullptr;
    }
};
