#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Folder helpers on local file paths.
namespace FileURL {

// Creates the folder (with intermediate folders) when nothing exists at `path`.
// Answers false with the file system's reason in `error` when the creation fails;
// a file already standing at `path` is left alone and is no failure.
bool createDirectoryIfNeeded(const QString& path, QString* error = nullptr);

bool isDirectory(const QString& path);

// The folder's direct entries (absolute paths), hidden ones left out; empty for
// anything that is not a folder.
QStringList listContents(const QString& path);

} // namespace FileURL
