#include "Plinth/Logger.h"

#include "Plinth/Clock.h"
#include "Plinth/FileURL.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <mutex>

namespace {

struct LoggerState {
    std::mutex mutex;
    QString logPath;
    bool enabled = false;
};

LoggerState& state() {
    static LoggerState instance;
    return instance;
}

QString stripParameters(const QString& function) {
    static const QRegularExpression parameters(QStringLiteral("\\(.*\\)"));
    QString name = function;
    return name.replace(parameters, QString());
}

// "DataModel.cpp" becomes "DataModel.": the extension's letters go, its point stays.
QString stripExtension(const QString& file) {
    QString name = QFileInfo(file).fileName();
    const QString extension = QFileInfo(name).suffix();
    if (!extension.isEmpty())
        name.replace(extension, QString());
    return name;
}

// Linux file systems may not record a birth time; the modification time stands in,
// so that old logs are still removed there.
QDateTime creationDate(const QFileInfo& info) {
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

} // namespace

void Logger::log(const QString& message, const char* file, const char* function, int line, bool logToFile) {
    if (!logToFile || !FileErrorLogger::isEnabled())
        return;
    const QString content = stripExtension(QString::fromUtf8(file)) +
                            stripParameters(QString::fromUtf8(function)) + QStringLiteral(":") +
                            QString::number(line) + QStringLiteral(": ") + message;
    FileErrorLogger::writeToLogFile(content);
}

QString FileErrorLogger::logPath() {
    std::lock_guard lock(state().mutex);
    return state().logPath;
}

bool FileErrorLogger::isEnabled() {
    std::lock_guard lock(state().mutex);
    return state().enabled;
}

void FileErrorLogger::setEnabled(bool enabled) {
    {
        std::lock_guard lock(state().mutex);
        state().enabled = enabled;
    }
    if (!enabled)
        cleanUpLogFiles(0);
}

void FileErrorLogger::configureWithLogURL(const QString& logPath) {
    {
        std::lock_guard lock(state().mutex);
        state().logPath = logPath;
    }
    FileURL::createDirectoryIfNeeded(logPath);
    cleanUpLogFiles(604800);
}

void FileErrorLogger::writeToLogFile(const QString& content) {
    const QString folder = logPath();
    if (folder.isEmpty())
        return;
    const QDateTime now = Clock::now();
    const QString fileName = now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    const QString line = now.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QStringLiteral(" +0000: ") + content + QStringLiteral("\n");
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8());
}

void FileErrorLogger::cleanUpLogFiles(double untilTime) {
    const QString folder = logPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QDateTime now = Clock::now();
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QDateTime created = creationDate(info);
        if (!created.isValid())
            continue;
        if (untilTime <= 0 || now.msecsTo(created) / 1000.0 < -untilTime) {
            if (info.isDir() && !info.isSymLink())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
    }
}

void FileErrorLogger::resetForTesting() {
    std::lock_guard lock(state().mutex);
    state().logPath.clear();
    state().enabled = false;
}
