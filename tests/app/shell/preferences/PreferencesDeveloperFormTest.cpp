#include "PreferencesFixture.h"

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/preferences/PreferencesDeveloperForm.h"
#include "app/Classes/sync/CloudKitSync.h"

#include "Plinth/Logger.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementHintText.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

class PreferencesDeveloperFormTest : public PreferencesFixture {
protected:
    void SetUp() override {
        PreferencesFixture::SetUp();
        logs = home.filePath(QStringLiteral("logs"));
        FileErrorLogger::configureWithLogURL(logs);
    }
    void TearDown() override {
        FileErrorLogger::resetForTesting();
        PreferencesFixture::TearDown();
    }
    std::unique_ptr<PreferencesDeveloperForm> makeForm(bool beta = false) {
        return std::make_unique<PreferencesDeveloperForm>(environment(), beta, factory());
    }
    QString logs;
};

TEST_F(PreferencesDeveloperFormTest, theLogListShowsWhileLoggingIsOnAndSwitchingOffDeletesTheLogs) {
    for (const char* name : {"2024-03-20.log", "2024-03-18.log"}) {
        QFile file(QDir(logs).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    local().setEnableDebugLogging(false);
    const auto form = makeForm();
    EXPECT_TRUE(form->debugLogFilesSelect().isHidden());
    EXPECT_EQ(form->debugLogFilesSelect().numberOfItems(), 0);

    dynamic_cast<FormCheckBoxCore&>(form->debugLogItem()).toggle();
    EXPECT_TRUE(local().enableDebugLogging());
    EXPECT_FALSE(form->debugLogFilesSelect().isHidden());
    EXPECT_EQ(names(form->debugLogFilesSelect()).mid(1), (QStringList{"2024-03-18.log", "2024-03-20.log"}))
        << "the oldest day first";
    EXPECT_EQ(form->debugLogFilesSelect().items().at(1).value(),
              QUrl::fromLocalFile(QDir(logs).filePath(QStringLiteral("2024-03-18.log"))).toString());

    dynamic_cast<FormCheckBoxCore&>(form->debugLogItem()).toggle();
    EXPECT_TRUE(QDir(logs).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(form->debugLogFilesSelect().isHidden());
}

TEST_F(PreferencesDeveloperFormTest, theCopiedDeviceIDIsTheShownOne) {
    const auto form = makeForm();
    dynamic_cast<FormButtonCore&>(form->deviceIDButton()).click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), form->deviceIDLabel().value());
}

TEST_F(PreferencesDeveloperFormTest, onlyBetaBuildsOfferTheActionsThatWipeData) {
    const auto last = [](const PreferencesDeveloperForm& form) {
        return dynamic_cast<FormElementButton&>(*form.elements().last()).title();
    };
    EXPECT_EQ(last(*makeForm(false)), QStringLiteral("Reset Internal Caches"));
    const auto beta = makeForm(true);
    EXPECT_EQ(last(*beta), QStringLiteral("Spawn Debug Reminders"));
    const FormElement* reset = &beta->resetAllLocalData();
    EXPECT_TRUE(
        std::any_of(beta->elements().begin(), beta->elements().end(),
                    [&](const std::shared_ptr<FormElement>& element) { return element.get() == reset; }));
}

TEST_F(PreferencesDeveloperFormTest, resettingLocalDataSignsOutSwitchesTheSyncsOffAndCountsNoDeletion) {
    local().setCloudSyncState(1);
    local().setEnableCalendarSync(true);
    world->teamSession().setTeamName(QStringLiteral("Team A"));
    local().setIdleTimeSeconds(60);
    const auto form = makeForm(true);
    form->resetLocalData();
    EXPECT_FALSE(local().enableCalendarSync());
    EXPECT_EQ(local().cloudSyncState(), 2);
    EXPECT_FALSE(world->syncController().cloudKitSync().enabled());
    EXPECT_FALSE(world->teamSession().teamName());
    EXPECT_EQ(local().idleTimeSeconds(), 1800) << "the defaults are back";
    EXPECT_FALSE(world->teamSync().saveMonitor().hasPendingChanges());
    EXPECT_FALSE(world->syncController().cloudKitSync().saveMonitor().hasPendingChanges());
}
