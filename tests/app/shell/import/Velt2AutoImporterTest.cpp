#include "ImportFixture.h"

#include "app/Classes/import/Velt2AutoImporter.h"
#include "app/Classes/model/previous/PreviousStore.h"

#include "PlinthWidgets/WarningAlert.h"
#include "support/legacystore/LegacyStoreFile.h"

#include <QtCore/QDir>
#include <QtGui/QDesktopServices>

// Plays the previous version: asked for its backup through its URL scheme, it writes a store
// of its own into its group folder and calls back, as the shell does on group_backup_done.
class PreviousVersionStub : public QObject {
    Q_OBJECT
public:
    PreviousVersionStub(Velt2AutoImporter& importer, QString groupFolder)
        : m_importer(importer), m_groupFolder(std::move(groupFolder)) {}

    static void writeBackup(const QString& path) {
        LegacyStoreFile file(path, PreviousStore::model());
        file.exec(
            QStringLiteral("INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZSOURCE, ZREVISION) VALUES "
                           "(1, %1, 'From Velt 2', 'p-2', 0, 1)")
                .arg(file.entity(QStringLiteral("Project")))
                .toUtf8());
    }

    QList<QUrl> asked;

public Q_SLOTS:
    void open(const QUrl& url) {
        asked.append(url);
        QDir().mkpath(m_groupFolder);
        writeBackup(QDir(m_groupFolder).filePath(QStringLiteral("backup.data")));
        m_importer.importGroupBackup();
    }

private:
    Velt2AutoImporter& m_importer;
    QString m_groupFolder;
};

class Velt2AutoImporterTest : public ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        groupFolder = QDir(QString::fromUtf8(qgetenv("XDG_DATA_HOME")))
                          .filePath(Velt2AutoImporter::applicationGroupIdentifier);
        importer = std::make_unique<Velt2AutoImporter>(model(), world->syncController(),
                                                       [this] { ++broughtToFront; });
        stub = std::make_unique<PreviousVersionStub>(*importer, groupFolder);
        QDesktopServices::setUrlHandler(QStringLiteral("velt2"), stub.get(), "open");
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("velt2"));
        stub.reset();
        importer.reset();
        ImportFixture::TearDown();
    }
    void installPreviousVersion() {
        ASSERT_TRUE(TestSupport::writeFile(QDir(QString::fromUtf8(qgetenv("XDG_DATA_HOME")))
                                               .filePath(QStringLiteral("applications/Velt2.desktop")),
                                           "[Desktop Entry]\nType=Application\nName=Velt 2\nExec=velt2 "
                                           "%u\nMimeType=x-scheme-handler/velt2;\n"));
    }
    // Lets a shown offer be answered and a scheduled import run.
    static void settle(int ms) { TestSupport::spinFor(ms); }

    std::unique_ptr<Velt2AutoImporter> importer;
    std::unique_ptr<PreviousVersionStub> stub;
    QString groupFolder;
    int broughtToFront = 0;
};

TEST_F(Velt2AutoImporterTest, offersOnlyWhenThePreviousVersionIsInstalledAndTheStoreHoldsNoProject) {
    importer->askForImport();
    EXPECT_FALSE(importer->askedInThisSession()) << "not installed";
    installPreviousVersion();
    makeTask(QStringLiteral("Mine"), QStringLiteral("Work"));
    save();
    importer->askForImport();
    EXPECT_FALSE(importer->askedInThisSession()) << "the store holds a project";
    EXPECT_TRUE(stub->asked.isEmpty());
}

TEST_F(Velt2AutoImporterTest, askingTwiceShowsTheOfferOnceAndASkipAsksNothingOfThePreviousVersion) {
    installPreviousVersion();
    WarningAlert::answerNextWith(WarningAlert::cancelButtonTag);
    importer->askForImport();
    importer->askForImport();
    EXPECT_TRUE(importer->askedInThisSession());
    settle(600);
    EXPECT_TRUE(stub->asked.isEmpty());
    EXPECT_EQ(projectNames(), QStringList());
}

TEST_F(Velt2AutoImporterTest, anAcceptedOfferImportsTheBackupThePreviousVersionLeaves) {
    installPreviousVersion();
    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    importer->askForImport();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !stub->asked.isEmpty(); }, 5000));
    EXPECT_EQ(stub->asked, QList<QUrl>{QUrl(QStringLiteral("velt2://group_backup"))});
    EXPECT_TRUE(done.isEmpty()) << "the import waits a moment for the previous version to finish";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }, 10000));
    EXPECT_EQ(done, QVariantList{QVariant()});
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("From Velt 2")});
    EXPECT_EQ(broughtToFront, 1);

    // The request is used up: another call-back imports nothing more.
    importer->importGroupBackup();
    settle(2500);
    EXPECT_EQ(done.size(), 1);
}

TEST_F(Velt2AutoImporterTest, aCallBackThisProcessDidNotAskForIsIgnored) {
    installPreviousVersion();
    ASSERT_TRUE(QDir().mkpath(groupFolder));
    PreviousVersionStub::writeBackup(*Velt2AutoImporter::backupURL());
    importer->importGroupBackup();
    settle(2500);
    EXPECT_TRUE(done.isEmpty());
    EXPECT_EQ(projectNames(), QStringList());
}

#include "Velt2AutoImporterTest.moc"
