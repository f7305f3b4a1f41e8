#include "app/shell/WorldFixture.h"

#include "widget/Classes/TimerActivityWidgetView.h"
#include "widget/Classes/WidgetHost.h"
#include "widget/Classes/WidgetRecordSource.h"
#include "widget/Classes/WidgetWindow.h"

#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/scripting/intents/IntentsService.h"
#include "app/SharedClasses/InterAppCommBridge.h"
#include "app/SharedClasses/SharedDataRecord.h"
#include "app/SharedClasses/SharedDataRecordCache.h"
#include "platform/objectstore/ObjectContext.h"

#include <QtDBus/QDBusConnection>
#include <QtTest/QTest>

namespace {

// The main program without any sync and the widget process's host beside it, reading the
// program's settings and listening on the test's bus as the real one does.
class WidgetLocalCopyTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs dbus-run-session";
    }
    void TearDown() override {
        host.reset();
        WorldFixture::TearDown();
    }

    WidgetHost& startHost() {
        host = std::make_unique<WidgetHost>(
            QDir(home.filePath(QStringLiteral("widgets"))),
            home.filePath(QStringLiteral("autostart.desktop")), QStringLiteral("Velt3Widgets"),
            QDBusConnection::sessionBus(), [this] {
                return std::make_unique<WidgetRecordSource>(
                    defaults(), UserDefaults(home.filePath(QStringLiteral("widget.ini"))));
            });
        return *host;
    }

    // The program's local copy as it stands in its settings.
    SharedDataRecord localCopy() const {
        SharedDataRecordCache cache(defaults());
        cache.load();
        return SharedDataRecord::fromFields(cache.fields());
    }

    static ATask* makeTask(World& world) {
        Project* project = world.model().createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), QStringLiteral("Harbour survey"));
        ATask* task = world.model().createTask(project, TaskType::timed);
        task->setValue(QStringLiteral("name"), QStringLiteral("Soundings"));
        EXPECT_TRUE(world.model().coreDataCoordinator().viewContext()->save());
        return task;
    }

    std::unique_ptr<WidgetHost> host;
};

TEST_F(WidgetLocalCopyTest, placedWidgetsFollowTheTimerThatTheProgramStartsAndStops) {
    World& world = startedWorld();
    ATask* task = makeTask(world);
    WidgetHost& widgets = startHost();
    WidgetWindow* live = widgets.add(WidgetKind::liveTimer);
    WidgetWindow* today = widgets.add(WidgetKind::today);
    ASSERT_TRUE(live && today);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return live->liveTimerEntry() && live->liveTimerEntry()->data.taskName == QStringLiteral("Soundings");
    })) << "the new task reaches the widgets";

    // Only the program's announcement makes the widgets ask again: the test never reloads them.
    world.timeTracker().start(task);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        const auto* entry = live->liveTimerEntry();
        return entry && entry->data.timeStart.has_value();
    }));
    EXPECT_EQ(live->liveTimerEntry()->data.taskID, task->uniqueID());
    EXPECT_EQ(live->liveTimerEntry()->data.projectName, QStringLiteral("Harbour survey"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return today->figuresEntry() && today->figuresEntry()->model.timerStartDates.size() == 1; }));

    Clock::setNowForTesting(QDateTime(QDate(2024, 3, 20), QTime(13, 30)));
    world.timeTracker().stop(task, Clock::now());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        const auto* entry = live->liveTimerEntry();
        return entry && !entry->data.timeStart && entry->data.todayTotal == 5400;
    }));
    EXPECT_TRUE(today->figuresEntry()->model.timerStartDates.isEmpty());
    EXPECT_EQ(today->figuresEntry()->model.todayTotal, 5400);
}

// The buttons reach the program itself, under the name it owns on the bus, and what it did comes
// back to the widget.
TEST_F(WidgetLocalCopyTest, theLiveTimersButtonsStartAndStopTheProgramsTimer) {
    World& world = startedWorld();
    ATask* task = makeTask(world);
    TimedTaskRecord* yesterday = world.model().createTimedTaskRecord(static_cast<TimedTask*>(task));
    yesterday->setValue(QStringLiteral("timeStart"), QDateTime(QDate(2024, 3, 19), QTime(9, 0)));
    yesterday->setValue(QStringLiteral("timeEnd"), QDateTime(QDate(2024, 3, 19), QTime(10, 0)));
    ASSERT_TRUE(world.model().coreDataCoordinator().viewContext()->save());
    QDBusConnection bus = QDBusConnection::sessionBus();
    IntentsService intents(bus);
    ASSERT_TRUE(intents.registerObject());
    intents.setWorld(&world);
    ASSERT_TRUE(bus.registerService(InterAppCommBridge::mainAppBundleID));

    WidgetWindow* live = startHost().add(WidgetKind::liveTimer);
    ASSERT_TRUE(live);
    live->show();
    const auto buttons = [&] {
        const auto* entry = live->liveTimerEntry();
        return entry ? TimerActivityWidgetView(entry->data).buttons(live->rect())
                     : QList<TimerActivityWidgetView::Button>();
    };
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return buttons().size() == 1 && buttons().first().taskID == task->uniqueID();
    })) << "the task of yesterday to start";
    QTest::mouseClick(live, Qt::LeftButton, {}, buttons().first().rect.center().toPoint());
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !world.model().runningRecords(TaskType::all).isEmpty(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return live->liveTimerEntry()->data.timeStart.has_value(); }));

    QTest::mouseClick(live, Qt::LeftButton, {}, buttons().first().rect.center().toPoint());
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return world.model().runningRecords(TaskType::all).isEmpty(); }));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !live->liveTimerEntry()->data.timeStart; }));
    bus.unregisterService(InterAppCommBridge::mainAppBundleID);
}

TEST_F(WidgetLocalCopyTest, theLocalCopyTurnsToTheNewDayAtMidnight) {
    Clock::setNowForTesting(QDateTime(QDate(2024, 3, 20), QTime(23, 59, 59, 500)));
    startedWorld();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return localCopy().workingTimes.has_value(); }));
    EXPECT_EQ(localCopy().workingTimes->dateStamp, QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
    Clock::setNowForTesting(QDateTime(QDate(2024, 3, 21), QTime(0, 0, 1)));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return localCopy().workingTimes->dateStamp == QDateTime(QDate(2024, 3, 21), QTime(12, 0)); }));
}

// The copy of a record that the server sent while sync was on keeps its pending timers and its
// revision, for the chain to settle once sync is on again.
TEST_F(WidgetLocalCopyTest, aRecordFromTheServerKeepsItsPendingTimersAndRevision) {
    SharedDataRecord fromServer;
    CloudKitSharedTimers::Timer pending;
    pending.uniqueID = QStringLiteral("from-phone");
    pending.taskID = QStringLiteral("task-on-phone");
    pending.startDate = QDateTime(QDate(2024, 3, 20), QTime(11, 0));
    fromServer.pendingSyncTimers = CloudKitSharedTimers{{pending}};
    SharedDataRecordCache cache(defaults());
    cache.record = CloudRecord{QStringLiteral("SharedDataUniqueID"),
                               QStringLiteral("SharedDataRecord"),
                               QStringLiteral("3-abc"),
                               {}};
    cache.setFields(fromServer.cloudKitFields());
    cache.save();

    World& world = startedWorld();
    makeTask(world);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return localCopy().projects.has_value(); }));
    ASSERT_TRUE(localCopy().pendingSyncTimers);
    EXPECT_EQ(localCopy().pendingSyncTimers->timers.size(), 1);
    cache.load();
    EXPECT_EQ(cache.record->changeTag, QStringLiteral("3-abc"));
}

} // namespace
