#pragma once

#include "app/Classes/plugins/PluginDefinition.h"
#include "app/Classes/plugins/PluginPackage.h"
#include "app/Classes/plugins/PluginScriptRunner.h"
#include "Plinth/JavaScript/ScriptValue.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

class APIClient;
class DataModel;
class PluginDesktop;

// Lists, installs, removes and runs the plug-ins in the plug-in folder. Holds no state beyond
// its folder, client and data model: every listing reads the folder again and every run makes
// a fresh script engine. Use on the main thread.
class PluginManager : public PluginScriptRunner {
public:
    // Asked before anything is downloaded, with the text that names the plug-in and its
    // author; true installs.
    using Confirmation = std::function<bool(const QString& question)>;
    // Nothing on success, else the message to show.
    using InstallCompletion = std::function<void(const std::optional<PluginPackage::Error>& error)>;

    // The script's value; nothing when the run did not start.
    using RunCompletion = std::function<void(const std::optional<ScriptValue>& result)>;
    // The script's value, and whether its changes reached the store.
    using TransactionCompletion = std::function<void(const std::optional<ScriptValue>& result, bool saved)>;

    // The folder "plugins" in the application support folder. Scripts run only with a model.
    explicit PluginManager(APIClient* apiClient, DataModel* model = nullptr);
    PluginManager(QString pluginFolderURL, APIClient* apiClient, DataModel* model = nullptr);

    // The file panels and browser that scripts reach; the desktop's own unless set.
    void setDesktop(std::shared_ptr<PluginDesktop> desktop) { m_desktop = std::move(desktop); }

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

    // Runs the plug-in's script followed by the expression `function` on the store's shared
    // background context, one run at a time for the whole program. The entries of `parameters`,
    // then "utils", then the helpers become the script's globals. After the run the store is
    // saved, the objects the script left without a parent are deleted (and after an import the
    // data is repaired), and `completion` gets the value on the main thread. `completion` gets
    // nothing at once when there is no such plug-in, script or store.
    void run(const QString& pluginID, const QString& function, const QVariantMap& parameters,
             std::function<void()> beforeRun, RunCompletion completion) const;
    // A run with nothing to do before it, for the plug-ins' forms.
    void run(const QString& pluginID, const QString& function, const QVariantMap& parameters,
             Completion completion) override {
        run(pluginID, function, parameters, {}, std::move(completion));
    }
    // Runs like `run`, all or nothing: `beforeRun` and the script change a context of their own,
    // which is saved in one piece only when the script ended without an exception it did not
    // catch and did not answer false; else nothing of the run reaches the store. A script that
    // opens a file panel ends in its first callback instead, saved all or nothing in the same
    // way after the script; `beforeRun` then runs there, and only for a chosen file, so that
    // a cancelled panel changes nothing. `completion` gets nothing and false at once when
    // there is no such plug-in, script or store.
    void runTransaction(const QString& pluginID, const QString& function, const QVariantMap& parameters,
                        std::function<void()> beforeRun, TransactionCompletion completion) const;
    // The alert of an exception a script did not catch; from any thread.
    static void showScriptError(const ScriptValue& exception);

private:
    struct RunObjects;
    struct PreparedRun;
    // The plug-in, its engine, the text to run and the run's objects; none without a plug-in,
    // script or store.
    std::optional<PreparedRun> prepareRun(const QString& pluginID, const QString& function) const;
    // "velt" for the plug-in and the nine classes of script objects; made on the main thread.
    std::shared_ptr<RunObjects> makeHelpers(const QString& pluginID) const;
    void scriptFinished(const PluginDefinition& plugin, const std::optional<ScriptValue>& result,
                        const RunCompletion& completion) const;

    QString m_pluginFolderURL;
    APIClient* m_apiClient;
    DataModel* m_model;
    std::shared_ptr<PluginDesktop> m_desktop;
};
