#pragma once

#include "app/Classes/export/ExportPluginCatalog.h"
#include "app/Classes/plugins/PluginManager.h"

#include <memory>

class APIClient;
class PluginScriptRunner;

// The export plug-ins of the plug-in folder, as the export type list shows them, and their
// options forms.
class InstalledExportPlugins : public ExportPluginCatalog {
public:
    InstalledExportPlugins(PluginManager pluginManager, APIClient* apiClient,
                           std::shared_ptr<PluginScriptRunner> scripts,
                           PluginManager::Confirmation confirmInstall, QString applicationVersion);

    QList<ExportPlugin> exportPlugins() const override;
    std::shared_ptr<Form> optionsForm(const QString& pluginID,
                                      const ExportFormServices& services) const override;

private:
    PluginManager m_pluginManager;
    APIClient* m_apiClient;
    std::shared_ptr<PluginScriptRunner> m_scripts;
    PluginManager::Confirmation m_confirmInstall;
    QString m_applicationVersion;
};
