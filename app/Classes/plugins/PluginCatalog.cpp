#include "app/Classes/plugins/PluginCatalog.h"

#include "app/Classes/team/APIClient.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrl>

namespace PluginCatalog {

namespace {

// Ids go into the path as one encoded segment, so that no id reaches another end point.
QString segment(const QString& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

std::optional<QJsonArray> manifestTexts(const std::optional<QJsonObject>& reply) {
    if (!reply)
        return std::nullopt;
    const QJsonValue value = reply->value(QLatin1String("plugins"));
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray texts = value.toArray();
    for (const QJsonValue& text : texts) {
        if (!text.isString())
            return std::nullopt;
    }
    return texts;
}

} // namespace

QList<PluginDefinition> readPlugins(const std::optional<QJsonObject>& reply) {
    QList<PluginDefinition> plugins;
    const auto texts = manifestTexts(reply);
    if (!texts)
        return plugins;
    for (const QJsonValue& text : *texts) {
        QString error;
        if (auto plugin = PluginDefinition::decode(text.toString().toUtf8(), &error))
            plugins.append(*plugin);
    }
    return plugins;
}

std::optional<QString> readArchive(const std::optional<QJsonObject>& reply) {
    if (!reply || !reply->value(QLatin1String("zip")).isString())
        return std::nullopt;
    return reply->value(QLatin1String("zip")).toString();
}

void fetchPlugins(APIClient& client, std::function<void(const QList<PluginDefinition>& plugins)> completion) {
    client.requestServer(QStringLiteral("v1/plugins"), APIClient::HTTPMethod::GET, std::nullopt, {},
                         [completion = std::move(completion)](int, const std::optional<QJsonObject>& reply) {
                             completion(readPlugins(reply));
                         });
}

void fetchPlugin(
    APIClient& client, const QString& id,
    std::function<void(bool success, const std::optional<PluginDefinition>& plugin)> completion) {
    client.requestServer(
        QStringLiteral("v1/plugins/") + segment(id), APIClient::HTTPMethod::GET, std::nullopt, {},
        [completion = std::move(completion)](int status, const std::optional<QJsonObject>& reply) {
            std::optional<PluginDefinition> plugin;
            if (const auto texts = manifestTexts(reply); texts && !texts->isEmpty()) {
                QString error;
                plugin = PluginDefinition::decode(texts->first().toString().toUtf8(), &error);
            }
            completion(status == 200, plugin);
        });
}

void fetchPluginArchive(APIClient& client, const QString& id,
                        std::function<void(const std::optional<QString>& archive)> completion) {
    client.requestServer(QStringLiteral("v1/plugin/") + segment(id), APIClient::HTTPMethod::GET, std::nullopt,
                         {},
                         [completion = std::move(completion)](int, const std::optional<QJsonObject>& reply) {
                             completion(readArchive(reply));
                         });
}

} // namespace PluginCatalog
