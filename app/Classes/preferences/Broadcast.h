#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

// One news item of the maker's server.
struct Broadcast {
    qint64 uniqueID = 0;
    QString title;
    // HTML, placed into the news window's template.
    QString message;
    std::optional<QUrl> url;
    // Shown even to a user without projects.
    bool isImportant = false;

    // None without an integer "id" or without "title" and "message" texts.
    static std::optional<Broadcast> fromJSON(const QJsonObject& item);
};
