#pragma once

#include "Plinth/JavaScript/ScriptValue.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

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
