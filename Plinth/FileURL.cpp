#include "Plinth/FileURL.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace FileURL {

bool createDirectoryIfNeeded(const QString& path, QString* error) {
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return true;
    if (QDir().mkpath(path))
        return true;
    if (error) {
        // QDir does not say why; ask the file system for the reason of the deepest failing step.
        const int code = errno;
        *error = QStringLiteral("Could not create the folder %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(code ? code : EACCES)));
    }
    return false;
}

bool isDirectory(const QString& path) {
    return QFileInfo(path).isDir();
}

QStringList listContents(const QString& path) {
    if (!isDirectory(path))
        return {};
    QStringList entries;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

} // namespace FileURL
