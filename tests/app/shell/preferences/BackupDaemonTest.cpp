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

    // A backup file named as made `secondsAgo` before now; its date is the moment it is made.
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
    // "Now" `seconds` after the file was made: a test cannot set the date the file system
    // keeps for it, so the clock moves on instead.
    void age(const QString& path, qint64 seconds) {
        const std::optional<QDateTime> created = BackupDaemon::creationDate(path);
        ASSERT_TRUE(created) << path.toStdString();
        Clock::setNowForTesting(created->addSecs(seconds));
    }

    BackupDaemon* daemon = nullptr;
    QDir folder;
};

TEST_F(BackupDaemonTest, aBackupIsACompleteSingleFileStoreNamedAfterItsStart) {
    const QDateTime before = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(backUpAndWait());
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(names(), QStringList{QStringLiteral("Velt3_2024-03-20-12-00-00.data")});
    const QString backup = folder.filePath(names().first());
    EXPECT_EQ(integrity(backup), QStringLiteral("ok"));
    EXPECT_FALSE(QFile::exists(backup + QStringLiteral("-wal"))) << "no log beside it";
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 1) << "no piece left over";
    // The file system's coarse clock may lag the one read before by a tick.
    const std::optional<QDateTime> last = daemon->lastBackupDate();
    ASSERT_TRUE(last);
    EXPECT_GE(*last, before.addSecs(-1)) << "the date the file was made, not the one in its name";
    EXPECT_LE(*last, after);

    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {backup, QStringLiteral("SELECT count(*) FROM sqlite_master;")});
    sqlite.waitForFinished();
    EXPECT_GT(sqlite.readAllStandardOutput().trimmed().toInt(), 3) << "the store's tables came along";
}

TEST_F(BackupDaemonTest, aBackupIsDueOnlyWhenTheNewestIsMoreThanEightHoursOld) {
    EXPECT_FALSE(daemon->lastBackupDate()) << "an empty folder has no last backup";
    age(touch(0), 28'800);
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
    const QDateTime start = Clock::now();
    const struct {
        const char* sentence;
        qint64 days;
        int kept;
    } cases[] = {
        {"ten backups eight days old: the seven newest stay", 8, 7},
        {"ten backups six days old all stay", 6, 10},
    };
    for (const auto& c : cases) {
        Clock::setNowForTesting(start);
        for (const QString& path : daemon->backupFileURLs())
            QFile::remove(path);
        QStringList made;
        for (qint64 i = 0; i < 10; ++i)
            made.append(QFileInfo(touch(i * 86'400)).fileName());
        age(folder.filePath(made.last()), c.days * 86'400);
        daemon->cleanUp();
        EXPECT_EQ(names(), made.mid(0, c.kept)) << c.sentence;
    }

    // Exactly seven days beyond the seventh stays; a second later it goes.
    Clock::setNowForTesting(start);
    for (const QString& path : daemon->backupFileURLs())
        QFile::remove(path);
    for (int i = 0; i < 7; ++i)
        touch(i);
    const QString edge = touch(604'800);
    age(edge, 604'800);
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

TEST_F(BackupDaemonTest, theNameHoldsTheLocalStartOnBothDSTChangesAndOnLeapDay) {
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    const struct {
        QDateTime start;
        const char* name;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC), "Velt3_2024-03-31-03-30-00.data"},
        {QDateTime(QDate(2024, 10, 27), QTime(0, 30), Qt::UTC), "Velt3_2024-10-27-02-30-00.data"},
        {QDateTime(QDate(2024, 10, 27), QTime(1, 30), Qt::UTC), "Velt3_2024-10-27-02-30-00.data"},
        {QDateTime(QDate(2024, 2, 29), QTime(22, 59, 59), Qt::UTC), "Velt3_2024-02-29-23-59-59.data"},
        {QDateTime(QDate(2024, 3, 5), QTime(13, 7, 9), Qt::UTC), "Velt3_2024-03-05-14-07-09.data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupDaemon::backupFileName(c.start), QLatin1String(c.name))
            << c.start.toString().toStdString();
}

// Six hours west the name's local time reads as six hours later than the backup was made.
TEST_F(BackupDaemonTest, afterAFlightWestTheNextBackupIsDueEightHoursAfterTheLast) {
    TestSupport::TimeZoneGuard home("Etc/GMT-1");
    Clock::setNowForTesting(QDateTime::currentDateTimeUtc());
    const QDateTime made = Clock::now();
    ASSERT_TRUE(backUpAndWait());

    TestSupport::TimeZoneGuard west("Etc/GMT+5");
    Clock::setNowForTesting(made.addSecs(8 * 3600 + 60));
    daemon->checkBackup();
    EXPECT_TRUE(daemon->isBackingUp())
        << "the last backup, " << names().value(0).toStdString() << ", is more than eight hours old";
    daemon->waitForBackup();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !daemon->isBackingUp(); }));
}

// Six hours east the names' local times read as six hours earlier than the backups were made.
TEST_F(BackupDaemonTest, afterAFlightEastTheCleanUpKeepsBackupsYoungerThanSevenDays) {
    TestSupport::TimeZoneGuard home("Etc/GMT+5");
    Clock::setNowForTesting(QDateTime::currentDateTimeUtc());
    const QDateTime made = Clock::now();
    for (int i = 0; i < 8; ++i)
        touch(i);

    TestSupport::TimeZoneGuard east("Etc/GMT-1");
    Clock::setNowForTesting(made.addSecs(604'800 - 3 * 3600));
    daemon->cleanUp();
    EXPECT_EQ(names().size(), 8) << "the eighth backup is three hours short of seven days old";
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
    age(touch(0), 30'000);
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
