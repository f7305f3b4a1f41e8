#include "app/Classes/plugins/PluginAuthorization.h"
#include "app/Classes/plugins/PluginSecrets.h"

#include "app/Classes/plugins/JavaScriptHelper.h"
#include "app/Classes/team/LockedKeychainStore.h"

#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrlQuery>

#include <array>
#include <mutex>

namespace {

struct PendingStates {
    std::mutex mutex;
    // State to plug-in id.
    QHash<QString, QString> plugins;
};

PendingStates& pending() {
    static PendingStates states;
    return states;
}

// The value of the first item named `name`; none when there is none or it has no value.
std::optional<QString> firstValue(const QUrlQuery& query, const QString& name) {
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == name)
            return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

} // namespace

QString PluginAuthorization::begin(const QString& pluginID) {
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QString state =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words))
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    PendingStates& states = pending();
    const std::lock_guard lock(states.mutex);
    states.plugins.insert(state, pluginID);
    return state;
}

std::optional<QString> PluginAuthorization::finish(const QUrl& url) {
    const QUrlQuery query(url);
    const std::optional<QString> state = firstValue(query, QStringLiteral("state"));
    if (!state)
        return std::nullopt;
    std::optional<QString> pluginID;
    {
        PendingStates& states = pending();
        const std::lock_guard lock(states.mutex);
        if (const auto it = states.plugins.constFind(*state); it != states.plugins.constEnd()) {
            pluginID = *it;
            states.plugins.erase(it);
        }
    }
    const std::optional<QString> code = firstValue(query, QStringLiteral("code"));
    if (!pluginID || !code)
        return std::nullopt;
    LockedKeychainStore(pluginKeychainPrefix(*pluginID)).set(*code, codeKey());
    return pluginID;
}
