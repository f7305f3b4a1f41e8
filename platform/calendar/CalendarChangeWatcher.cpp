#include "platform/calendar/CalendarChangeWatcher.h"

#include <QtCore/QDir>
#include <QtCore/QFileSystemWatcher>

CalendarChangeWatcher::CalendarChangeWatcher(const QString& rootFolder, QObject* parent)
    : QObject(parent), m_root(rootFolder), m_watcher(new QFileSystemWatcher(this)) {
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &CalendarChangeWatcher::folderChanged);
    watchFolders();
}

// Tools replace event files by renaming a new file over the old one, which changes the folder:
// watching the root, the accounts and the calendars sees every change without a watch per file.
void CalendarChangeWatcher::watchFolders() {
    QStringList folders{m_root};
    const QDir::Filters filter = QDir::Dirs | QDir::NoDotAndDotDot;
    for (const QFileInfo& account : QDir(m_root).entryInfoList(filter)) {
        folders << account.filePath();
        for (const QFileInfo& calendar : QDir(account.filePath()).entryInfoList(filter))
            folders << calendar.filePath();
    }
    QStringList missing;
    const QStringList watched = m_watcher->directories();
    for (const QString& folder : folders) {
        if (!watched.contains(folder) && QFileInfo(folder).isDir())
            missing << folder;
    }
    if (!missing.isEmpty())
        m_watcher->addPaths(missing);
}

void CalendarChangeWatcher::folderChanged() {
    watchFolders();
    Q_EMIT changed();
}
