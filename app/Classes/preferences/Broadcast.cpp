#include "app/Classes/preferences/Broadcast.h"

#include <QtCore/QJsonValue>

#include <cmath>

std::optional<Broadcast> Broadcast::fromJSON(const QJsonObject& item) {
    const QJsonValue id = item.value(QStringLiteral("id"));
    const QJsonValue title = item.value(QStringLiteral("title"));
    const QJsonValue message = item.value(QStringLiteral("message"));
    const double number = id.toDouble(std::nan(""));
    if (!id.isDouble() || number != std::floor(number) || std::abs(number) > 9007199254740992.0 ||
        !title.isString() || !message.isString())
        return std::nullopt;
    Broadcast broadcast;
    broadcast.uniqueID = qint64(number);
    broadcast.title = title.toString();
    broadcast.message = message.toString();
    const QJsonValue url = item.value(QStringLiteral("url"));
    if (url.isString()) {
        const QUrl parsed(url.toString(), QUrl::StrictMode);
        if (parsed.isValid() && !parsed.scheme().isEmpty())
            broadcast.url = parsed;
    }
    broadcast.isImportant = item.value(QStringLiteral("important")).toBool(false);
    return broadcast;
}
