#include "app/Classes/plugins/PluginManager.h"

#include "app/Classes/export/ExportEnvironment.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/plugins/JavaScriptDataObjects.h"
#include "app/Classes/plugins/JavaScriptHelper.h"
#include "app/Classes/plugins/JavaScriptRecordObjects.h"
#include "app/Classes/plugins/PluginCatalog.h"
#include "app/Classes/plugins/PluginDesktop.h"
#include "app/Classes/team/APIClient.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/FileURL.h"
#include "Plinth/JavaScript/JavaScriptPlugin.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/AlertUI.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>

#include <atomic>
#include <vector>

namespace {

// Packages come only from a server whose identity TLS proves, or from this machine.
bool isTrustedServer(const QUrl& url) {
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    return url.scheme() == QLatin1String("http") &&
           (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
            host == QLatin1String("::1"));
}

} // namespace

// The objects one run publishes, owned here so that they outlive the run's script values
// for as long as the run (or a file panel's answer to it) is under way.
struct PluginManager::RunObjects {
    std::vector<std::unique_ptr<QObject>> objects;
    QVariantMap helpers;
    JavaScriptHelper* helper = nullptr;

    void add(const QString& name, QObject* object) {
        objects.emplace_back(object);
        helpers.insert(name, QVariant::fromValue(object));
    }
};

PluginManager::PluginManager(APIClient* apiClient, DataModel* model)
    : PluginManager(QDir(CoreDataCoordinator::applicationSupportURL()).filePath(QStringLiteral("plugins")),
                    apiClient, model) {}

PluginManager::PluginManager(QString pluginFolderURL, APIClient* apiClient, DataModel* model)
    : m_pluginFolderURL(std::move(pluginFolderURL)), m_apiClient(apiClient), m_model(model),
      m_desktop(PluginDesktop::system()) {}

QList<PluginDefinition> PluginManager::loadPlugins(const QString& pluginFolder,
                                                   std::optional<PluginDefinition::PluginType> type) {
    QStringList manifests;
    for (const QString& entry : FileURL::listContents(pluginFolder)) {
        if (!FileURL::isDirectory(entry))
            continue;
        for (const QString& file : FileURL::listContents(entry)) {
            if (QFileInfo(file).fileName() == QLatin1String("plugin.json")) {
                manifests.append(file);
                break;
            }
        }
    }
    QList<PluginDefinition> plugins = parsePlugins(manifests);
    if (type)
        plugins.removeIf([type](const PluginDefinition& plugin) { return plugin.type != *type; });
    return plugins;
}

QList<PluginDefinition> PluginManager::parsePlugins(const QStringList& urls) {
    QList<PluginDefinition> plugins;
    for (const QString& url : urls) {
        QFile file(url);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString error;
        auto plugin = PluginDefinition::decode(file.readAll(), &error);
        if (!plugin) {
            Logger::log(QStringLiteral("%1: %2").arg(url, error), __FILE__, "parsePlugins(urls:)", __LINE__,
                        true);
            continue;
        }
        plugin->installedFolder = QFileInfo(url).path();
        plugins.append(*plugin);
    }
    return plugins;
}

QList<PluginDefinition> PluginManager::filterPlugins(const QList<PluginDefinition>& plugins,
                                                     const QString& id) {
    QList<PluginDefinition> matches;
    for (const PluginDefinition& plugin : plugins) {
        if (plugin.id == id)
            matches.append(plugin);
    }
    return matches;
}

void PluginManager::install(const PluginDefinition& catalogueDefinition, const Confirmation& confirm,
                            InstallCompletion completion) const {
    if (!isTrustedServer(QUrl(m_apiClient->endpointURL()))) {
        completion(localized(QStringLiteral("PluginInstallInsecureServer")));
        return;
    }
    const QString question = localized(QStringLiteral("PluginInstallConfirm"))
                                 .arg(catalogueDefinition.localizedName(), catalogueDefinition.author);
    if (!confirm(question)) {
        completion(localized(QStringLiteral("PluginInstallCancelled")));
        return;
    }
    const PluginManager manager = *this;
    const QString id = catalogueDefinition.id;
    PluginCatalog::fetchPluginArchive(
        *m_apiClient, id,
        [manager, id, completion = std::move(completion)](const std::optional<QString>& text) {
            const auto decoded = text ? QByteArray::fromBase64Encoding(
                                            text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors)
                                      : QByteArray::FromBase64Result{};
            if (!text || !decoded) {
                completion(localized(QStringLiteral("PluginInstallNoPackage")));
                return;
            }
            completion(manager.installArchive(*decoded, id));
        });
}

std::optional<PluginPackage::Error> PluginManager::installArchive(const QByteArray& archive,
                                                                  const QString& id) const {
    // A file of our own rather than a fixed name in the shared temporary folder.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("plugin-XXXXXX.zip")));
    if (!file.open() || file.write(archive) != archive.size() || !file.flush())
        return localized(QStringLiteral("PluginPackageWriteFailed")).arg(file.errorString());
    return PluginPackage::install(file.fileName(), m_pluginFolderURL, id);
}

void PluginManager::uninstall(const QString& id) const {
    const QList<PluginDefinition> matches = filterPlugins(loadPlugins(), id);
    if (matches.isEmpty() || !matches.first().installedFolder)
        return;
    QDir(*matches.first().installedFolder).removeRecursively();
}

std::shared_ptr<PluginManager::RunObjects> PluginManager::makeHelpers(const QString& pluginID) const {
    DataModel& model = *m_model;
    auto run = std::make_shared<RunObjects>();
    ObjectContext* view = model.coreDataCoordinator().viewContext();
    auto* helper = new JavaScriptHelper(model, pluginID, ExportEnvironment::current(*view), m_desktop,
                                        [&model](std::function<void()> block) {
                                            if (ObjectContext* context = model.backgroundContext())
                                                context->perform(std::move(block));
                                        });
    helper->setRunLifetime(run);
    run->add(QStringLiteral("velt"), helper);
    run->helper = helper;
    const SourceType source = JavaScriptBridgeObject::creationSource(model.teamSession());
    run->add(QStringLiteral("Category"), JavaScriptBridgeClass::of<JavaScriptCategory>(model, source));
    run->add(QStringLiteral("Project"), JavaScriptBridgeClass::of<JavaScriptProject>(model, source));
    run->add(QStringLiteral("TimedTask"), JavaScriptBridgeClass::of<JavaScriptTimedTask>(model, source));
    run->add(QStringLiteral("TimedSubtask"),
             JavaScriptBridgeClass::of<JavaScriptTimedSubtask>(model, source));
    run->add(QStringLiteral("TimeEntry"),
             JavaScriptBridgeClass::of<JavaScriptTimedTaskRecord>(model, source));
    run->add(QStringLiteral("MileageTask"), JavaScriptBridgeClass::of<JavaScriptMileageTask>(model, source));
    run->add(QStringLiteral("MileageEntry"),
             JavaScriptBridgeClass::of<JavaScriptMileageTaskRecord>(model, source));
    run->add(QStringLiteral("ExpenseGroup"),
             JavaScriptBridgeClass::of<JavaScriptFixedRateTask>(model, source));
    run->add(QStringLiteral("Expense"), JavaScriptBridgeClass::of<JavaScriptFixedRateSubtask>(model, source));
    return run;
}

struct PluginManager::PreparedRun {
    PluginDefinition plugin;
    JavaScriptPlugin runtime;
    QString text;
    std::shared_ptr<RunObjects> objects;
};

std::optional<PluginManager::PreparedRun> PluginManager::prepareRun(const QString& pluginID,
                                                                    const QString& function) const {
    const QList<PluginDefinition> matches = filterPlugins(loadPlugins(), pluginID);
    const std::optional<QString> script = matches.isEmpty() ? std::nullopt : matches.first().scriptContent();
    if (!script || !matches.first().installedFolder || !m_model || !m_model->backgroundContext() ||
        !m_model->coreDataCoordinator().viewContext())
        return std::nullopt;
    const PluginDefinition& plugin = matches.first();
    JavaScriptPlugin runtime(*plugin.installedFolder,
                             plugin.localizedStrings(PluginDefinition::pluginLanguage()));
    runtime.setExceptionHandler(&PluginManager::showScriptError);
    // On a line of its own, so that a script ending in a line comment still calls it.
    const QString text = *script + QLatin1Char('\n') + function + QLatin1Char(';');
    return PreparedRun{plugin, runtime, text, makeHelpers(pluginID)};
}

void PluginManager::run(const QString& pluginID, const QString& function, const QVariantMap& parameters,
                        std::function<void()> beforeRun, RunCompletion completion) const {
    const std::optional<PreparedRun> prepared = prepareRun(pluginID, function);
    if (!prepared) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    const PluginManager manager = *this;
    m_model->backgroundContext()->perform([manager, prepared = *prepared, parameters,
                                           beforeRun = std::move(beforeRun),
                                           completion = std::move(completion)] {
        if (beforeRun)
            beforeRun();
        const std::optional<ScriptValue> result =
            prepared.runtime.execute(prepared.text, parameters, prepared.objects->helpers);
        manager.m_model->coreDataCoordinator().save([manager, prepared, result, completion] {
            manager.scriptFinished(prepared.plugin, result, completion);
        });
    });
}

void PluginManager::runTransaction(const QString& pluginID, const QString& function,
                                   const QVariantMap& parameters, std::function<void()> beforeRun,
                                   TransactionCompletion completion) const {
    std::optional<PreparedRun> prepared = prepareRun(pluginID, function);
    if (!prepared) {
        if (completion)
            completion(std::nullopt, false);
        return;
    }
    // An uncaught exception leaves the value undefined, as a script that answers nothing does.
    auto threw = std::make_shared<std::atomic<bool>>(false);
    prepared->runtime.setExceptionHandler([threw](const ScriptValue& exception) {
        *threw = true;
        showScriptError(exception);
    });
    auto result = std::make_shared<std::optional<ScriptValue>>();
    const PluginManager manager = *this;
    auto finish = [manager, plugin = prepared->plugin, result,
                   completion = std::move(completion)](bool saved) {
        manager.scriptFinished(plugin, *result, [completion, saved](const std::optional<ScriptValue>& value) {
            if (completion)
                completion(value, saved);
        });
    };
    // A script that asks for a file goes on in the panel's answer, which ends the run all or
    // nothing after the script's first part, in that part's context and on its thread: the
    // callback works on the objects the first part made and found, which live as long as
    // their context. What `beforeRun` removed there is stored only with a chosen file, so
    // without one a replacing run stores nothing, and nothing is stored when the first part
    // failed.
    struct FileAnswer {
        bool runEnded = false;
        bool runSucceeded = false;
        std::function<void(bool runSucceeded)> start;
    };
    auto fileAnswer = std::make_shared<FileAnswer>(); // main thread only
    auto succeeded = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<ObjectContext> context = m_model->coreDataCoordinator().makeTaskContext();
    prepared->objects->helper->setFileAnswerRunner(
        [manager, beforeRun, fileAnswer, finish, context](bool chosen, std::function<bool()> call) {
            fileAnswer->start = [manager, beforeRun, finish, chosen, context,
                                 call = std::move(call)](bool runSucceeded) {
                const bool storing = runSucceeded && (chosen || !beforeRun);
                manager.m_model->coreDataCoordinator().performBackgroundTransaction(
                    context, [call, storing](ObjectContext*) { return call() && storing; }, finish);
            };
            if (fileAnswer->runEnded)
                fileAnswer->start(fileAnswer->runSucceeded);
        });
    m_model->coreDataCoordinator().performBackgroundTransaction(
        context,
        [prepared = *prepared, parameters, beforeRun = std::move(beforeRun), threw, result,
         succeeded](ObjectContext*) {
            if (beforeRun)
                beforeRun();
            *result = prepared.runtime.execute(prepared.text, parameters, prepared.objects->helpers);
            *succeeded = result->has_value() && !*threw && !((*result)->isBool() && !(*result)->toBool());
            // Until a file is chosen, the store keeps what `beforeRun` would have removed.
            return *succeeded && !(prepared.objects->helper->asksForFile() && beforeRun);
        },
        [prepared = *prepared, fileAnswer, succeeded, finish](bool saved) {
            if (!prepared.objects->helper->asksForFile()) {
                finish(saved);
                return;
            }
            fileAnswer->runEnded = true;
            fileAnswer->runSucceeded = *succeeded;
            if (fileAnswer->start)
                fileAnswer->start(fileAnswer->runSucceeded);
        });
}

void PluginManager::showScriptError(const ScriptValue& exception) {
    AlertUI::showAlert(QStringLiteral("JavaScript Error"), QStringLiteral("WarningIcon"),
                       exception.toString(), localized(QStringLiteral("okButtonTitle")));
}

void PluginManager::scriptFinished(const PluginDefinition& plugin, const std::optional<ScriptValue>& result,
                                   const RunCompletion& completion) const {
    DataModel& model = *m_model;
    JavaScriptBridgeObject::deleteMarkedObjects(model);
    if (plugin.type == PluginDefinition::PluginType::importType) {
        // Imported data takes the shapes the rest of the program expects, as after any import.
        model.migrateHourlyRateFlags();
        model.migrateRoundingFlags();
        model.migrateRecordsOfTasksWithSubtasks();
        model.convertFixedRateTasks();
        model.applySortOrder();
        model.performAction(DataModel::Event::projectsTasksChanged);
        model.coreDataCoordinator().save(5.0);
    }
    if (completion)
        MainQueue::async([completion, result] { completion(result); });
}
