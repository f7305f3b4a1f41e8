#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// Writes an export file whole or not at all: the bytes go to a temporary file beside the
// target, which replaces the target only once everything was written, so that a failed or
// cancelled save leaves no partial file and an earlier file undamaged.
namespace ExportFileWriter {

// None when the file was written; else the reason, for the user.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

} // namespace ExportFileWriter
