#include "app/Classes/export/ExportFileWriter.h"

#include "Plinth/Localization.h"

#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>

#include <memory>
#include <vector>

namespace {

// The longest file name most Linux file systems take, in bytes.
constexpr qsizetype kMaximumNameBytes = 255;

QString failure(const QString& path, const QString& reason) {
    return localized(QStringLiteral("ExportWriteFailed")).arg(QDir::toNativeSeparators(path), reason);
}

// Opens `path` for writing and writes `data` without replacing anything yet.
std::optional<QString> prepare(QSaveFile& file, const QByteArray& data) {
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(file.fileName(), reason);
    }
    return std::nullopt;
}

std::optional<QString> commit(QSaveFile& file) {
    if (!file.commit())
        return failure(file.fileName(), file.errorString());
    return std::nullopt;
}

QString withExtension(const QString& name, const QString& extension) {
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

} // namespace

std::optional<QString> ExportFileWriter::write(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (std::optional<QString> error = prepare(file, data))
        return error;
    return commit(file);
}

std::optional<QString> ExportFileWriter::writeAll(const QString& folder, const QList<ExportFile>& files,
                                                  const QString& extension) {
    const QDir directory(folder);
    std::vector<std::unique_ptr<QSaveFile>> prepared;
    QSet<QString> taken;
    for (const ExportFile& each : files) {
        const QString name = cleanFileName(each.fileName, extension);
        QString unique = withExtension(name, extension);
        // Two documents of one name would otherwise replace each other.
        for (int number = 2; taken.contains(unique); ++number)
            unique = withExtension(
                cleanFileName(name + QLatin1Char(' ') + QString::number(number), extension), extension);
        taken.insert(unique);
        prepared.push_back(std::make_unique<QSaveFile>(directory.filePath(unique)));
        if (std::optional<QString> error = prepare(*prepared.back(), each.data)) {
            for (const std::unique_ptr<QSaveFile>& file : prepared)
                file->cancelWriting();
            return error;
        }
    }
    for (const std::unique_ptr<QSaveFile>& file : prepared)
        if (std::optional<QString> error = commit(*file))
            return error;
    return std::nullopt;
}

QString ExportFileWriter::cleanFileName(const QString& name, const QString& extension) {
    static const QString removed = QStringLiteral("/\\?%*|\"<>");
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        if (!removed.contains(c) && c.category() != QChar::Other_Control)
            clean.append(c);
    }
    qsizetype start = 0;
    while (start < clean.size() && (clean[start] == QLatin1Char('.') || clean[start].isSpace()))
        ++start;
    clean.remove(0, start);
    if (clean.isEmpty())
        clean = localized(QStringLiteral("ExportTitle"));
    const qsizetype room = kMaximumNameBytes - (extension.isEmpty() ? 0 : extension.toUtf8().size() + 1);
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const char32_t code = clean[i].isHighSurrogate() && i + 1 < clean.size()
                                  ? QChar::surrogateToUcs4(clean[i], clean[i + 1])
                                  : char32_t(clean[i].unicode());
        const qsizetype length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + length > room) {
            clean.truncate(i);
            break;
        }
        bytes += length;
        if (code >= 0x10000)
            ++i;
    }
    return clean;
}
