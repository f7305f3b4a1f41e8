#include "app/Classes/preferences/BackupDaemon.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectStore.h"
#include "platform/objectstore/StoreError.h"
#include "platform/session/UserActivityMonitor.h"
#include "Plinth/Clock.h"
#include "Plinth/Logger.h"

#include <QtCore/QCollator>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFuture>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <algorithm>
#include <filesystem>

namespace {

const QString kPrefix = QStringLiteral("Velt3_");
const QString kNameFormat = QStringLiteral("yyyy-MM-dd-HH-mm-ss");
// A backup is written under this suffix, hidden, and renamed when complete: a process that
// dies meanwhile leaves no file under a backup's name.
const QString kPartialSuffix = QStringLiteral(".partial");

} // namespace

struct BackupDaemon::Private {
    explicit Private(DataModel& model) : model(model) {}

    DataModel& model;
    QTimer backupTimer;
    bool backingUp = false;
    QFuture<void> running;
    QList<std::function<void(const std::optional<QString>&)>> completions;
    // Asked for while a backup ran, whose copy may predate what they were asked to keep:
    // served by the next backup.
    QList<std::function<void(const std::optional<QString>&)>> nextCompletions;

    bool enabled() const { return model.localPreferences().enableBackups(); }
};

BackupDaemon::BackupDaemon(DataModel& model, UserActivityMonitor* activity)
    : d(std::make_shared<Private>(model)) {
    d->backupTimer.setSingleShot(true);
    d->backupTimer.setInterval(backupTimerFireInterval * 1000);
    connect(&d->backupTimer, &QTimer::timeout, this, &BackupDaemon::checkBackup);
    model.addObserver(this, &BackupDaemon::handlePreferencesChanged, DataModel::Event::preferencesChanged);
    if (activity)
        connect(activity, &UserActivityMonitor::didWake, this, &BackupDaemon::didWakeFromSleep);
}

BackupDaemon::~BackupDaemon() {
    waitForBackup();
}

QString BackupDaemon::backupFolder() const {
    const QString folder =
        QFileInfo(d->model.coreDataCoordinator().storePath()).dir().filePath(QStringLiteral("Backups"));
    QDir().mkpath(folder);
    return folder;
}

QString BackupDaemon::backupFileName(const QDateTime& date) {
    // Gregorian digits whatever the user's locale and calendar.
    return kPrefix + QLocale::c().toString(date.toLocalTime(), kNameFormat) + u'.' + backupFileExtension;
}

std::optional<QDateTime> BackupDaemon::creationDate(const QString& path) {
    // Not the name: it holds the wall-clock time of the zone the backup was made in.
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime birth = info.birthTime();
    if (birth.isValid())
        return birth;
    const QDateTime changed = info.lastModified();
    return changed.isValid() ? std::optional(changed) : std::nullopt;
}

QStringList BackupDaemon::backupFileURLs() const {
    const QDir folder(backupFolder());
    QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const QFileInfo& info) { return info.suffix() != backupFileExtension; }),
                  entries.end());
    // The file manager's order, reversed: the newest name first.
    QCollator collator(QLocale::c());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(entries.begin(), entries.end(), [&](const QFileInfo& a, const QFileInfo& b) {
        return collator.compare(a.fileName(), b.fileName()) > 0;
    });
    QStringList paths;
    for (const QFileInfo& info : entries)
        paths.append(info.filePath());
    return paths;
}

std::optional<QDateTime> BackupDaemon::lastBackupDate() const {
    const QStringList backups = backupFileURLs();
    return backups.isEmpty() ? std::nullopt : creationDate(backups.first());
}

bool BackupDaemon::isCheckPending() const {
    return d->backupTimer.isActive();
}

bool BackupDaemon::isBackingUp() const {
    return d->backingUp;
}

void BackupDaemon::waitForBackup() {
    d->running.waitForFinished();
}

void BackupDaemon::handlePreferencesChanged() {
    d->backupTimer.stop();
    if (d->enabled())
        checkBackup();
}

void BackupDaemon::checkBackup() {
    // Before the store has loaded there is nothing to copy yet.
    if (!d->model.coreDataCoordinator().viewContext())
        return;
    const QDateTime now = Clock::now();
    const std::optional<QDateTime> last = lastBackupDate();
    if (!last || double(last->secsTo(now)) > backupCheckPeriod)
        backupNow();
    scheduleBackupTimer();
}

void BackupDaemon::scheduleBackupTimer() {
    d->backupTimer.stop();
    if (d->enabled())
        d->backupTimer.start();
}

void BackupDaemon::didWakeFromSleep() {
    // Asleep the timer did not run; automatic backups off means no backup on waking either.
    if (d->enabled())
        checkBackup();
}

void BackupDaemon::backupNow(std::function<void(const std::optional<QString>& backup)> completion) {
    if (d->backingUp) {
        if (completion)
            d->nextCompletions.append(std::move(completion));
        return;
    }
    if (completion)
        d->completions.append(std::move(completion));
    ObjectContext* view = d->model.coreDataCoordinator().viewContext();
    if (!view) {
        const auto completions = std::exchange(d->completions, {});
        for (const auto& done : completions)
            done(std::nullopt);
        performAction(Event::backupFailed, QStringLiteral("the store is not loaded"));
        return;
    }
    const QString target = QDir(backupFolder()).filePath(backupFileName(Clock::now()));
    const QString partial =
        QFileInfo(target).dir().filePath(u'.' + QFileInfo(target).fileName() + kPartialSuffix);
    d->backingUp = true;
    const ObjectStore& store = view->store();
    std::weak_ptr<Private> weak = d;
    QPointer<BackupDaemon> self(this);
    auto promise = std::make_shared<QPromise<void>>();
    d->running = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([&store, target, partial, self, weak, promise] {
        StoreError error;
        bool written = store.copyTo(partial, &error);
        QString reason = error.message;
        if (written) {
            std::error_code code;
            std::filesystem::rename(partial.toStdString(), target.toStdString(), code);
            if (code) {
                written = false;
                reason = QString::fromStdString(code.message());
            }
        }
        if (!written)
            QFile::remove(partial);
        promise->finish();
        MainQueue::async([self, weak, target, written, reason] {
            const std::shared_ptr<Private> p = weak.lock();
            if (!self || !p)
                return;
            p->backingUp = false;
            if (written) {
                self->performAction(Event::backupFinished, target);
            } else {
                LOG_TO_FILE(QStringLiteral("backup failed: ") + reason);
                self->performAction(Event::backupFailed, reason);
            }
            self->cleanUp();
            const auto completions = std::exchange(p->completions, {});
            for (const auto& done : completions)
                done(written ? std::optional(target) : std::nullopt);
            if (self && !p->nextCompletions.isEmpty() && !p->backingUp) {
                p->completions = std::exchange(p->nextCompletions, {});
                self->backupNow();
            }
        });
    });
}

void BackupDaemon::cleanUp() {
    const QDateTime now = Clock::now();
    const QString folder = backupFolder();
    // Pieces of backups whose writer died.
    if (!d->backingUp) {
        for (const QString& name :
             QDir(folder).entryList({u'.' + kPrefix + u'*' + kPartialSuffix}, QDir::Files | QDir::Hidden))
            QFile::remove(QDir(folder).filePath(name));
    }
    const QStringList backups = backupFileURLs();
    for (qsizetype i = keptBackups; i < backups.size(); ++i) {
        const std::optional<QDateTime> created = creationDate(backups.at(i));
        if (!created)
            return;
        if (created->addSecs(qint64(backupCacheTime)) < now)
            QFile::remove(backups.at(i));
    }
}
