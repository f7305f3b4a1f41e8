#include "app/Classes/plugins/PluginManager.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/plugins/PluginCatalog.h"
#include "app/Classes/team/APIClient.h"
#include "Plinth/FileURL.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>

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

PluginManager::PluginManager(APIClient* apiClient)
    : PluginManager(QDir(CoreDataCoordinator::applicationSupportURL()).filePath(QStringLiteral("plugins")),
                    apiClient) {}

PluginManager::PluginManager(QString pluginFolderURL, APIClient* apiClient)
    : m_pluginFolderURL(std::move(pluginFolderURL)), m_apiClient(apiClient) {}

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
