#pragma once

#include "app/Classes/plugins/PluginDefinition.h"
#include "app/Classes/plugins/PluginPackage.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class APIClient;

// Lists, installs and removes the plug-ins in the plug-in folder. Holds no state beyond its
// folder and client: every listing reads the folder again. Use on the main thread.
class PluginManager {
public:
    // Asked before anything is downloaded, with the text that names the plug-in and its
    // author; true installs.
    using Confirmation = std::function<bool(const QString& question)>;
    // Nothing on success, else the message to show.
    using InstallCompletion = std::function<void(const std::optional<PluginPackage::Error>& error)>;

    // The folder "plugins" in the application support folder.
    explicit PluginManager(APIClient* apiClient);
    PluginManager(QString pluginFolderURL, APIClient* apiClient);

    QString pluginFolderURL() const { return m_pluginFolderURL; }

    QList<PluginDefinition>
    loadPlugins(std::optional<PluginDefinition::PluginType> type = std::nullopt) const {
        return loadPlugins(m_pluginFolderURL, type);
    }
    static QList<PluginDefinition> loadPlugins(const QString& pluginFolder,
                                               std::optional<PluginDefinition::PluginType> type);
    // Manifests that cannot be read are skipped, ones that do not decode are logged and skipped.
    static QList<PluginDefinition> parsePlugins(const QStringList& urls);
    static QList<PluginDefinition> filterPlugins(const QList<PluginDefinition>& plugins, const QString& id);

    // Installs the catalogue's plug-in on the user's click: only from a server reached over
    // https or on this machine, and only after `confirm` agreed. Completes on the main thread.
    void install(const PluginDefinition& catalogueDefinition, const Confirmation& confirm,
                 InstallCompletion completion) const;
    // Replaces the installed plug-in `id` with the package's; the installed copy stays when
    // the package fails.
    std::optional<PluginPackage::Error> installArchive(const QByteArray& archive, const QString& id) const;
    void uninstall(const QString& id) const;

private:
    QString m_pluginFolderURL;
    APIClient* m_apiClient;
};
