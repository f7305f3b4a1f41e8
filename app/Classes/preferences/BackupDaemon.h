#pragma once

#include "Plinth/EventProtocol.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

class DataModel;
class UserActivityMonitor;

// Keeps automatic local backups of the store: while they are on, it checks once an hour,
// on every change of preferences and on waking whether the newest backup is more than eight
// hours old, and then makes one. Each backup is a single-file copy of the store in the
// folder "Backups" beside it, named "Velt3_" with the local time of its start; after each
// one, a clean-up keeps the seven newest and deletes older ones more than seven days old.
// The copy runs on a worker thread so that the window keeps answering; everything else
// runs on the main thread.
class BackupDaemon : public QObject, public EventProtocol {
public:
    enum class Event : quint64 {
        // Data: the path of the new backup.
        backupFinished = 0,
        // Data: the reason as text. No file was left under a backup's name.
        backupFailed = 1,
    };

    static constexpr double backupCacheTime = 604'800;
    static constexpr double backupCheckPeriod = 28'800;
    static constexpr int backupTimerFireInterval = 3'600;
    static constexpr int keptBackups = 7;
    static inline const QString backupFileExtension = QStringLiteral("data");

    // `activity` reports the wake from sleep; none in tests that do not need it.
    explicit BackupDaemon(DataModel& model, UserActivityMonitor* activity = nullptr);
    ~BackupDaemon() override;

    // "Backups" beside the store, made when missing.
    QString backupFolder() const;
    // The backup's name for a start at `date`: "Velt3_2024-03-05-14-07-09.data".
    static QString backupFileName(const QDateTime& date);

    // Cancels the pending check and, while backups are on, checks at once.
    void handlePreferencesChanged();
    // Backs up when the newest backup is more than eight hours old, then arms the next check.
    void checkBackup();
    // Makes one backup and cleans up; `completion` learns on the main thread where it was
    // written, none when it failed. A backup asked for while one runs joins it.
    void backupNow(std::function<void(const std::optional<QString>& backup)> completion = {});
    void cleanUp();
    // The date of the newest backup; none without one.
    std::optional<QDateTime> lastBackupDate() const;
    // The backups' paths, newest first: every visible "*.data" file of the folder.
    QStringList backupFileURLs() const;
    // The file's birth time, or its last change where the file system keeps no birth time;
    // none when unreadable.
    static std::optional<QDateTime> creationDate(const QString& path);

    bool isCheckPending() const;
    bool isBackingUp() const;
    // Waits for a running backup to end (its completion runs later, on the main queue).
    void waitForBackup();

private:
    void scheduleBackupTimer();
    void didWakeFromSleep();

    struct Private;
    std::shared_ptr<Private> d;
};
