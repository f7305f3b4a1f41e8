#include "app/Classes/plugins/InstalledExportPlugins.h"

#include "app/Classes/plugins/ExportViaPluginForm.h"

InstalledExportPlugins::InstalledExportPlugins(PluginManager pluginManager, APIClient* apiClient,
                                               std::shared_ptr<PluginScriptRunner> scripts,
                                               PluginManager::Confirmation confirmInstall,
                                               QString applicationVersion)
    : m_pluginManager(std::move(pluginManager)), m_apiClient(apiClient), m_scripts(std::move(scripts)),
      m_confirmInstall(std::move(confirmInstall)), m_applicationVersion(std::move(applicationVersion)) {}

QList<ExportPlugin> InstalledExportPlugins::exportPlugins() const {
    QList<ExportPlugin> plugins;
    for (const PluginDefinition& plugin :
         m_pluginManager.loadPlugins(PluginDefinition::PluginType::exportType)) {
        ExportPlugin entry{plugin.id, plugin.name, {}};
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")})
            entry.localizedStrings.insert(language, plugin.localizedStrings(language));
        plugins.append(entry);
    }
    return plugins;
}

std::shared_ptr<Form> InstalledExportPlugins::optionsForm(const QString& pluginID,
                                                          const ExportFormServices& services) const {
    return std::make_shared<ExportViaPluginForm>(
        pluginID, PluginFormServices{services, m_pluginManager, m_apiClient, m_scripts, m_confirmInstall,
                                     m_applicationVersion});
}
