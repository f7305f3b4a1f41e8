#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>

// Where a reader of the zone's changes stands: the zone's epoch (a new one after every
// wipe) and the server's sequence. Kept as base64 of its JSON.
struct ServerChangeToken {
    QString epoch;
    QJsonValue sequence;

    QString archived() const;
    // None for anything that is not an archived token.
    static std::optional<ServerChangeToken> fromArchive(const QString& archive);
    // A number for log lines.
    size_t hash() const;
};
