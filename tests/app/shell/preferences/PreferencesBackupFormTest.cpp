#include "PreferencesFixture.h"

#include "app/Classes/model/entities/Project.h"
#include "app/Classes/preferences/BackupDaemon.h"
#include "app/Classes/preferences/PreferencesBackupForm.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/WarningAlert.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

class PreferencesBackupFormTest : public PreferencesFixture {
protected:
    void SetUp() override {
        PreferencesFixture::SetUp();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !daemon().isBackingUp(); }));
        local().setEnableBackups(false);
        model().performAction(DataModel::Event::preferencesChanged);
        QDir folder(daemon().backupFolder());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(name);
    }
    BackupDaemon& daemon() const { return world->backupDaemon(); }
    ObjectContext& view() const { return *model().coreDataCoordinator().viewContext(); }
    void addProject(const QString& name) {
        model().createProject(SourceType::local)->setValue(QStringLiteral("name"), name);
        ASSERT_TRUE(view().save());
    }
    QStringList projectNames() const {
        QStringList names;
        for (ManagedObject* project :
             fetch(view(), Project::entityName(), std::nullopt, std::nullopt, std::nullopt))
            names.append(project->value(QStringLiteral("name")).toString());
        names.sort();
        return names;
    }
    // A backup of the data as it is now; later backups get later names.
    void backUp() {
        Clock::setNowForTesting(Clock::now().addSecs(60));
        bool finished = false;
        daemon().backupNow([&](const std::optional<QString>&) { finished = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return finished; }));
    }
    static QStringList noticeTexts(const Form& form) {
        QStringList texts;
        for (const auto& notice : form.noticeElements())
            if (auto* hint = dynamic_cast<FormElementHintText*>(notice.get()))
                texts.append(hint->value());
        return texts;
    }
    // Answers the restore question with `response` and waits for the import's end.
    void restoreFromList(PreferencesBackupForm& form, qsizetype position, int response) {
        QObject watcher;
        bool ended = false;
        model().addObserver(
            &watcher, [&](EventProtocol*, const QVariant&) { ended = true; },
            DataModel::Event::databaseImportingDone);
        dynamic_cast<FormDropDownCore&>(form.restoreBackupElement()).choose(position);
        ASSERT_TRUE(form.restoreButtonElement().enabled());
        WarningAlert::answerNextWith(response);
        dynamic_cast<FormButtonCore&>(form.restoreButtonElement()).click();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return ended; }, 20000));
    }
    std::unique_ptr<PreferencesBackupForm> makeForm() {
        return std::make_unique<PreferencesBackupForm>(model(), daemon(), world->analyticsTracker(),
                                                       world->syncController(), factory());
    }
};

TEST_F(PreferencesBackupFormTest, withoutBackupsTheLastBackupReadsADash) {
    const auto form = makeForm();
    EXPECT_FALSE(form->activateBackupElement().value());
    EXPECT_EQ(form->lastBackupHintElement().value(),
              localized(QStringLiteral("BackupLastBackup")) + QStringLiteral(" -"));
}

TEST_F(PreferencesBackupFormTest, switchingAutomaticBackupsOnBacksUpAtOnceWhenOneIsDue) {
    const auto form = makeForm();
    dynamic_cast<FormCheckBoxCore&>(form->activateBackupElement()).toggle();
    EXPECT_TRUE(local().enableBackups());
    EXPECT_TRUE(daemon().isBackingUp());
    EXPECT_TRUE(daemon().isCheckPending());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return daemon().backupFileURLs().size() == 1; }));
}

TEST_F(PreferencesBackupFormTest, backingUpNowOffersACopyAndKeepsTheBackupWhetherOrNotOneIsSaved) {
    world->analyticsTracker().setTrackingEnabled(true);
    const auto form = makeForm();
    const QString copy = home.filePath(QStringLiteral("copy.data"));
    const struct {
        const char* sentence;
        std::optional<QString> location;
        int seconds;
    } cases[] = {{"cancelled", std::nullopt, 0}, {"saved", copy, 1}};
    int backups = 0;
    for (const auto& c : cases) {
        Clock::setNowForTesting(Clock::now().addSecs(c.seconds));
        QStringList proposed;
        form->setSaveLocationChooser([&](const QString& name) {
            proposed.append(name);
            return c.location;
        });
        dynamic_cast<FormButtonCore&>(form->backupButtonElement()).click();
        EXPECT_TRUE(form->backupButtonElement().showProgress()) << c.sentence;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->backupButtonElement().showProgress(); }))
            << c.sentence;
        ++backups;
        EXPECT_EQ(daemon().backupFileURLs().size(), backups) << c.sentence;
        EXPECT_EQ(proposed, QStringList{BackupDaemon::backupFileName(Clock::now())}) << c.sentence;
        EXPECT_EQ(QFile::exists(copy), c.location.has_value()) << c.sentence;
        EXPECT_NE(form->lastBackupHintElement().value(),
                  localized(QStringLiteral("BackupLastBackup")) + QStringLiteral(" -"));
        EXPECT_EQ(sent.count(QStringLiteral("macOS/backup/manual")), backups) << c.sentence;
    }
}

TEST_F(PreferencesBackupFormTest, aCopySavedOverTheNewBackupItselfKeepsItAndOneOverAnotherFileReplacesIt) {
    const auto form = makeForm();
    const QString older = home.filePath(QStringLiteral("older.data"));
    ASSERT_TRUE(TestSupport::writeFile(older, QByteArray("an older copy")));
    const struct {
        const char* sentence;
        std::function<QString(const QString& name)> location;
    } cases[] = {
        {"the new backup's own file",
         [&](const QString& name) { return QDir(daemon().backupFolder()).filePath(name); }},
        {"an older copy the user chose to replace", [&](const QString&) { return older; }},
    };
    int seconds = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        Clock::setNowForTesting(Clock::now().addSecs(++seconds));
        form->removeNotices();
        form->setSaveLocationChooser([&](const QString& name) { return std::optional(c.location(name)); });
        dynamic_cast<FormButtonCore&>(form->backupButtonElement()).click();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->backupButtonElement().showProgress(); }));
        const QString newest = daemon().backupFileURLs().value(0);
        ASSERT_FALSE(newest.isEmpty()) << "the backup is still there";
        EXPECT_TRUE(noticeTexts(*form).isEmpty());
        QFile backup(newest);
        QFile copy(c.location(QFileInfo(newest).fileName()));
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        const QByteArray content = backup.readAll();
        EXPECT_GT(content.size(), 0);
        EXPECT_EQ(copy.readAll(), content);
    }
}

// The last backup was named on a clock three hours ahead, as before a flight west or the
// autumn's change of time: the copy offered is still the backup just made, with the latest data.
TEST_F(PreferencesBackupFormTest, backingUpNowAfterTheClockWentBackOffersTheBackupJustMade) {
    const QDateTime now = Clock::now();
    Clock::setNowForTesting(now.addSecs(3 * 3600));
    addProject(QStringLiteral("Before the flight"));
    backUp();
    Clock::setNowForTesting(now);
    addProject(QStringLiteral("After the flight"));
    const auto form = makeForm();
    const QString copy = home.filePath(QStringLiteral("copy.data"));
    QStringList proposed;
    form->setSaveLocationChooser([&](const QString& name) {
        proposed.append(name);
        return std::optional(copy);
    });
    dynamic_cast<FormButtonCore&>(form->backupButtonElement()).click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->backupButtonElement().showProgress(); }));

    EXPECT_EQ(proposed, QStringList{BackupDaemon::backupFileName(now)});
    QFile made(QDir(daemon().backupFolder()).filePath(BackupDaemon::backupFileName(now)));
    QFile saved(copy);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly) && saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), made.readAll());
}

TEST_F(PreferencesBackupFormTest, restoringBacksUpTheCurrentDataAndThenReplacesIt) {
    addProject(QStringLiteral("Backed up"));
    backUp();
    addProject(QStringLiteral("Made later"));
    const auto form = makeForm();
    EXPECT_EQ(names(form->restoreBackupElement()).size(), 4);
    EXPECT_FALSE(form->restoreButtonElement().enabled());

    Clock::setNowForTesting(Clock::now().addSecs(60));
    restoreFromList(*form, 3, WarningAlert::defaultButtonTag);
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Backed up")});
    EXPECT_EQ(daemon().backupFileURLs().size(), 2) << "the data before the restore is kept as a backup";
    EXPECT_TRUE(noticeTexts(*form).isEmpty());
}

TEST_F(PreferencesBackupFormTest, mergingAddsTheBackupToTheCurrentData) {
    addProject(QStringLiteral("Backed up"));
    backUp();
    for (ManagedObject* project :
         fetch(view(), Project::entityName(), std::nullopt, std::nullopt, std::nullopt))
        view().deleteObject(project);
    addProject(QStringLiteral("Made later"));
    const auto form = makeForm();

    restoreFromList(*form, 3, WarningAlert::defaultButtonTag + 1);
    EXPECT_EQ(projectNames(), (QStringList{QStringLiteral("Backed up"), QStringLiteral("Made later")}));
    EXPECT_EQ(daemon().backupFileURLs().size(), 1) << "merging deletes nothing, so it needs no backup first";
}

TEST_F(PreferencesBackupFormTest, aBrokenBackupFileIsRefusedAndChangesNothing) {
    addProject(QStringLiteral("Current"));
    const QString broken = home.filePath(QStringLiteral("broken.data"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("SQLite format 3").leftJustified(4096, '\0'));
    file.close();
    const auto form = makeForm();
    bool asked = false;
    form->setBackupFileChooser([&] {
        asked = true;
        return std::optional(broken);
    });
    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    choose(form->restoreBackupElement(), PreferencesBackupForm::chooseFileIdentifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !noticeTexts(*form).isEmpty(); }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(noticeTexts(*form), QStringList{localized(QStringLiteral("BackupRestoreFailed"))
                                                  .arg(localized(QStringLiteral("BackupImportNotABackup")) +
                                                       QStringLiteral(" (broken.data)"))});
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Current")});
    EXPECT_TRUE(daemon().backupFileURLs().isEmpty()) << "a refused file starts no backup";
}

// A backup named while the clock ran years ahead: the list and the last-backup text show
// when the file was made.
TEST_F(PreferencesBackupFormTest, theBackupsShowTheDateTheirFileWasMadeNotTheOneInTheirName) {
    const QString year = QString::number(QDate::currentDate().year());
    ASSERT_TRUE(TestSupport::writeFile(
        QDir(daemon().backupFolder()).filePath(QStringLiteral("Velt3_2039-01-01-00-00-00.data")),
        QByteArray("backup")));
    const auto form = makeForm();
    const QStringList entries = names(form->restoreBackupElement());
    ASSERT_EQ(entries.size(), 4);
    EXPECT_TRUE(entries.at(3).contains(year)) << entries.at(3).toStdString();
    EXPECT_FALSE(entries.at(3).contains(QStringLiteral("2039"))) << entries.at(3).toStdString();
    EXPECT_TRUE(form->lastBackupHintElement().value().contains(year))
        << form->lastBackupHintElement().value().toStdString();
}
