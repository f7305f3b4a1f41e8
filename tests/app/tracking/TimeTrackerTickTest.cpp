#include "TrackerFixture.h"

#include "Plinth/ErrorLogCapture.h"

#include <QtCore/QTimer>

using Event = DataModel::Event;
using TrackerEvent = TimeTracker::Event;

// A threshold of 300 s and the tracker's timer state brought up to date.
class TimeTrackerTickTest : public TrackerFixture {
protected:
    void SetUp() override {
        TrackerFixture::SetUp();
        model->localPreferences().setIdleTimeSeconds(300);
    }

    ATaskRecord* startAndUpdate(ATask* task) {
        ATaskRecord* started = tracker->start(task);
        tracker->updateTimer();
        trackerEvents.clear();
        return started;
    }
    void setDockSetting(int value) {
        UserDefaults(dataHome.filePath(QStringLiteral("defaults.ini")))
            .set(LocalPreferences::key(QStringLiteral("showDockAndOrMenuBar")), value);
    }
};

TEST_F(TimeTrackerTickTest, TicksEveryThirtySecondsWhileATimerRunsAndFollowsTheModelsEvents) {
    tracker->updateTimer();
    EXPECT_FALSE(tracker->timer());
    tracker->start(design);
    // The start's own announcement brings the timer up after the model events' short delay.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tracker->timer() != nullptr; }));
    EXPECT_TRUE(tracker->timer()->isActive());
    EXPECT_EQ(tracker->timer()->interval(), 30'000);
    EXPECT_EQ(tracker->idleTime(), 300);

    trackerEvents.clear();
    // As when the 30 s have passed.
    QMetaObject::invokeMethod(const_cast<QTimer*>(tracker->timer()), "timeout", Qt::DirectConnection);
    EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::tick});

    tracker->stop(design, Clock::now());
    tracker->updateTimer();
    EXPECT_FALSE(tracker->timer());
}

TEST_F(TimeTrackerTickTest, AnIdlePeriodOverTheThresholdRaisesOneTimeout) {
    const struct {
        const char* name;
        int threshold;
        double idleSeconds;
        bool timeout;
    } cases[] = {
        {"200 s under 300 s is no timeout", 300, 200, false},
        {"300 s is not over 300 s", 300, 300, false},
        {"301 s is", 300, 301, true},
        {"a threshold of 0 turns detection off", 0, 1e6, false},
        {"so does a negative one", -5, 1e6, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        model->localPreferences().setIdleTimeSeconds(row.threshold);
        ATaskRecord* first = startAndUpdate(design);
        startAndUpdate(timed(web, "Second"));
        activity.idleSeconds = row.idleSeconds;
        tracker->tick();
        EXPECT_EQ(tracker->lastInputDate(), Clock::now().addSecs(-qint64(row.idleSeconds)));
        if (!row.timeout) {
            EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::tick});
            EXPECT_FALSE(tracker->timeoutDetectedAt());
        } else {
            EXPECT_EQ(takeTrackerEvents(),
                      (QList<TrackerEvent>{TrackerEvent::timeoutDetected, TrackerEvent::tick}));
            EXPECT_EQ(tracker->timeoutDetectedAt(), Clock::now().addSecs(-qint64(row.idleSeconds)));
            EXPECT_EQ(tracker->timeoutRecordID(), first->uniqueID());
            // While the user has not answered, ticks go on without another timeout and
            // without reading the idle time again.
            const QDateTime lastInput = tracker->lastInputDate();
            Clock::advanceForTesting(30);
            activity.idleSeconds = row.idleSeconds + 30;
            tracker->tick();
            EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::tick});
            EXPECT_EQ(tracker->lastInputDate(), lastInput);
        }
        tracker->stopAll(Clock::now());
        tracker->clearTimeout();
        trackerEvents.clear();
    }
    EXPECT_EQ(tracker->idleTime(), double(std::numeric_limits<qint64>::max()));
}

TEST_F(TimeTrackerTickTest, WithoutATimerOrWithoutAnIdleSourceNoTimeoutIsRaised) {
    activity.idleSeconds = 3600;
    tracker->tick();
    EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::tick});

    ErrorLogCapture log;
    startAndUpdate(design);
    activity.idleSeconds = std::nullopt;
    const QDateTime lastInput = tracker->lastInputDate();
    for (int i = 0; i < 3; ++i) {
        Clock::advanceForTesting(3600);
        tracker->tick();
    }
    EXPECT_FALSE(tracker->timeoutDetectedAt());
    EXPECT_EQ(tracker->lastInputDate(), lastInput);
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_TRUE(log.entries().first().endsWith(
        QStringLiteral("Idle detection is off: no service of the session tells the idle time")));

    // Sleep still counts.
    const QDateTime asleep = Clock::now();
    Q_EMIT activity.willSleep();
    Clock::advanceForTesting(3600);
    Q_EMIT activity.didWake();
    EXPECT_EQ(tracker->timeoutDetectedAt(), asleep);
}

TEST_F(TimeTrackerTickTest, SleepCountsAsIdleFromTheMomentItBegan) {
    model->localPreferences().setIdleTimeSeconds(600);
    ATaskRecord* started = startAndUpdate(design);
    activity.idleSeconds = 2;
    const QDateTime asleep = Clock::now();
    Q_EMIT activity.willSleep();
    EXPECT_EQ(tracker->workspaceSleepDate(), asleep);
    Clock::advanceForTesting(3600);
    Q_EMIT activity.didWake();
    EXPECT_EQ(takeTrackerEvents(), (QList<TrackerEvent>{TrackerEvent::timeoutDetected, TrackerEvent::tick}));
    EXPECT_EQ(tracker->timeoutDetectedAt(), asleep);
    EXPECT_EQ(tracker->timeoutRecordID(), started->uniqueID());
    EXPECT_FALSE(tracker->workspaceSleepDate());

    // A short sleep stays under the threshold.
    tracker->clearTimeout();
    Q_EMIT activity.willSleep();
    Clock::advanceForTesting(300);
    Q_EMIT activity.didWake();
    EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::tick});
    EXPECT_FALSE(tracker->timeoutDetectedAt());

    // Without a timer, sleep is not noted and waking does not tick.
    tracker->stop(design, Clock::now());
    trackerEvents.clear();
    Q_EMIT activity.willSleep();
    EXPECT_FALSE(tracker->workspaceSleepDate());
    Clock::advanceForTesting(3600);
    Q_EMIT activity.didWake();
    EXPECT_TRUE(trackerEvents.isEmpty());
}

TEST_F(TimeTrackerTickTest, APendingTimeoutIsWithdrawnWhenItsTimerIsNoLongerTheFirst) {
    ATaskRecord* first = startAndUpdate(design);
    activity.idleSeconds = 400;
    tracker->tick();
    ASSERT_TRUE(tracker->timeoutDetectedAt());

    // Another timer that starts later leaves the first one first.
    Clock::advanceForTesting(60);
    TimedTask* later = timed(web, "Later");
    startAndUpdate(later);
    EXPECT_TRUE(tracker->timeoutDetectedAt());
    EXPECT_TRUE(trackerEvents.isEmpty());

    // Stopped elsewhere: the other timer is first now.
    first->setValue(QStringLiteral("timeEnd"), Clock::now());
    tracker->updateTimer();
    EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::timeoutCleared});
    EXPECT_FALSE(tracker->timeoutDetectedAt());
    EXPECT_TRUE(tracker->timeoutRecordID().isEmpty());

    // A timeout whose timer stops while it waits goes too.
    tracker->tick();
    ASSERT_TRUE(tracker->timeoutDetectedAt());
    tracker->stopAll(Clock::now());
    trackerEvents.clear();
    tracker->updateTimer();
    EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::timeoutCleared});
}

TEST_F(TimeTrackerTickTest, TheTimerOfACompletedTaskStopsOnTheNextPass) {
    ATaskRecord* started = startAndUpdate(design);
    ATaskRecord* other = startAndUpdate(timed(web, "Other"));
    Clock::advanceForTesting(600);
    design->setValue(QStringLiteral("completedDate"), Clock::now().addSecs(-300));
    tracker->updateTimer();
    EXPECT_EQ(started->timeEnd(), Clock::now());
    EXPECT_FALSE(other->timeEnd());
    ASSERT_EQ(trackerEvents.size(), 1);
    EXPECT_EQ(trackerEvents.first(), std::make_pair(TrackerEvent::stopped, started));
}

TEST_F(TimeTrackerTickTest, TheDockShowsADotWhileATimerRunsOnlyWhenItIsTheOnlyPlace) {
    const struct {
        int setting;
        QList<std::optional<QString>> labels;
    } cases[] = {
        {1, {QStringLiteral("●"), std::nullopt}},
        {0, {}},
        {2, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.setting);
        setDockSetting(row.setting);
        dock.labels.clear();
        startAndUpdate(design);
        tracker->stop(design, Clock::now());
        tracker->updateTimer();
        EXPECT_EQ(dock.labels, row.labels);
    }
}
