#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// Property lists another program leaves in the exchange folder, in any encoding the
// property-list library reads (XML or binary). Arrays become lists, dictionaries maps,
// numbers doubles, texts strings.
class PropertyListFile {
public:
    // Larger files are no exchange data and are not read.
    static constexpr qint64 maximumSize = 8 * 1024 * 1024;

    PropertyListFile() = delete;

    // None, with the reason in `error`, for a file that is missing, not a regular file (a
    // link, a folder), too large, or no property list.
    static std::optional<QVariant> read(const QString& path, QString* error);
    static std::optional<QVariant> parse(const QByteArray& bytes);
};
