#pragma once

#include "Plinth/JavaScript/ScriptValue.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

class DataModel;

// Runs one expression of an installed plug-in after the plug-in's script, with `parameters`
// as global variables. Start it on the main thread; `completion` runs on the main thread
// with the expression's value, or nothing when the run could not start.
class PluginScriptRunner {
public:
    using Completion = std::function<void(const std::optional<ScriptValue>& result)>;

    virtual ~PluginScriptRunner() = default;
    virtual void run(const QString& pluginID, const QString& function, const QVariantMap& parameters,
                     Completion completion) = 0;
};

// Runs the plug-ins of a folder in the script engine alone, one run at a time on the data
// model's background context, with no objects of the data model published to the script.
class EnginePluginScriptRunner : public PluginScriptRunner {
public:
    EnginePluginScriptRunner(QString pluginFolder, DataModel& model);

    void run(const QString& pluginID, const QString& function, const QVariantMap& parameters,
             Completion completion) override;

private:
    QString m_pluginFolder;
    DataModel& m_model;
};
