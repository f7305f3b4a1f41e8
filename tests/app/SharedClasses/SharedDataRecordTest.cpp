#include "app/SharedClasses/SharedDataRecord.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QByteArray kTimers = R"({"timers": [{"uniqueID": "R1", "taskID": "T1", "startDate": 0, "note": "",
    "color": 16777215, "isTimed": true}]})";
const QByteArray kWorkingTimes =
    R"({"dateStamp": 0, "today": 3600, "thisWeek": 7200, "thisMonth": 9000, "userWorkingTimes": "0,8,8,8,8,8,0"})";
const QByteArray kProjects = R"({"projects": [{"uniqueID": "P1", "name": "Web", "color": 255, "tasks":
    [{"uniqueID": "T1", "name": "Design", "color": 255, "isTimed": true, "isRecent": false}]}]})";
const QByteArray kWidget = R"({"dayStartDate": 100, "dayEndDate": 200,
    "thisWeekWorkingTimes": [43200, {"worked": 60, "expected": -30}], "thisMonthWorkingTimes": []})";

QVariantMap fields(const QMap<QString, QByteArray>& bytes) {
    QVariantMap values;
    for (auto it = bytes.begin(); it != bytes.end(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

SharedDataRecord full() {
    return SharedDataRecord::fromFields(fields({{QStringLiteral("pendingTimers"), kTimers},
                                                {QStringLiteral("timers"), kTimers},
                                                {QStringLiteral("workingTimes"), kWorkingTimes},
                                                {QStringLiteral("projects"), kProjects},
                                                {QStringLiteral("sharedWidgetData"), kWidget},
                                                {QStringLiteral("lastTrackedTasks"), R"(["T2","T1"])"}}));
}

// Seconds since 2001-01-01 UTC.
QDateTime reference(double seconds) {
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(seconds * 1000));
}

} // namespace

TEST(SharedDataRecordTest, TheEmptyRecordIsFiveEmptyFieldsAndAnEmptyListAndReadsBackEmpty) {
    const QMap<QString, QByteArray> fieldBytes = SharedDataRecord().cloudKitFields();
    EXPECT_EQ(fieldBytes, (QMap<QString, QByteArray>{{QStringLiteral("pendingTimers"), {}},
                                                     {QStringLiteral("timers"), {}},
                                                     {QStringLiteral("workingTimes"), {}},
                                                     {QStringLiteral("projects"), {}},
                                                     {QStringLiteral("sharedWidgetData"), {}},
                                                     {QStringLiteral("lastTrackedTasks"), "[]"}}));
    const SharedDataRecord read = SharedDataRecord::fromFields(fields(fieldBytes));
    EXPECT_FALSE(read.pendingSyncTimers || read.activeTimers || read.workingTimes || read.projects ||
                 read.widgetData);
    EXPECT_TRUE(read.lastTrackedTasks.isEmpty());
}

TEST(SharedDataRecordTest, EveryPartTravelsThroughItsFieldAndBack) {
    const SharedDataRecord record = full();
    ASSERT_TRUE(record.activeTimers && record.workingTimes && record.projects && record.widgetData);
    EXPECT_EQ(record.activeTimers->timers.first().startDate, reference(0)) << "dates count from 2001";
    EXPECT_EQ(record.activeTimers->timers.first().color, 0xFFFFFFu);
    EXPECT_EQ(record.workingTimes->userWorkingTimes, QStringLiteral("0,8,8,8,8,8,0"));
    EXPECT_EQ(record.projects->projects.first().tasks.first().name, QStringLiteral("Design"));
    EXPECT_FALSE(record.projects->projects.first().categoryName);
    EXPECT_EQ(record.widgetData->thisWeekWorkingTimes.value(reference(43200)).expected, -30.0);
    EXPECT_EQ(record.lastTrackedTasks, (QStringList{QStringLiteral("T2"), QStringLiteral("T1")}));

    const SharedDataRecord copy = SharedDataRecord::fromFields(fields(record.cloudKitFields()));
    EXPECT_EQ(copy.cloudKitFields(), record.cloudKitFields());
    EXPECT_TRUE(copy == record);
    EXPECT_EQ(*copy.pendingSyncTimers, *record.pendingSyncTimers);
}

TEST(SharedDataRecordTest, AFieldThatDoesNotDecodeLeavesOnlyItsOwnPartAbsent) {
    const struct {
        const char* sentence;
        const char* key;
        QVariant data;
        std::function<bool(const SharedDataRecord&)> present;
    } cases[] = {
        {"a week map of odd length", "sharedWidgetData",
         QByteArray(R"({"dayStartDate": 0, "thisWeekWorkingTimes": [0], "thisMonthWorkingTimes": []})"),
         [](const SharedDataRecord& r) { return r.widgetData.has_value(); }},
        {"a timer without a note", "timers",
         QByteArray(
             R"({"timers": [{"uniqueID": "R1", "taskID": "", "startDate": 0, "color": 0, "isTimed": true}]})"),
         [](const SharedDataRecord& r) { return r.activeTimers.has_value(); }},
        {"a colour of -1", "projects",
         QByteArray(R"({"projects": [{"uniqueID": "P", "name": "", "color": -1, "tasks": []}]})"),
         [](const SharedDataRecord& r) { return r.projects.has_value(); }},
        {"a colour of 1.5", "projects",
         QByteArray(R"({"projects": [{"uniqueID": "P", "name": "", "color": 1.5, "tasks": []}]})"),
         [](const SharedDataRecord& r) { return r.projects.has_value(); }},
        {"a sum given as text", "workingTimes",
         QByteArray(
             R"({"dateStamp": 0, "today": "1", "thisWeek": 0, "thisMonth": 0, "userWorkingTimes": ""})"),
         [](const SharedDataRecord& r) { return r.workingTimes.has_value(); }},
        {"a field stored as text", "timers", QString::fromUtf8(kTimers),
         [](const SharedDataRecord& r) { return r.activeTimers.has_value(); }},
        {"recent tasks that are no texts", "lastTrackedTasks", QByteArray("[1]"),
         [](const SharedDataRecord& r) { return !r.lastTrackedTasks.isEmpty(); }},
    };
    for (const auto& c : cases) {
        SharedDataRecord record = full();
        record.setField(QLatin1String(c.key), c.data);
        EXPECT_FALSE(c.present(record)) << c.sentence;
        EXPECT_TRUE(record.pendingSyncTimers) << c.sentence << ": the other parts stay";
    }
    SharedDataRecord record = full();
    record.setField(QStringLiteral("Timers"), QByteArray());
    record.setField(QStringLiteral("extra"), QByteArray());
    EXPECT_TRUE(record.activeTimers) << "fields of other names change nothing";

    const SharedDataRecord openEnd = SharedDataRecord::fromFields(fields(
        {{QStringLiteral("timers"),
          R"({"timers": [{"uniqueID": "R1", "taskID": "", "startDate": 0, "endDate": null, "note": "", "color": 0,
              "isTimed": false}]})"}}));
    ASSERT_TRUE(openEnd.activeTimers);
    EXPECT_FALSE(openEnd.activeTimers->timers.first().endDate) << "a null end is a running timer";
}

TEST(SharedDataRecordTest, RecordsAreEqualWhenWhatTheWidgetShowsDiffersByLessThanAMinute) {
    const SharedDataRecord base = full();
    const struct {
        const char* sentence;
        std::function<void(SharedDataRecord&)> change;
        bool equal;
    } cases[] = {
        {"a timer started 59.9 s later",
         [](SharedDataRecord& r) { r.activeTimers->timers[0].startDate = reference(59.9); }, true},
        {"a timer started 60 s later",
         [](SharedDataRecord& r) { r.activeTimers->timers[0].startDate = reference(60); }, false},
        {"the timer stopped",
         [](SharedDataRecord& r) { r.activeTimers->timers[0].endDate = reference(3600); }, false},
        {"today 59 s more", [](SharedDataRecord& r) { r.workingTimes->today += 59; }, true},
        {"today a minute more", [](SharedDataRecord& r) { r.workingTimes->today += 60; }, false},
        {"today not a number", [](SharedDataRecord& r) { r.workingTimes->today = std::nan(""); }, false},
        {"another stamp", [](SharedDataRecord& r) { r.workingTimes->dateStamp = reference(99999); }, true},
        {"other working times",
         [](SharedDataRecord& r) { r.workingTimes->userWorkingTimes = QStringLiteral("8"); }, false},
        {"the day ends an hour later",
         [](SharedDataRecord& r) { r.widgetData->dayEndDate = reference(3800); }, false},
        {"other per-day figures", [](SharedDataRecord& r) { r.widgetData->thisMonthWorkingTimes.clear(); },
         true},
        {"other projects, recent tasks and pending timers",
         [](SharedDataRecord& r) {
             r.projects.reset();
             r.lastTrackedTasks.clear();
             r.pendingSyncTimers.reset();
         },
         true},
        {"no working times", [](SharedDataRecord& r) { r.workingTimes.reset(); }, false},
    };
    for (const auto& c : cases) {
        SharedDataRecord changed = base;
        c.change(changed);
        EXPECT_EQ(changed == base, c.equal) << c.sentence;
    }
}

TEST(SharedDataRecordTest, ANumberThatIsNotFiniteIsWrittenAsZeroBytes) {
    SharedDataRecord record = full();
    record.workingTimes->thisWeek = std::numeric_limits<double>::infinity();
    const QMap<QString, QByteArray> written = record.cloudKitFields();
    EXPECT_TRUE(written.value(QStringLiteral("workingTimes")).isEmpty());
    EXPECT_FALSE(written.value(QStringLiteral("timers")).isEmpty());
}

TEST(SharedDataRecordTest, TheKeptProjectsEncodingFollowsEveryChangeOfAProjectOrTask) {
    using Projects = CloudKitSharedProjects;
    // Encoded afresh without an encoding.
    const auto json = [](const SharedDataRecord& record, SharedProjectsEncoding* encoding = nullptr) {
        return record.cloudKitFields(encoding).value(QStringLiteral("projects")).toStdString();
    };
    const SharedDataRecord base = full();
    const std::string baseJson = json(base);
    struct Case {
        const char* sentence;
        std::function<void(Projects&)> change;
    };
    const Case cases[] = {
        {"a project's identifier", [](Projects& p) { p.projects[0].uniqueID = QStringLiteral("P2"); }},
        {"a project's name", [](Projects& p) { p.projects[0].name = QStringLiteral("Web shop"); }},
        {"a project's colour", [](Projects& p) { p.projects[0].color = 0xFF0000; }},
        {"a project's category", [](Projects& p) { p.projects[0].categoryName = QStringLiteral("Clients"); }},
        {"a project more", [](Projects& p) { p.projects.append(p.projects[0]); }},
        {"a task's identifier", [](Projects& p) { p.projects[0].tasks[0].uniqueID = QStringLiteral("T9"); }},
        {"a task's name", [](Projects& p) { p.projects[0].tasks[0].name = QStringLiteral("Design: logo"); }},
        {"a task's colour", [](Projects& p) { p.projects[0].tasks[0].color = 0x00FF00; }},
        {"a task that is no longer timed", [](Projects& p) { p.projects[0].tasks[0].isTimed = false; }},
        {"a task that became recent", [](Projects& p) { p.projects[0].tasks[0].isRecent = true; }},
        {"a task fewer", [](Projects& p) { p.projects[0].tasks.clear(); }},
    };
    SharedProjectsEncoding encoding;
    EXPECT_EQ(json(base, &encoding), baseJson);
    for (const Case& c : cases) {
        SharedDataRecord changed = base;
        c.change(*changed.projects);
        const std::string fresh = json(changed);
        ASSERT_NE(fresh, baseJson) << c.sentence;
        EXPECT_EQ(json(changed, &encoding), fresh) << c.sentence;
        EXPECT_EQ(json(base, &encoding), baseJson) << "back from " << c.sentence;
    }
    SharedDataRecord without = base;
    without.projects.reset();
    EXPECT_EQ(json(without, &encoding), "");
    EXPECT_EQ(json(base, &encoding), baseJson);
}

TEST(SharedDataRecordTest, TheProjectsAreWrittenAsQtsCompactJSONWritesThem) {
    using Projects = CloudKitSharedProjects;
    const QString texts[] = {
        QString(),
        QStringLiteral("Web"),
        QStringLiteral("quote \" backslash \\ slash / tab \t"),
        QString::fromUtf8("\b\f\n\r \x01\x1f \x7f"),
        QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\xA8 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF"),
        // Unpaired surrogates: a high one at the end, a low one alone, a high one before a letter.
        QString(QChar(0xD83D)),
        QString(QChar(0xDE00)) + u'a',
        QString(QChar(0xD83D)) + u'b',
    };
    Projects projects;
    for (const QString& text : texts) {
        Projects::Project project{text, text, {}, 0xFFFFFFFFu, text};
        project.tasks.append({text, text, 0, true, false});
        project.tasks.append({QStringLiteral("T"), text, 255, false, true});
        projects.projects.append(project);
    }
    projects.projects.append(
        {QStringLiteral("P"), QStringLiteral("No category or tasks"), {}, 7, std::nullopt});
    for (const Projects& written : {Projects{}, projects}) {
        const QByteArray qt = JSONHelper::encode(std::optional<Projects>(written)).value_or("none");
        EXPECT_EQ(written.compactJson().toStdString(), qt.toStdString());
    }
}
