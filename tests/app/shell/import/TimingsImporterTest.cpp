#include "ImportFixture.h"

#include "app/Classes/import/TimingsImporter.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/ProjectCategory.h"

#include "Plinth/Clock.h"
#include "Plinth/Crypto.h"
#include "Plinth/Localization.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

namespace {

QJsonObject item(const char* uid, const char* entity, const QJsonObject& a, const QJsonObject& r = {}) {
    QJsonObject made{{"uid", uid}, {"entity", entity}, {"a", a}};
    if (!r.isEmpty())
        made.insert(QStringLiteral("r"), r);
    return made;
}

// The log as the program writes it: an array that is never closed.
QByteArray openLog(const QJsonArray& items) {
    QByteArray closed = QJsonDocument(QJsonArray{QJsonObject{{"i", items}}}).toJson();
    return closed.first(closed.lastIndexOf(']'));
}

// 2024-02-29 09:00 UTC in seconds since 2001.
constexpr double kStart = 730890000.0;

// Root rate 50; the client Acme (rate 80) and the client Odd (a rate that does not parse);
// the projects Site (Acme, listing the sub-project Design), Lost (a client nobody has, an
// eight-digit colour), Cheap (a rate that does not parse) and Old (Acme, archived); the
// sub-projects Design, Budget (rate 100, budget 1000), Plain (in Cheap), Items (only fixed
// recordings) and Archive (in Old, with recordings of both kinds); recordings that cannot
// be placed, have no start or end before they start.
QJsonArray sample() {
    return QJsonArray{
        item("root", "Root", {{"rate", "50"}}),
        item("c-1", "Client", {{"name", "Acme"}, {"rate", "80"}}),
        item("c-2", "Client", {{"name", "Odd"}, {"rate", "eighty"}}),
        item("p-1", "Project", {{"name", "Site"}, {"color", "336699"}},
             {{"client", "c-1"}, {"subProjects", QJsonArray{"s-1"}}}),
        item("p-2", "Project", {{"name", "Lost"}, {"color", "112233FF"}}, {{"client", "c-9"}}),
        item("p-3", "Project", {{"name", "Cheap"}, {"rate", "n/a"}}),
        item("p-4", "Project", {{"name", "Old"}, {"archived", 1}}, {{"client", "c-1"}}),
        item("s-1", "SubProject", {{"name", "Design"}}),
        item("s-2", "SubProject", {{"name", "Budget"}, {"rate", "100"}, {"budget", "1000"}},
             {{"project", "p-1"}}),
        item("s-3", "SubProject", {{"name", "Plain"}, {"budget", "1000"}}, {{"project", "p-3"}}),
        item("s-4", "SubProject", {{"name", "Items"}}, {{"project", "p-1"}}),
        item("s-5", "SubProject", {{"name", "Archive"}}, {{"project", "p-4"}}),
        item("t-1", "TimedRecording", {{"startDate", kStart}, {"endDate", kStart + 5400}, {"notes", "first"}},
             {{"subProject", "s-1"}}),
        item("t-2", "TimedRecording", {{"startDate", kStart}, {"endDate", kStart + 60}},
             {{"subProject", "s-9"}}),
        item("t-3", "TimedRecording", {{"startDate", kStart}, {"endDate", kStart - 60}},
             {{"subProject", "s-1"}}),
        item("t-4", "TimedRecording", {{"startDate", kStart}, {"endDate", kStart + 60}},
             {{"subProject", "s-5"}}),
        item("t-5", "TimedRecording", {{"endDate", kStart + 60}}, {{"subProject", "s-1"}}),
        item("f-1", "FixedRecording",
             {{"name", "Logo"}, {"cost", "300.5"}, {"startDate", kStart}, {"notes", "paid"}},
             {{"subProject", "s-4"}}),
        item("f-2", "FixedRecording", {{"name", ""}, {"cost", "12"}}, {{"subProject", "s-4"}}),
        item("f-3", "FixedRecording", {{"name", "Box"}, {"cost", "7"}, {"startDate", kStart}},
             {{"subProject", "s-5"}}),
        item("x-1", "Unknown", {{"name", "ignored"}}),
        QJsonObject{{"uid", "bad"}, {"entity", "Client"}, {"a", "not an object"}},
    };
}

} // namespace

class TimingsImporterTest : public ImportFixture {
protected:
    // A backup package holding the log.
    QString package(const QByteArray& log, const char* name = "Timings.timingsbackup") {
        const QString folder = home.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        EXPECT_TRUE(TestSupport::writeFile(TimingsImporter::logPath(folder), log));
        return folder;
    }
    std::optional<ImportError> run(const QString& url, bool replace) {
        auto running = std::make_shared<TimingsImporter>(url, model(), world->syncController());
        if (std::optional<ImportError> refused = running->prepareImportData())
            return refused;
        running->startImport(replace);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return running->isFinished(); }, 20000));
        return running->importError();
    }
    template <class T> T* object(const QString& id) {
        return dynamic_cast<T*>(fetch(view(), T::entityName(), id));
    }
    int objects() { return count(view(), AData::entityName()) + count(view(), ATaskRecord::entityName()); }
};

TEST_F(TimingsImporterTest, turnsClientsProjectsAndRecordingsIntoTheProgramsObjectsAndMatchesThemAgain) {
    const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());
    Clock::setNowForTesting(now);
    const QString log = package(openLog(sample()));
    const QByteArray before = digest(TimingsImporter::logPath(log));
    ASSERT_EQ(run(log, false), std::nullopt);
    EXPECT_EQ(announcedReport(),
              localized(QStringLiteral("ImportFromTimings")) + u'\n' +
                  localized(QStringLiteral("ImportSuccess")).arg(5) + u'\n' +
                  localized(QStringLiteral("ImportLeftOut")) + u'\n' +
                  localized(QStringLiteral("TimingsImportLeftOutWithoutTimes"))
                      .arg(QStringLiteral("2"), QStringLiteral("Design 2024-02-29 10:00, Design")))
        << "a recording is named by its sub-project and start";
    const QString group = localized(QStringLiteral("FixedRateTaskConvertGroupName"));

    auto* acme = object<ProjectCategory>(QStringLiteral("c-1"));
    ASSERT_TRUE(acme);
    const struct {
        const char* id;
        ProjectCategory* category;
        std::optional<double> defaultHourlyRate;
        std::optional<qint64> color;
        bool completed;
    } projects[] = {
        {"p-1", acme, 80.0, 0x336699, false},
        {"p-2", nullptr, 50.0, 0x112233, false},
        {"p-3", nullptr, std::nullopt, std::nullopt, false},
        {"p-4", acme, 80.0, acme->intValue(QStringLiteral("color")), true},
    };
    for (const auto& c : projects) {
        auto* project = object<Project>(QString::fromLatin1(c.id));
        ASSERT_TRUE(project) << c.id;
        EXPECT_EQ(project->relatedCategory(), c.category) << c.id;
        EXPECT_EQ(project->optionalValue<double>(QStringLiteral("defaultHourlyRate")), c.defaultHourlyRate)
            << c.id;
        if (c.color) {
            EXPECT_EQ(project->intValue(QStringLiteral("color")), *c.color) << c.id;
        }
        EXPECT_EQ(project->isCompleted(), c.completed) << c.id;
    }
    EXPECT_FALSE(acme->isCompleted()) << "one of its projects is open";

    const struct {
        const char* id;
        const char* project;
        double hourlyRate;
        double plannedDuration;
        bool completed;
    } tasks[] = {
        {"s-1", "p-1", 80.0, 0, false},
        {"s-2", "p-1", 100.0, 36000, false},
        {"s-3", "p-3", 50.0, 72000, false},
        {"s-5", "p-4", 80.0, 0, true},
    };
    for (const auto& c : tasks) {
        auto* task = object<TimedTask>(QString::fromLatin1(c.id));
        ASSERT_TRUE(task) << c.id;
        EXPECT_EQ(task->relatedProject(), object<Project>(QString::fromLatin1(c.project))) << c.id;
        EXPECT_EQ(task->doubleValue(QStringLiteral("hourlyRate")), c.hourlyRate) << c.id;
        EXPECT_EQ(task->plannedDuration(), c.plannedDuration) << c.id;
        EXPECT_EQ(task->isCompleted(), c.completed) << c.id;
    }
    EXPECT_FALSE(object<ATask>(QStringLiteral("s-4")))
        << "a sub-project of items alone gives way to its group";

    auto* items = object<FixedRateTask>(QStringLiteral("s-4_fxd"));
    ASSERT_TRUE(items);
    EXPECT_EQ(items->name(), group);
    EXPECT_EQ(items->relatedProject(), object<Project>(QStringLiteral("p-1")));
    const struct {
        const char* uid;
        const char* subProject;
        QString name;
        double fixedRate;
        QDateTime due;
        bool completed;
    } fixed[] = {
        {"f-1", "s-4", QStringLiteral("Logo"), 300.5,
         QDateTime(QDate(2024, 2, 29), QTime(9, 0), QTimeZone::utc()), false},
        {"f-2", "s-4", group, 12, now, false},
        {"f-3", "s-5", QStringLiteral("Box"), 7, QDateTime(QDate(2024, 2, 29), QTime(9, 0), QTimeZone::utc()),
         true},
    };
    for (const auto& c : fixed) {
        auto* item =
            object<FixedRateSubTask>(Crypto::sha256(QLatin1String(c.subProject) + QLatin1String(c.uid)));
        ASSERT_TRUE(item) << c.uid;
        EXPECT_EQ(item->name(), c.name) << c.uid;
        EXPECT_EQ(item->doubleValue(QStringLiteral("fixedRate")), c.fixedRate) << c.uid;
        EXPECT_EQ(item->dateValue(QStringLiteral("dueDate")), c.due) << c.uid;
        EXPECT_EQ(item->isCompleted(), c.completed) << c.uid;
        auto* record = object<ATaskRecord>(QString::fromLatin1(c.uid));
        ASSERT_TRUE(record) << c.uid;
        EXPECT_EQ(record->relatedTask(), item) << c.uid;
        EXPECT_EQ(record->dateValue(QStringLiteral("timeStart")), c.due) << c.uid;
    }
    EXPECT_TRUE(object<FixedRateTask>(QStringLiteral("s-5_fxd"))->isCompleted());
    EXPECT_EQ(object<ATaskRecord>(QStringLiteral("t-4"))->relatedTask(), object<ATask>(QStringLiteral("s-5")))
        << "a sub-project with time entries keeps its task beside the group";

    auto* first = object<ATaskRecord>(QStringLiteral("t-1"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->relatedTask(), object<ATask>(QStringLiteral("s-1")));
    EXPECT_EQ(first->dateValue(QStringLiteral("timeEnd")),
              QDateTime(QDate(2024, 2, 29), QTime(10, 30), QTimeZone::utc()));
    EXPECT_EQ(first->stringValue(QStringLiteral("note")), QStringLiteral("first"));
    EXPECT_FALSE(object<ATaskRecord>(QStringLiteral("t-2"))) << "its sub-project is unknown";
    EXPECT_FALSE(object<ATaskRecord>(QStringLiteral("t-3"))) << "it ends before it starts";
    EXPECT_FALSE(object<ATaskRecord>(QStringLiteral("t-5"))) << "it has no start";
    EXPECT_TRUE(model().runningRecords(TaskType::all).isEmpty());

    // The same log again: every object is found by its identifier, none is made twice.
    const int made = objects();
    const QStringList names = projectNames();
    ASSERT_EQ(run(log, false), std::nullopt);
    EXPECT_EQ(objects(), made);
    EXPECT_EQ(projectNames(), names);
    EXPECT_FALSE(object<ATask>(QStringLiteral("s-4")));
    EXPECT_EQ(digest(TimingsImporter::logPath(log)), before);
    Clock::setNowForTesting(QDateTime());
}

TEST_F(TimingsImporterTest, aBudgetThatComesToNoFiniteDurationLeavesThePlannedTimeUnset) {
    const struct {
        const char* sentence;
        const char* rate;
        const char* budget;
        const char* package;
    } cases[] = {
        {"a budget larger than any duration", "100", "1e308", "Large.timingsbackup"},
        {"a rate too small for its budget", "1e-306", "1000", "Small.timingsbackup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const QJsonArray items{
            item("p-1", "Project", {{"name", "Site"}}),
            item("s-1", "SubProject", {{"name", "Design"}, {"rate", c.rate}, {"budget", c.budget}},
                 {{"project", "p-1"}}),
        };
        const QString log = package(openLog(items), c.package);
        ASSERT_EQ(run(log, true), std::nullopt);
        auto* task = object<TimedTask>(QStringLiteral("s-1"));
        ASSERT_TRUE(task);
        EXPECT_EQ(task->plannedDuration(), 0);
    }
}

TEST_F(TimingsImporterTest, readsThePackageOrItsLogAndRefusesALogItCannotRead) {
    makeTask(QStringLiteral("Kept"), QStringLiteral("Work"));
    save();
    const QByteArray log = openLog(sample());
    const QString folder = package(log);
    QByteArray latin(log);
    latin.replace("Acme", "Acm\xE9");
    const struct {
        const char* sentence;
        QString url;
        QString reason;
    } refused[] = {
        {"no log in the package", home.filePath(QStringLiteral("empty.timingsbackup")),
         QStringLiteral("Log.json")},
        {"truncated", package(log.first(log.size() / 2), "cut.timingsbackup"), QStringLiteral("line ")},
        {"not JSON", package("Client;Project\n", "csv.timingsbackup"), QStringLiteral("line 1")},
        {"not UTF-8", package(latin, "latin.timingsbackup"), QStringLiteral("UTF-8")},
    };
    QDir().mkpath(home.filePath(QStringLiteral("empty.timingsbackup")));
    for (const auto& c : refused) {
        const std::optional<ImportError> error = run(c.url, true);
        ASSERT_TRUE(error) << c.sentence;
        EXPECT_TRUE(error->detailedError.contains(c.reason))
            << c.sentence << ": " << error->detailedError.toStdString();
        EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Kept")}) << c.sentence;
    }

    // The log chosen inside the package, closed or not, imports as the package does.
    for (const QByteArray& text : {log, log + "]"}) {
        ASSERT_EQ(run(package(text, "again.timingsbackup") +
                          QStringLiteral("/com.mediaatelier.timings2.sync/0/BackupLogs/Log.json"),
                      true),
                  std::nullopt);
        EXPECT_EQ(projectNames(), (QStringList{"Cheap", "Lost", "Old", "Site"}));
    }
    // A log without items, or with items of the wrong type, imports nothing, and replacing
    // still empties the store.
    for (const QByteArray& text :
         {QByteArray("[{\"x\": 1}"), QByteArray("[{\"i\": {\"uid\": \"p\"}}"), QByteArray("[")}) {
        ASSERT_EQ(run(package(text, "none.timingsbackup"), true), std::nullopt) << text.constData();
        EXPECT_EQ(projectNames(), QStringList()) << text.constData();
    }
}

TEST_F(TimingsImporterTest, cancellingEndsAtOnceAndStoresNothing) {
    QJsonArray items{item("p-1", "Project", {{"name", "Site"}}),
                     item("s-1", "SubProject", {{"name", "S"}}, {{"project", "p-1"}})};
    for (int i = 0; i < 3000; ++i)
        items.append(item(QByteArray::number(i).constData(), "TimedRecording",
                          {{"startDate", kStart}, {"endDate", kStart + 60}}, {{"subProject", "s-1"}}));
    const QString log = package(openLog(items));
    makeTask(QStringLiteral("Kept"), QStringLiteral("Work"));
    save();
    expectACancelEndsAtOnceAndStoresNothing(
        std::make_shared<TimingsImporter>(log, model(), world->syncController()));
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Kept")});
}
