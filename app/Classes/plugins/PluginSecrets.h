#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

// The Secret Service items of one plug-in are named by a prefix of its own, so that no
// plug-in reads another's secrets: "example.velt.Velt3.Plugin.", the plug-in's id and a point.
// The id is percent-encoded, points included, so that the first point after it always ends
// it: plug-in "a" with key "b.c" and plug-in "a.b" with key "c" name different items.
inline QString pluginKeychainPrefix(const QString& pluginID) {
    return QStringLiteral("example.velt.Velt3.Plugin.") +
           QString::fromLatin1(QUrl::toPercentEncoding(pluginID, QByteArray(), ".")) + QLatin1Char('.');
}
