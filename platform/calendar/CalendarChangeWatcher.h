#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QFileSystemWatcher;

// Reports changes of a calendar root made by anyone: files added, replaced, rewritten in
// place or removed in a calendar folder, calendars and accounts added or removed. Lives on
// the main thread.
class CalendarChangeWatcher : public QObject {
    Q_OBJECT
public:
    explicit CalendarChangeWatcher(const QString& rootFolder, QObject* parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    void watchFolders();
    void folderChanged();

    QString m_root;
    QFileSystemWatcher* m_watcher;
};
