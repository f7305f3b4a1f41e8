#include "../tracking/TrackerFixture.h"

#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shortcuts/ShortcutsController.h"
#include "app/Classes/tracking/TimeTracker.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Actions that write their name and their input as one line of a shared log, over the
// tracker's outline: category "Clients" with project "Website" (timed task "Design", mileage
// task "Trips", fixed-rate group "Expenses").
class ShortcutsControllerTest : public TrackerFixture {
protected:
    void SetUp() override {
        TrackerFixture::SetUp();
        clients = model->createCategory(u"Clients"_s, SourceType::local);
        website = web;
        website->setValue(u"name"_s, u"Website"_s);
        website->setToOne(u"relatedCategory"_s, clients);
        trips = static_cast<MileageTask*>(model->createTask(website, TaskType::mileage));
        trips->setValue(u"name"_s, u"Trips"_s);
        expenses = static_cast<FixedRateTask*>(model->createTask(website, TaskType::fixedRate));
        expenses->setValue(u"name"_s, u"Expenses"_s);
        for (const QString& name : {u"start"_s, u"stop"_s, u"done"_s, u"daily"_s, u"archived"_s}) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(u"#!/bin/sh\necho \"%1 $(cat)\" >> '%2'\n"_s.arg(name, logPath()).toUtf8());
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        runner = std::make_shared<ShortcutRunner>(folder.path());
    }
    QString logPath() const { return folder.filePath(u"log"_s); }
    QStringList log() const {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    void saveAll() {
        bool saved = false;
        model->coreDataCoordinator().save([&] { saved = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return saved; }));
    }

    QTemporaryDir folder;
    std::shared_ptr<ShortcutRunner> runner;
    ProjectCategory* clients = nullptr;
    Project* website = nullptr;
    MileageTask* trips = nullptr;
    FixedRateTask* expenses = nullptr;
};

TEST_F(ShortcutsControllerTest, aStartAndAStopAreHandedOverTogetherInOrder) {
    LocalPreferences& preferences = model->localPreferences();
    preferences.setShortcutStartTimerID(u"start"_s);
    preferences.setShortcutStopTimerID(u"stop"_s);
    ShortcutsController controller(*model, *tracker, preferences, runner);
    controller.startObserving();
    ATaskRecord* record = tracker->start(design);
    ASSERT_NE(record, nullptr);
    const QString id = record->uniqueID();
    tracker->stop(design, QDateTime::currentDateTime().addSecs(600));
    // Nothing runs before the quiet time has passed.
    QTest::qWait(1000);
    EXPECT_TRUE(log().isEmpty());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log().size() == 2; }, 10000));
    EXPECT_EQ(log(), (QStringList{u"start "_s + id, u"stop "_s + id}));
}

TEST_F(ShortcutsControllerTest, completionsChangedBySaveRunOncePerObject) {
    LocalPreferences& preferences = model->localPreferences();
    preferences.setShortcutTaskCompletedChangedID(u"done"_s);
    saveAll();
    ShortcutsController controller(*model, *tracker, preferences, runner);
    controller.startObserving();
    design->setValue(u"completedDate"_s, QDateTime::currentDateTime());
    trips->setValue(u"completedDate"_s, QDateTime::currentDateTime());
    // A category's or a project's change is not a task's; completing the project completes its
    // last open task, which is.
    clients->setValue(u"completedDate"_s, QDateTime::currentDateTime());
    website->setValue(u"completedDate"_s, QDateTime::currentDateTime());
    saveAll();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log().size() == 3; }, 10000));
    QStringList lines = log();
    lines.sort();
    QStringList expected{u"done "_s + design->uniqueID(), u"done "_s + trips->uniqueID(),
                         u"done "_s + expenses->uniqueID()};
    expected.sort();
    EXPECT_EQ(lines, expected);

    // A cleared choice is no longer followed.
    preferences.setShortcutTaskCompletedChangedID(std::nullopt);
    controller.startObserving();
    design->setValue(u"completedDate"_s, QVariant());
    saveAll();
    QTest::qWait(2500);
    EXPECT_EQ(log().size(), 3);
}

TEST_F(ShortcutsControllerTest, archivingAProjectRunsItsActionAndTaskCompletionsWithoutOneAreDropped) {
    LocalPreferences& preferences = model->localPreferences();
    preferences.setShortcutProjectArchivedChangedID(u"archived"_s);
    saveAll();
    ShortcutsController controller(*model, *tracker, preferences, runner);
    controller.startObserving();
    // The task completions are collected too, but no action is chosen for them.
    design->setValue(u"completedDate"_s, QDateTime::currentDateTime());
    clients->setValue(u"completedDate"_s, QDateTime::currentDateTime());
    website->setValue(u"completedDate"_s, QDateTime::currentDateTime());
    saveAll();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log().size() == 1; }, 10000));
    website->setValue(u"completedDate"_s, QVariant());
    saveAll();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log().size() == 2; }, 10000));
    EXPECT_EQ(log(),
              (QStringList{u"archived "_s + website->uniqueID(), u"archived "_s + website->uniqueID()}));
}

TEST_F(ShortcutsControllerTest, reachingTheDaysWorkingHoursRunsItsActionOnceADay) {
    LocalPreferences& preferences = model->localPreferences();
    preferences.setShortcutDailyWorkingHoursReachedID(u"daily"_s);
    preferences.setShortcutStartTimerID(u"start"_s);
    ShortcutsController controller(*model, *tracker, preferences, runner);
    controller.startObserving();
    TimedTask* other = timed(web, "Other");
    // Wednesday's eight hours, exactly: not more than expected yet. The timers started in
    // between mark in the log where the daily action was queued; on the test's clock they
    // add nothing to the day.
    const QDateTime now = Clock::now();
    ATaskRecord* today = entry(design, now.addSecs(-10 * 3600), 8 * 3600);
    tracker->tick();
    ATaskRecord* first = tracker->start(design);
    ASSERT_NE(first, nullptr);
    today->setValue(u"timeEnd"_s, now.addSecs(-2 * 3600 + 60));
    tracker->tick();
    tracker->tick();
    ATaskRecord* second = tracker->start(other);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log().size() == 3; }, 10000));
    EXPECT_EQ(log(),
              (QStringList{u"start "_s + first->uniqueID(), u"daily "_s, u"start "_s + second->uniqueID()}));

    // The next day counts afresh.
    tracker->stopAll(now);
    Clock::advanceForTesting(86400);
    entry(design, Clock::now().addSecs(-10 * 3600), 8 * 3600 + 60);
    tracker->tick();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log().size() == 4; }, 10000));
    EXPECT_EQ(log().last(), u"daily "_s);
}
