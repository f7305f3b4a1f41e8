#include "app/Classes/plugins/PluginPackage.h"

#include "app/Classes/plugins/PluginManager.h"
#include "Plinth/FileURL.h"
#include "Plinth/Localization.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <minizip/unzip.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace {

using Error = PluginPackage::Error;

constexpr unsigned unixHost = 3;

struct Entry {
    QString path; // relative, "/"-separated, without a trailing separator
    bool isFolder = false;
    unsigned permissions = 0;
    quint64 size = 0;
};

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

Error message(const char* key, const QString& detail = QString()) {
    const QString text = localized(QLatin1String(key));
    return detail.isEmpty() ? text : text.arg(detail);
}

// Checks one entry's name and kind; the entry is refused whole, never repaired.
std::optional<Error> readEntry(const unz_file_info64& info, const QByteArray& rawName, Entry* entry) {
    // Names are UTF-8 when the archive says so; other names keep to ASCII in practice.
    const QString name = (info.flag & (1 << 11)) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
    if (info.flag & 1)
        return message("PluginPackageDamaged", name);
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return message("PluginPackageUnsafeEntry", name);
    QString path = name;
    entry->isFolder = path.endsWith(QLatin1Char('/'));
    if (entry->isFolder)
        path.chop(1);
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return message("PluginPackageUnsafeEntry", name);
    }
    entry->path = path;
    entry->size = info.uncompressed_size;
    if ((info.version >> 8) == unixHost) {
        const unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
        const unsigned kind = mode & S_IFMT;
        if ((kind != 0 && kind != S_IFREG && kind != S_IFDIR) || (mode & (S_ISUID | S_ISGID)))
            return message("PluginPackageSpecialEntry", name);
        if (kind == S_IFDIR)
            entry->isFolder = true;
        entry->permissions = mode & 0777;
    }
    return std::nullopt;
}

std::optional<Error> listEntries(void* zip, const PluginPackage::Limits& limits, QList<Entry>* entries) {
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK)
        return message("PluginPackageNotZip");
    if (global.number_entry == 0)
        return message("PluginPackageEmpty");
    if (global.number_entry > static_cast<quint64>(limits.maxEntries))
        return message("PluginPackageTooManyEntries");
    QSet<QString> seen;
    quint64 total = 0;
    for (int status = unzGoToFirstFile(zip); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(zip)) {
        if (status != UNZ_OK)
            return message("PluginPackageDamaged", QString());
        unz_file_info64 info;
        QByteArray rawName(1024, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, rawName.data(), rawName.size(), nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            info.size_filename >= static_cast<uLong>(rawName.size()))
            return message("PluginPackageDamaged", QString());
        rawName.truncate(static_cast<qsizetype>(info.size_filename));
        Entry entry;
        if (auto error = readEntry(info, rawName, &entry))
            return error;
        if (seen.contains(entry.path))
            return message("PluginPackageDuplicateEntry", entry.path);
        seen.insert(entry.path);
        total += entry.size;
        if (total > static_cast<quint64>(limits.maxUnpackedBytes))
            return message("PluginPackageTooLarge");
        entries->append(entry);
    }
    // A file may not also be a folder on another entry's way.
    for (const Entry& entry : *entries) {
        if (entry.isFolder)
            continue;
        for (const QString& other : seen) {
            if (other.startsWith(entry.path + QLatin1Char('/')))
                return message("PluginPackageDuplicateEntry", entry.path);
        }
    }
    return std::nullopt;
}

// Writes the current entry, never more bytes than it declared: the declared sizes were
// checked against the limits, and a stream that runs on is a damaged or hostile archive.
std::optional<Error> writeEntry(void* zip, const Entry& entry, const QString& target) {
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return message("PluginPackageDamaged", entry.path);
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        unzCloseCurrentFile(zip);
        return message("PluginPackageWriteFailed", file.errorString());
    }
    QByteArray buffer(64 * 1024, '\0');
    quint64 written = 0;
    for (;;) {
        const int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (read < 0) {
            unzCloseCurrentFile(zip);
            return message("PluginPackageDamaged", entry.path);
        }
        if (read == 0)
            break;
        written += static_cast<quint64>(read);
        if (written > entry.size) {
            unzCloseCurrentFile(zip);
            return message("PluginPackageTooLarge");
        }
        if (file.write(buffer.constData(), read) != read) {
            unzCloseCurrentFile(zip);
            return message("PluginPackageWriteFailed", file.errorString());
        }
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK || written != entry.size)
        return message("PluginPackageDamaged", entry.path);
    if (entry.permissions != 0)
        file.setPermissions(QFileDevice::Permissions(((entry.permissions & 0700) >> 6) * 0x1100 |
                                                     ((entry.permissions & 0070) >> 3) * 0x0010 |
                                                     (entry.permissions & 0007) * 0x0001) |
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return std::nullopt;
}

std::optional<Error> unpack(void* zip, const QList<Entry>& entries, const QString& stage) {
    const QDir root(stage);
    qsizetype index = 0;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip), ++index) {
        const Entry& entry = entries.at(index);
        const QString target = root.filePath(entry.path);
        const QString folder = entry.isFolder ? target : QFileInfo(target).path();
        if (!root.mkpath(folder))
            return message("PluginPackageWriteFailed", folder);
        if (entry.isFolder)
            continue;
        if (auto error = writeEntry(zip, entry, target))
            return error;
    }
    return std::nullopt;
}

// minizip does not open an archive without entries: it is only the end record.
bool isEmptyArchive(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() == 22 && file.read(4) == QByteArray("PK\x05\x06", 4);
}

} // namespace

std::optional<Error> PluginPackage::install(const QString& archivePath, const QString& pluginFolder,
                                            const std::optional<QString>& expectedID, const Limits& limits) {
    const Zip zip(unzOpen64(QFile::encodeName(archivePath).constData()));
    if (!zip)
        return isEmptyArchive(archivePath) ? message("PluginPackageEmpty") : message("PluginPackageNotZip");
    QList<Entry> entries;
    if (auto error = listEntries(zip.get(), limits, &entries))
        return error;
    QSet<QString> topLevel;
    for (const Entry& entry : entries)
        topLevel.insert(entry.path.section(QLatin1Char('/'), 0, 0));
    const QString folderName = *topLevel.begin();
    if (topLevel.size() != 1 || folderName.startsWith(QLatin1Char('.')))
        return message("PluginPackageNoPlugin");

    QString createError;
    if (!FileURL::createDirectoryIfNeeded(pluginFolder, &createError))
        return message("PluginPackageWriteFailed", createError);
    // Hidden, so that no listing takes a half-unpacked plug-in for an installed one.
    QTemporaryDir stage(QDir(pluginFolder).filePath(QStringLiteral(".unpacking-XXXXXX")));
    if (!stage.isValid())
        return message("PluginPackageWriteFailed", stage.errorString());
    if (auto error = unpack(zip.get(), entries, stage.path()))
        return error;

    const QString staged = QDir(stage.path()).filePath(folderName);
    const QList<PluginDefinition> unpacked =
        PluginManager::parsePlugins({QDir(staged).filePath("plugin.json")});
    if (unpacked.isEmpty())
        return message("PluginPackageNoPlugin");
    if (expectedID && unpacked.first().id != *expectedID)
        return message("PluginPackageWrongPlugin");

    const QString target = QDir(pluginFolder).filePath(folderName);
    const QList<PluginDefinition> installed = PluginManager::filterPlugins(
        PluginManager::loadPlugins(pluginFolder, std::nullopt), unpacked.first().id);
    const bool replacesOther = QFileInfo::exists(target) &&
                               std::none_of(installed.begin(), installed.end(), [&](const auto& plugin) {
                                   return QFileInfo(*plugin.installedFolder) == QFileInfo(target);
                               });
    if (replacesOther)
        return message("PluginPackageFolderTaken", folderName);

    // The old copies step aside into the stage, which goes away with everything in it;
    // should the new copy not move in, they move back.
    QList<QPair<QString, QString>> movedAside;
    for (const PluginDefinition& plugin : installed) {
        const QString aside =
            QDir(stage.path()).filePath(QStringLiteral(".previous-%1").arg(movedAside.size()));
        if (!QDir().rename(*plugin.installedFolder, aside))
            break;
        movedAside.append({*plugin.installedFolder, aside});
    }
    if (movedAside.size() != installed.size() || !QDir().rename(staged, target)) {
        for (const auto& [original, aside] : movedAside)
            QDir().rename(aside, original);
        return message("PluginPackageWriteFailed", target);
    }
    return std::nullopt;
}
