#include "IntentsFixture.h"

#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "Plinth/Clock.h"

#include <gtest/gtest.h>

class TimerIntentsTest : public IntentsFixture {
protected:
    void allowSeveralTimers() {
        Preferences::fetch(*world->model().coreDataCoordinator().viewContext())
            ->setValue(QStringLiteral("allowMultipleTimers"), true);
    }
    QStringList runningTasks() {
        QStringList names;
        for (const ATaskRecord* record : world->model().runningRecords(TaskType::all))
            names.append(record->relatedTask()->name());
        return names;
    }
    bool storeHasUnsavedChanges() { return world->model().coreDataCoordinator().viewContext()->hasChanges(); }
};

TEST_F(TimerIntentsTest, startTimerThroughGDBus) {
    const QString gone = QStringLiteral("'no-such-task'");
    struct Case {
        const char* name;
        QString parameters;
        QString answer;
        QStringList running;
    };
    const Case cases[] = {
        {"the identifier wins over the object",
         QStringLiteral("{'taskID': <'%1'>, 'task': <{'identifier': <'%2'>}>}")
             .arg(design->uniqueID(), trips->uniqueID()),
         "(4,",
         {"Design"}},
        {"an unknown identifier fails although the object exists",
         QStringLiteral("{'taskID': <'no-such-task'>, 'task': <{'identifier': <'%1'>}>}")
             .arg(design->uniqueID()),
         "(5,",
         {"Design"}},
        {"an empty identifier leaves the object",
         QStringLiteral("{'taskID': <''>, 'task': <'%1'>}").arg(design->uniqueID()),
         "(4,",
         {"Design"}},
        {"a mileage task starts no timer",
         QStringLiteral("{'taskID': <'%1'>}").arg(trips->uniqueID()),
         "(100,",
         {"Design"}},
        {"no task at all", QStringLiteral("{}"), "(5,", {"Design"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [exit, output] =
            gdbusCall(QStringLiteral("Handle"), {QStringLiteral("StartTimer"), c.parameters});
        EXPECT_EQ(exit, 0) << output.toStdString();
        EXPECT_TRUE(output.startsWith(c.answer)) << output.toStdString();
        EXPECT_EQ(runningTasks(), c.running);
    }
    // The answer came after the save.
    EXPECT_FALSE(storeHasUnsavedChanges());
    const auto [exit, output] =
        gdbusCall(QStringLiteral("Handle"), {QStringLiteral("GetRunningTimeEntries"), "{}"});
    EXPECT_TRUE(output.contains(QStringLiteral("'totalCount': <int64 1>")) ||
                output.contains(QStringLiteral("'totalCount': <1>")))
        << output.toStdString();
}

TEST_F(TimerIntentsTest, stopTimerStopsEveryTimerAndReportsTheFirst) {
    EXPECT_EQ(handle(QStringLiteral("StopTimer")).code, IntentCode::failureNoRunningTimer);
    allowSeveralTimers();
    ATask* other = world->model().createTask(website, TaskType::timed);
    other->setValue(QStringLiteral("name"), QStringLiteral("Code"));
    world->timeTracker().start(design);
    Clock::advanceForTesting(600);
    world->timeTracker().start(other);
    ASSERT_EQ(runningTasks(), (QStringList{"Design", "Code"}));
    Clock::advanceForTesting(600);

    const Answer answer = handle(QStringLiteral("StopTimer"));
    EXPECT_EQ(answer.code, IntentCode::success);
    EXPECT_EQ(answer.values.value("task").toMap().value("name"), QStringLiteral("Design"));
    EXPECT_TRUE(answer.values.value("timeEntry").toMap().contains("endTime"));
    EXPECT_TRUE(runningTasks().isEmpty());
    EXPECT_FALSE(storeHasUnsavedChanges());

    const Answer none = handle(QStringLiteral("GetRunningTimeEntries"));
    EXPECT_EQ(none.code, IntentCode::success);
    EXPECT_EQ(none.values.value("totalCount").toInt(), 0);
    EXPECT_TRUE(none.values.value("timeEntries").toList().isEmpty());
}

TEST_F(TimerIntentsTest, theWidgetButtonTogglesThroughDBusSend) {
    allowSeveralTimers();
    ATask* other = world->model().createTask(website, TaskType::timed);
    other->setValue(QStringLiteral("name"), QStringLiteral("Code"));
    const auto press = [&](const QString& taskID) {
        return run(QStringLiteral("dbus-send"),
                   {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                    QStringLiteral("--dest=") + serviceName(), IntentsService::objectPath(),
                    IntentsService::interfaceName() + QStringLiteral(".ToggleTimer"),
                    QStringLiteral("string:") + taskID});
    };
    struct Case {
        const char* name;
        QStringList runningBefore;
        // The record tracked last, this many days ago; none when 0.
        int lastTrackedDaysAgo;
        QString pressed;
        QStringList runningAfter;
    };
    const Case cases[] = {
        {"nothing runs: the named task starts", {}, 0, "Code", {"Code"}},
        {"nothing runs, no task named: the task tracked last starts", {}, 2, "", {"Design"}},
        {"nothing runs, an unknown task: the task tracked last starts", {}, 29, "gone", {"Design"}},
        {"nothing tracked within 30 days: nothing starts", {}, 31, "", {}},
        {"the named task runs: only it stops", {"Design", "Code"}, 0, "Code", {"Design"}},
        {"another task runs: nothing changes", {"Design"}, 0, "Code", {"Design"}},
        {"timers run, no task named: all stop", {"Design", "Code"}, 0, "", {}},
    };
    const QMap<QString, ATask*> tasks{{"Design", design}, {"Code", other}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->timeTracker().stopAll(Clock::now());
        for (ATask* task : tasks)
            world->model().deleteRecords(task->sortedRecords(true), true);
        if (c.lastTrackedDaysAgo > 0)
            addRecord(design, Clock::now().addDays(-c.lastTrackedDaysAgo),
                      Clock::now().addDays(-c.lastTrackedDaysAgo).addSecs(3600));
        for (const QString& name : c.runningBefore)
            world->timeTracker().start(tasks.value(name));
        Clock::advanceForTesting(300);
        const QString taskID = tasks.contains(c.pressed) ? tasks.value(c.pressed)->uniqueID() : c.pressed;
        const auto [exit, output] = press(taskID);
        EXPECT_EQ(exit, 0) << output.toStdString();
        EXPECT_EQ(runningTasks(), c.runningAfter);
        // Answered after the save and the syncs.
        EXPECT_FALSE(storeHasUnsavedChanges());
    }
}
