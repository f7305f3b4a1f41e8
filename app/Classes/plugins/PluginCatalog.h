#pragma once

#include "app/Classes/plugins/PluginDefinition.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class APIClient;

// The plug-in catalogue of the team server. Each request completes exactly once, on the main
// thread; failures end as an empty list, no definition or no archive.
namespace PluginCatalog {

void fetchPlugins(APIClient& client, std::function<void(const QList<PluginDefinition>& plugins)> completion);
// `success` is whether the server answered 200.
void fetchPlugin(APIClient& client, const QString& id,
                 std::function<void(bool success, const std::optional<PluginDefinition>& plugin)> completion);
// The package as base64 text.
void fetchPluginArchive(APIClient& client, const QString& id,
                        std::function<void(const std::optional<QString>& archive)> completion);

// Readers of the replies: manifests that do not decode are dropped.
QList<PluginDefinition> readPlugins(const std::optional<QJsonObject>& reply);
std::optional<QString> readArchive(const std::optional<QJsonObject>& reply);

} // namespace PluginCatalog
