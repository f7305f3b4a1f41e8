#include "WidgetFixture.h"

#include "widget/Classes/SharedRecordQueries.h"
#include "widget/Classes/TimerActivityTimelineProvider.h"

#include "Plinth/DurationFormatter.h"

#include <QtCore/QJsonDocument>

namespace {

using ViewData = TimerActivityWidgetViewData;

class LiveTimerTest : public WidgetFixture {
protected:
    static SharedDataRecord recordWithProjects() {
        SharedDataRecord record;
        record.projects =
            CloudKitSharedProjects{{project("A", 0x00AA00, {{"t1", "Design"}, {"t2", "Review"}}),
                                    project("B", 0x0000BB, {{"t3", "Mail"}})}};
        return record;
    }
};

TEST_F(LiveTimerTest, runningTimerGivesSixtyOneMinutesOfTheSameSnapshot) {
    const QDateTime now = at(2026, 3, 11, 10, 0, 30);
    SharedDataRecord record = recordWithProjects();
    record.activeTimers = CloudKitSharedTimers{{timer("t3", at(2026, 3, 11, 9, 15), 0)}};
    const auto timeline =
        TimerActivityTimelineProvider::makeTimeline(record, ViewData::ColorScheme::dark, now);
    ASSERT_EQ(timeline.entries.size(), 61);
    EXPECT_EQ(timeline.policy.kind, ReloadPolicy::Kind::atEnd);
    EXPECT_EQ(timeline.entries.last().date(), at(2026, 3, 11, 11, 0, 30));
    for (const auto& entry : timeline.entries) {
        EXPECT_EQ(entry.data.timeStart, at(2026, 3, 11, 9, 15));
        EXPECT_EQ(entry.data.taskID, QStringLiteral("t3"));
    }
    EXPECT_EQ(timeline.entries[0].data.projectName, QStringLiteral("B"));
    EXPECT_EQ(timeline.entries[0].data.color, 0x0000BBu);
}

TEST_F(LiveTimerTest, withoutTimerShowsTheLastTrackedTaskAndItsRecentTasks) {
    const QDateTime now = at(2026, 3, 11, 10);
    SharedDataRecord record = recordWithProjects();
    record.lastTrackedTasks = {QStringLiteral("t2"), QStringLiteral("gone"), QStringLiteral("t3"),
                               QStringLiteral("t2")};
    const auto timeline =
        TimerActivityTimelineProvider::makeTimeline(record, ViewData::ColorScheme::automatic, now);
    ASSERT_EQ(timeline.entries.size(), 2);
    EXPECT_EQ(timeline.policy.kind, ReloadPolicy::Kind::after);
    EXPECT_EQ(timeline.policy.date, at(2026, 3, 11, 23, 59, 59));
    const ViewData& data = timeline.entries[0].data;
    EXPECT_FALSE(data.taskID);
    EXPECT_FALSE(data.timeStart);
    EXPECT_EQ(data.projectName, QStringLiteral("A"));
    EXPECT_EQ(data.taskName, QStringLiteral("Review"));
    EXPECT_EQ(data.color, 0x00AA00u);
    const QList<ViewData::Task> expected = {
        {"t2", "Review", "A", 0x00AA00}, {"t3", "Mail", "B", 0x0000BB}, {"t2", "Review", "A", 0x00AA00}};
    EXPECT_EQ(data.lastTasks, expected);

    const auto empty =
        TimerActivityTimelineProvider::makeTimeline(SharedDataRecord{}, ViewData::ColorScheme::light, now);
    EXPECT_EQ(empty.entries[0].data.projectName, QString());
    EXPECT_EQ(empty.entries[0].data.color, 0u);
    EXPECT_EQ(empty.entries[0].data.todayWorkingTime, 28800);
}

TEST_F(LiveTimerTest, workingTimesNeedExactlySevenWholeNumbers) {
    const QDateTime friday = at(2026, 3, 13, 10);
    const QDateTime saturday = at(2026, 3, 14, 10);
    struct Case {
        std::optional<QString> text;
        double friday;
    };
    const QList<Case> cases = {
        {QStringLiteral("0,28800,28800,28800,28800,21600,0"), 21600},
        {QStringLiteral("0,28800,28800,28800,28800,21600"), 28800},
        {QStringLiteral("0,28800,28800,28800,28800, 21600,0"), 28800},
        {QStringLiteral("0,28800,28800,28800,28800,21600x,0"), 28800},
        {QStringLiteral("0,28800,28800,28800,28800,nan,0"), 28800},
        {QStringLiteral("0,28800,28800,28800,28800,,21600,0"), 21600},
        {std::nullopt, 28800},
    };
    for (const Case& c : cases) {
        const auto list = TimerActivityTimelineProvider::weekdayWorkingTimes(c.text, friday);
        EXPECT_EQ(TimerActivityTimelineProvider::workingTime(friday, list), c.friday)
            << c.text.value_or("-").toStdString();
        EXPECT_EQ(TimerActivityTimelineProvider::workingTime(saturday, list), 0);
    }
}

TEST_F(LiveTimerTest, dayTotalAddsTheRunningStretchUpToTheSnapshotInWidgetMode) {
    setNow(at(2026, 3, 11, 15));
    ViewData data;
    data.date = at(2026, 3, 11, 10, 30);
    data.timeStart = at(2026, 3, 11, 10);
    data.todayTotal = 3600;
    EXPECT_EQ(data.dayTotal(), 5400);
    data.displayMode = ViewData::DisplayMode::liveActivity;
    EXPECT_EQ(data.dayTotal(), 3600 + 5 * 3600);
    data.displayMode = ViewData::DisplayMode::widget;
    data.timeStart = at(2026, 3, 11, 11);
    EXPECT_EQ(data.dayTotal(), 1800);
    data.timeStart.reset();
    EXPECT_EQ(data.dayTotal(), 3600);
    EXPECT_EQ(data.elapsedTimeText(), DurationFormatter().stringFrom(0, true));
    data.todayWorkingTime = 27000;
    EXPECT_EQ(data.workingHoursText(), QStringLiteral("7.5"));
    data.todayWorkingTime = 28800;
    EXPECT_EQ(data.workingHoursText(), QStringLiteral("8"));
}

TEST_F(LiveTimerTest, snapshotJsonRoundTripsAndRefusesMalformedCases) {
    ViewData data;
    data.date = at(2026, 3, 11, 10);
    data.taskID = QStringLiteral("t1");
    data.timeStart = at(2026, 3, 11, 9);
    data.projectName = QStringLiteral("A");
    data.recordDeepLink = QUrl(QStringLiteral("velt://show_timers"));
    data.lastTasks = {{"t1", "Design", "A", 0xABCDEF}};
    const QJsonObject json = data.toJson({}).toObject();
    EXPECT_EQ(json.value(QStringLiteral("displayMode")).toObject(), QJsonObject({{"widget", QJsonObject()}}));
    EXPECT_EQ(ViewData::fromJson(json, {}, nullptr), data);

    ViewData reordered = data;
    reordered.lastTasks.prepend({"t2", "Review", "A", 0});
    ViewData swapped = reordered;
    std::swap(swapped.lastTasks[0], swapped.lastTasks[1]);
    EXPECT_NE(reordered, swapped);

    struct Case {
        const char* key;
        QJsonValue value;
    };
    const QList<Case> bad = {
        {"displayMode", QJsonObject{{"widget", QJsonObject()}, {"liveActivity", QJsonObject()}}},
        {"displayMode", QJsonObject()},
        {"userColorScheme", QJsonObject{{"sepia", QJsonObject()}}},
    };
    for (const Case& c : bad) {
        QJsonObject broken = json;
        broken.insert(QLatin1String(c.key), c.value);
        QString error;
        EXPECT_FALSE(ViewData::fromJson(broken, {}, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("Invalid number of keys found, expected one."))) << c.key;
    }
    QJsonObject withoutOptionals = json;
    withoutOptionals.insert(QStringLiteral("taskID"), QJsonValue::Null);
    withoutOptionals.remove(QStringLiteral("timeStart"));
    const auto decoded = ViewData::fromJson(withoutOptionals, {}, nullptr);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->taskID);
    EXPECT_FALSE(decoded->timeStart);
    QJsonObject nanTotal = json;
    nanTotal.insert(QStringLiteral("todayTotal"), QStringLiteral("NaN"));
    EXPECT_FALSE(ViewData::fromJson(nanTotal, {}, nullptr));
}

TEST_F(LiveTimerTest, recordThatDoesNotDecodeAsAWholeIsRefused) {
    SharedDataRecord record = recordWithProjects();
    record.activeTimers = CloudKitSharedTimers{{timer("t1", at(2026, 3, 11, 9), 0)}};
    record.lastTrackedTasks = {QStringLiteral("t1")};
    QVariantMap fields;
    const auto parts = record.cloudKitFields();
    for (auto it = parts.begin(); it != parts.end(); ++it)
        fields.insert(it.key(), it.value());
    const auto whole = SharedRecordQueries::decodeWhole(fields);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->activeTimers->timers.size(), 1);

    const QList<std::pair<QString, QByteArray>> damages = {
        {QStringLiteral("timers"), parts.value(QStringLiteral("timers")).left(20)},
        {QStringLiteral("projects"), QByteArray("{\"projects\": 7}")},
        {QStringLiteral("lastTrackedTasks"), QByteArray("[\"t1\", 3]")},
        {QStringLiteral("sharedWidgetData"), QByteArray("nul")},
    };
    for (const auto& [key, bytes] : damages) {
        QVariantMap damaged = fields;
        damaged.insert(key, bytes);
        EXPECT_FALSE(SharedRecordQueries::decodeWhole(damaged)) << key.toStdString();
    }
}

} // namespace
