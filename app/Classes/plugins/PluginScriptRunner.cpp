#include "app/Classes/plugins/PluginScriptRunner.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/plugins/PluginManager.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/JavaScript/JavaScriptPlugin.h"

EnginePluginScriptRunner::EnginePluginScriptRunner(QString pluginFolder, DataModel& model)
    : m_pluginFolder(std::move(pluginFolder)), m_model(model) {}

void EnginePluginScriptRunner::run(const QString& pluginID, const QString& function,
                                   const QVariantMap& parameters, Completion completion) {
    const QList<PluginDefinition> matches =
        PluginManager::filterPlugins(PluginManager::loadPlugins(m_pluginFolder, std::nullopt), pluginID);
    const std::optional<QString> script = matches.isEmpty() ? std::nullopt : matches.first().scriptContent();
    ObjectContext* context = m_model.backgroundContext();
    if (!script || !context) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    const PluginDefinition& plugin = matches.first();
    const JavaScriptPlugin engine(*plugin.installedFolder,
                                  plugin.localizedStrings(PluginDefinition::pluginLanguage()));
    // On a line of its own, so that a line comment at the end of the script cannot swallow it.
    const QString source = *script + QLatin1Char('\n') + function + QLatin1Char(';');
    context->perform([engine, source, parameters, completion = std::move(completion)]() mutable {
        const std::optional<ScriptValue> result = engine.execute(source, parameters, {});
        // Moved on, so that what the completion holds is let go on the main thread.
        MainQueue::async([result, completion = std::move(completion)] {
            if (completion)
                completion(result);
        });
    });
}
