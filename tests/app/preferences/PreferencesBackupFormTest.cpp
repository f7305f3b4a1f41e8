#include "PreferencesFixture.h"

#include "app/Classes/preferences/BackupDaemon.h"
#include "app/Classes/preferences/PreferencesBackupForm.h"

#include "Plinth/Localization.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementHintText.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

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
    std::unique_ptr<PreferencesBackupForm> makeForm() {
        return std::make_unique<PreferencesBackupForm>(model(), daemon(), world->analyticsTracker(),
                                                       world->syncController(), factory());
    }
};

TEST_F(PreferencesBackupFormTest, withoutBackupsTheLastBackupReadsADash) {
    const auto form = makeForm();
    EXPECT_FALSE(form->activateBackupElement().value());
    EXPECT_EQ(form->lastBackupHintElement().value(), localized(QStringLiteral("BackupLastBackup")) + QStringLiteral(" -"));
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
        EXPECT_NE(form->lastBackupHintElement().value(), localized(QStringLiteral("BackupLastBackup")) + QStringLiteral(" -"));
        EXPECT_EQ(sent.count(QStringLiteral("macOS/backup/manual")), backups) << c.sentence;
    }
}
