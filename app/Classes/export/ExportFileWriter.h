#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// One file an export produces: its bytes and its name without extension.
struct ExportFile {
    QByteArray data;
    QString fileName;
};

// Writes the files of an export so that a failure leaves nothing half written: each file
// goes to a temporary file beside it first and replaces the earlier file of its name only
// when complete.
class ExportFileWriter {
public:
    // The failure's description; none when the file was written.
    static std::optional<QString> write(const QString& path, const QByteArray& data);
    // Every file into `folder` with `extension`, under its cleaned name; names that come out
    // alike are numbered. None is written unless all could be prepared.
    static std::optional<QString> writeAll(const QString& folder, const QList<ExportFile>& files,
                                           const QString& extension);
    // `name` made safe as a file name in a folder: without path separators, the characters
    // other systems reject (?%*|"<>), control characters and leading dots, and short enough
    // for the file system together with `extension`.
    static QString cleanFileName(const QString& name, const QString& extension);
};
