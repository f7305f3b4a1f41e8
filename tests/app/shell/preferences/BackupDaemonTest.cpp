#include "PreferencesFixture.h"

#include "app/Classes/model/entities/Project.h"
#include "app/Classes/preferences/BackupDaemon.h"

#include "platform/objectstore/ObjectContext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

// The started world's daemon with automatic backups off and an empty folder, "now" pinned.
class BackupDaemonTest : public PreferencesFixture {
protected:
    void SetUp() override {
        PreferencesFixture::SetUp();
        daemon = &world->backupDaemon();
        // The start-up made the first backup.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !daemon->isBackingUp(); }));
        local().setEnableBackups(false);
        model().performAction(DataModel::Event::preferencesChanged);
        folder = QDir(daemon->backupFolder());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(name);
    }

    // A backup file as made `secondsAgo` before now.
    QString touch(qint64 secondsAgo) const {
        const QString path = folder.filePath(BackupDaemon::backupFileName(Clock::now().addSecs(-secondsAgo)));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    QStringList names() const {
        QStringList result;
        for (const QString& path : daemon->backupFileURLs())
            result.append(QFileInfo(path).fileName());
        return result;
    }
    bool backUpAndWait() {
        std::optional<bool> written;
        daemon->backupNow([&](const std::optional<QString>& backup) { written = backup.has_value(); });
        return TestSupport::waitUntil([&] { return written.has_value(); }) && *written;
    }
    static QString integrity(const QString& path) {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {path, QStringLiteral("PRAGMA integrity_check;")});
        sqlite.waitForFinished();
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }
    void advance(qint64 seconds) { Clock::setNowForTesting(Clock::now().addSecs(seconds)); }

    BackupDaemon* daemon = nullptr;
    QDir folder;
};

TEST_F(BackupDaemonTest, aBackupIsACompleteSingleFileStoreNamedAfterItsStart) {
    ASSERT_TRUE(backUpAndWait());
    EXPECT_EQ(names(), QStringList{QStringLiteral("Velt3_2024-03-20-12-00-00.data")});
    const QString backup = folder.filePath(names().first());
    EXPECT_EQ(integrity(backup), QStringLiteral("ok"));
    EXPECT_FALSE(QFile::exists(backup + QStringLiteral("-wal"))) << "no log beside it";
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 1) << "no piece left over";
    EXPECT_EQ(daemon->lastBackupDate(), Clock::now());

    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {backup, QStringLiteral("SELECT count(*) FROM sqlite_master;")});
    sqlite.waitForFinished();
    EXPECT_GT(sqlite.readAllStandardOutput().trimmed().toInt(), 3) << "the store's tables came along";
}

TEST_F(BackupDaemonTest, aBackupIsDueOnlyWhenTheNewestIsMoreThanEightHoursOld) {
    EXPECT_FALSE(daemon->lastBackupDate()) << "an empty folder has no last backup";
    touch(28'800);
    daemon->checkBackup();
    EXPECT_FALSE(daemon->isBackingUp()) << "exactly eight hours is not more";
    advance(1);
    daemon->checkBackup();
    EXPECT_TRUE(daemon->isBackingUp());
    daemon->waitForBackup();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !daemon->isBackingUp(); }));
    EXPECT_EQ(names().size(), 2);
}

TEST_F(BackupDaemonTest, theCleanUpKeepsSevenAndThenWhatIsYoungerThanSevenDays) {
    const struct {
        const char* sentence;
        QList<qint64> ages;
        int kept;
    } cases[] = {
        {"ten old backups: the seven newest stay", {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 7},
        {"ten young backups all stay", {0, 1, 2, 3, 4, 5, 6, 6, 6, 6}, 10},
    };
    for (const auto& c : cases) {
        for (const QString& path : daemon->backupFileURLs())
            QFile::remove(path);
        qint64 offset = 0;
        for (const qint64 days : c.ages)
            touch(days * 86'400 + offset++);
        daemon->cleanUp();
        EXPECT_EQ(names().size(), c.kept) << c.sentence;
    }

    // Exactly seven days beyond the seventh stays; a second later it goes.
    for (const QString& path : daemon->backupFileURLs())
        QFile::remove(path);
    for (int i = 0; i < 7; ++i)
        touch(i);
    const QString edge = touch(604'800);
    daemon->cleanUp();
    EXPECT_TRUE(QFile::exists(edge));
    advance(1);
    daemon->cleanUp();
    EXPECT_FALSE(QFile::exists(edge));
}

TEST_F(BackupDaemonTest, onlyVisibleDataFilesCountAndTheyAreSortedNewestFirst) {
    touch(100);
    touch(10);
    for (const char* name :
         {"notes.txt", "Velt3_x.DATA", "old.data", ".Velt3_2024-03-20-11-00-00.data.partial"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(names(),
              (QStringList{"Velt3_2024-03-20-11-59-50.data", "Velt3_2024-03-20-11-58-20.data", "old.data"}));
    // A piece that a killed backup left is cleared away, never listed.
    daemon->cleanUp();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral(".Velt3_2024-03-20-11-00-00.data.partial"))));
}

TEST_F(BackupDaemonTest, theDateComesFromTheNameOnBothDSTChangesAndOnLeapDay) {
    for (const QDateTime& date :
         {QDateTime(QDate(2024, 3, 31), QTime(3, 30)), QDateTime(QDate(2024, 10, 27), QTime(2, 30)),
          QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))}) {
        const QString name = BackupDaemon::backupFileName(date);
        EXPECT_EQ(BackupDaemon::creationDate(folder.filePath(name)), date) << name.toStdString();
    }
    EXPECT_EQ(BackupDaemon::backupFileName(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
              QStringLiteral("Velt3_2024-03-05-14-07-09.data"));
}

TEST_F(BackupDaemonTest, automaticBackupsArmTheHourlyCheckOnlyWhileOn) {
    model().performAction(DataModel::Event::preferencesChanged);
    EXPECT_FALSE(daemon->isCheckPending());
    EXPECT_FALSE(daemon->isBackingUp());

    local().setEnableBackups(true);
    model().performAction(DataModel::Event::preferencesChanged);
    EXPECT_TRUE(daemon->isCheckPending());
    EXPECT_TRUE(daemon->isBackingUp()) << "no backup yet: one is due";
    daemon->waitForBackup();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !daemon->isBackingUp(); }));

    local().setEnableBackups(false);
    model().performAction(DataModel::Event::preferencesChanged);
    EXPECT_FALSE(daemon->isCheckPending());
}

TEST_F(BackupDaemonTest, wakingBacksUpOnlyWhileAutomaticBackupsAreOn) {
    touch(30'000);
    Q_EMIT builder->activity.didWake();
    EXPECT_FALSE(daemon->isBackingUp());
    local().setEnableBackups(true);
    Q_EMIT builder->activity.didWake();
    EXPECT_TRUE(daemon->isBackingUp());
    daemon->waitForBackup();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !daemon->isBackingUp(); }));
}

TEST_F(BackupDaemonTest, aCopyThatFailsIsReportedAndLeavesNoBackup) {
    // A folder in the way of the backup's name: the rename cannot replace it.
    ASSERT_TRUE(folder.mkdir(BackupDaemon::backupFileName(Clock::now())));
    QStringList failures;
    daemon->addObserver(
        &receiver, [&](EventProtocol*, const QVariant& data) { failures.append(data.toString()); },
        BackupDaemon::Event::backupFailed);
    EXPECT_FALSE(backUpAndWait());
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 0) << "no piece left over";
}

TEST_F(BackupDaemonTest, aBackupAskedForWhileOneRunsHoldsWhatWasSavedAfterThatOnesCopy) {
    daemon->backupNow();
    // That copy is made; its end is not yet heard on the main thread.
    daemon->waitForBackup();
    ASSERT_TRUE(daemon->isBackingUp());
    advance(60);
    model().createProject(SourceType::local)->setValue(QStringLiteral("name"), QStringLiteral("Saved after"));
    ASSERT_TRUE(model().coreDataCoordinator().viewContext()->save());
    ASSERT_TRUE(backUpAndWait());

    const QStringList backups = daemon->backupFileURLs();
    ASSERT_FALSE(backups.isEmpty());
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {backups.first(), QStringLiteral(".dump")});
    sqlite.waitForFinished();
    EXPECT_TRUE(sqlite.readAllStandardOutput().contains("Saved after"))
        << "the newest backup, " << QFileInfo(backups.first()).fileName().toStdString()
        << ", lacks the project saved before it was asked for";
}
