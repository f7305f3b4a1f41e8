#include "platform/calendar/CalendarChangeWatcher.h"

#include <QtCore/QDir>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QSet>

CalendarChangeWatcher::CalendarChangeWatcher(const QString& rootFolder, QObject* parent)
    : QObject(parent), m_root(rootFolder), m_watcher(new QFileSystemWatcher(this)) {
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &CalendarChangeWatcher::folderChanged);
    // A file replaced or removed loses its watch; the folder's own report adds the new one.
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &CalendarChangeWatcher::changed);
    watchFolders();
}

// Sync tools replace event files by renaming a new file over the old one, which changes the
// folder; other programs rewrite a file in place, which only the file itself reports. So
// the root, the accounts, the calendars and every event file are watched. Calendars sit one
// level down (right in the root) or two (in an account).
void CalendarChangeWatcher::watchFolders() {
    QStringList paths{m_root};
    const QDir::Filters folders = QDir::Dirs | QDir::NoDotAndDotDot;
    const QStringList events{QStringLiteral("*.ics")};
    const auto addFolder = [&](const QString& folder) {
        paths << folder;
        for (const QFileInfo& file : QDir(folder).entryInfoList(events, QDir::Files))
            paths << file.filePath();
    };
    for (const QFileInfo& account : QDir(m_root).entryInfoList(folders)) {
        addFolder(account.filePath());
        for (const QFileInfo& calendar : QDir(account.filePath()).entryInfoList(folders))
            addFolder(calendar.filePath());
    }
    QSet<QString> watched(m_watcher->directories().cbegin(), m_watcher->directories().cend());
    for (const QString& file : m_watcher->files())
        watched.insert(file);
    QStringList missing;
    for (const QString& path : paths) {
        if (!watched.contains(path) && QFileInfo::exists(path))
            missing << path;
    }
    if (!missing.isEmpty())
        m_watcher->addPaths(missing);
}

void CalendarChangeWatcher::folderChanged() {
    watchFolders();
    Q_EMIT changed();
}
