#include "IntentsFixture.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/scripting/objects/ScriptingCommands.h"
#include "app/Classes/scripting/objects/ScriptingObjects.h"
#include "app/Classes/scripting/objects/ScriptingPath.h"
#include "app/Classes/scripting/objects/ScriptingService.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "Plinth/Clock.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

// The scripting tree of the intents fixture's world, called from a second connection.
class ScriptingObjectsTest : public IntentsFixture {
protected:
    void SetUp() override {
        IntentsFixture::SetUp();
        scripting = std::make_unique<ScriptingService>(QDBusConnection::sessionBus());
        ASSERT_TRUE(scripting->registerObject());
        scripting->setWorld(world.get());
    }
    void TearDown() override {
        scripting.reset();
        IntentsFixture::TearDown();
    }

    static QString pathOf(const QString& relative) { return ScriptingObjects::rootPath() + relative; }
    QString taskPath(ATask* task) const {
        return pathOf(u"/projects/"_s + ScriptingPath::escape(website->uniqueID()) + u"/tasks/"_s +
                      ScriptingPath::escape(task->uniqueID()));
    }

    QDBusMessage busCall(const QString& path, const QString& interface, const QString& method,
                         const QList<QVariant>& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = client().asyncCall(message, 20000);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return pending.isFinished(); }, 20000));
        return pending.reply();
    }
    QVariant get(const QString& path, ScriptClass kind, const QString& key) {
        const QDBusMessage reply = busCall(path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                           {ScriptingObjects::interfaceName(kind), key});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // The error's name, empty when the call succeeded.
    QString set(const QString& path, ScriptClass kind, const QString& key, const QVariant& value) {
        const QDBusMessage reply =
            busCall(path, u"org.freedesktop.DBus.Properties"_s, u"Set"_s,
                    {ScriptingObjects::interfaceName(kind), key, QVariant::fromValue(QDBusVariant(value))});
        return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorName();
    }
    QDBusMessage container(const QString& path, const QString& method, const QList<QVariant>& arguments) {
        return busCall(path, ScriptingObjects::containerInterface(), method, arguments);
    }
    QStringList elements(const QString& path, const QString& key) {
        const QDBusMessage reply = container(path, u"Elements"_s, {key});
        const QVariant answer = reply.arguments().value(0);
        const QList<QDBusObjectPath> list =
            answer.userType() == qMetaTypeId<QDBusArgument>()
                ? qdbus_cast<QList<QDBusObjectPath>>(answer.value<QDBusArgument>())
                : answer.value<QList<QDBusObjectPath>>();
        QStringList paths;
        for (const QDBusObjectPath& element : list)
            paths.append(element.path());
        return paths;
    }

    std::unique_ptr<ScriptingService> scripting;
};

TEST(ScriptingPathTest, identifiersRoundTripAndBrokenEscapesAreRefused) {
    for (const QString& identifier :
         {u"4F2A-99.x"_s, u"_"_s, u"Ärger über Öl"_s, u"plain"_s, u"a/b c"_s, QString()}) {
        const QString escaped = ScriptingPath::escape(identifier);
        EXPECT_TRUE(std::all_of(escaped.begin(), escaped.end(), [](QChar c) {
            return (c.isLetterOrNumber() && c.unicode() < 128) || c == u'_';
        })) << qPrintable(escaped);
        EXPECT_EQ(ScriptingPath::unescape(escaped), identifier);
    }
    EXPECT_EQ(ScriptingPath::escape(u"a-b"_s), u"a_2Db"_s);
    // Truncated, lower-case, not hex, a needless escape of a letter, bytes that are not UTF-8.
    for (const QString& broken : {u"a_2"_s, u"a_2d"_s, u"_ZZ"_s, u"_41"_s, u"_FF"_s, u"a-b"_s, u"_+1"_s})
        EXPECT_FALSE(ScriptingPath::unescape(broken)) << qPrintable(broken);
}

TEST_F(ScriptingObjectsTest, propertiesAreReadAndWrittenThroughPerClass) {
    const QString project = pathOf(u"/projects/"_s + ScriptingPath::escape(website->uniqueID()));
    EXPECT_EQ(get(project, ScriptClass::project, u"name"_s).toString(), u"Website"_s);
    EXPECT_EQ(get(project, ScriptClass::project, u"categoryID"_s).toString(), clients->uniqueID());
    EXPECT_EQ(get(taskPath(design), ScriptClass::task, u"taskType"_s).toString(), u"timed"_s);
    EXPECT_EQ(get(taskPath(trips), ScriptClass::task, u"taskType"_s).toString(), u"mileage"_s);
    EXPECT_EQ(get(taskPath(expenses), ScriptClass::task, u"taskType"_s).toString(), u"fixed"_s);
    EXPECT_EQ(get(taskPath(design), ScriptClass::task, u"relatedCategoryID"_s).toString(),
              clients->uniqueID());
    EXPECT_EQ(get(taskPath(design), ScriptClass::task, u"relatedTaskID"_s).toString(), QString());

    EXPECT_EQ(set(taskPath(design), ScriptClass::task, u"timedRoundingMinutes"_s, 15), QString());
    EXPECT_EQ(design->value(u"roundingMinutes"_s).toInt(), 15);
    EXPECT_EQ(get(taskPath(design), ScriptClass::task, u"mileageKilometerRate"_s).toDouble(), 0.0);

    // An identifier that names no category takes the project out of its category.
    EXPECT_EQ(set(project, ScriptClass::project, u"categoryID"_s, u"nothing"_s), QString());
    EXPECT_EQ(website->relatedCategory(), nullptr);
    EXPECT_EQ(set(project, ScriptClass::project, u"categoryID"_s, clients->uniqueID()), QString());
    EXPECT_EQ(website->relatedCategory(), clients);
    // An archived project is reopened, not edited.
    EXPECT_EQ(set(project, ScriptClass::project, u"completed"_s, true), QString());
    EXPECT_EQ(website->value(u"completedDate"_s).toDateTime(), Clock::now());
    EXPECT_FALSE(set(project, ScriptClass::project, u"name"_s, u"Web"_s).isEmpty());
    EXPECT_EQ(set(project, ScriptClass::project, u"completed"_s, false), QString());
    EXPECT_EQ(set(project, ScriptClass::project, u"name"_s, u"Web"_s), QString());
    EXPECT_EQ(website->name(), u"Web"_s);
}

TEST_F(ScriptingObjectsTest, billingFlagsFollowTheirTable) {
    ATaskRecord* record = addRecord(design, at(20, 9), at(20, 10));
    const QString path = taskPath(design) + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID());
    struct Case {
        qint64 before;
        const char* key;
        bool value;
        qint64 after;
    };
    const Case cases[] = {
        {2, "billed", false, 0}, {0, "billed", true, 1}, {2, "billed", true, 2}, {0, "paid", true, 2},
        {2, "paid", false, 0},   {0, "paid", false, 0},  {1, "paid", false, 1},
    };
    for (const Case& c : cases) {
        record->setValue(u"billingState"_s, c.before);
        EXPECT_EQ(set(path, ScriptClass::record, QString::fromLatin1(c.key), c.value), QString());
        EXPECT_EQ(record->billingState().value_or(-1), c.after) << c.before << c.key << c.value;
    }
    record->setValue(u"billingState"_s, 2);
    EXPECT_FALSE(get(path, ScriptClass::record, u"billed"_s).toBool());
    EXPECT_TRUE(get(path, ScriptClass::record, u"paid"_s).toBool());
    EXPECT_EQ(get(path, ScriptClass::record, u"recordType"_s).toString(), u"timed"_s);
    EXPECT_EQ(get(path, ScriptClass::record, u"relatedProjectID"_s).toString(), website->uniqueID());
}

TEST_F(ScriptingObjectsTest, badInputGetsAnErrorAndChangesNothing) {
    const QString invalid = ScriptingService::invalidArgumentError();
    const QString task = taskPath(design);
    struct Case {
        const char* name;
        QString path;
        QString key;
        QVariant value;
        QString error;
    };
    const Case cases[] = {
        {"text for a number", task, u"timedHourlyRate"_s, u"12"_s, invalid},
        {"NaN", task, u"timedHourlyRate"_s, std::nan(""), invalid},
        {"a megabyte of text", task, u"name"_s, QString(1 << 20, u'x'), invalid},
        {"unknown property", task, u"colour"_s, u"red"_s, invalid},
        {"read-only property", task, u"uniqueID"_s, u"x"_s, invalid},
        {"a date in another form", task, u"dueDate"_s, u"20.03.2024"_s, invalid},
        {"broken escape", pathOf(u"/categories/_4"_s), u"name"_s, u"x"_s,
         ScriptingService::unknownObjectError()},
        {"unknown identifier", pathOf(u"/categories/nothing"_s), u"name"_s, u"x"_s,
         ScriptingService::unknownObjectError()},
        {"a task under another project",
         pathOf(u"/projects/x/tasks/"_s + ScriptingPath::escape(design->uniqueID())), u"name"_s, u"x"_s,
         ScriptingService::unknownObjectError()},
    };
    for (const Case& c : cases) {
        const ScriptClass kind = c.path == task ? ScriptClass::task : ScriptClass::category;
        EXPECT_EQ(set(c.path, kind, c.key, c.value), c.error) << c.name;
    }
    EXPECT_EQ(design->name(), u"Design"_s);
    EXPECT_TRUE(design->value(u"dueDate"_s).isNull());

    const QString project = pathOf(u"/projects/"_s + ScriptingPath::escape(website->uniqueID()));
    EXPECT_EQ(
        container(project, u"Make"_s, {u"tasks"_s, QVariantMap{{u"taskType"_s, u"timed"_s}, {u"hue"_s, 1}}})
            .errorName(),
        invalid);
    EXPECT_EQ(container(project, u"Delete"_s, {u"tasks"_s, 3}).errorName(), invalid);
    EXPECT_EQ(container(project, u"Delete"_s, {u"tasks"_s, -1}).errorName(), invalid);
    EXPECT_EQ(elements(project, u"tasks"_s).size(), 3);
}

TEST_F(ScriptingObjectsTest, numbersOutsideTheirFieldsRangeAreRefused) {
    ATaskRecord* trip = addRecord(trips, at(20, 9), at(20, 10));
    const QString project = pathOf(u"/projects/"_s + ScriptingPath::escape(website->uniqueID()));
    const QString tripPath = taskPath(trips) + u"/taskRecords/"_s + ScriptingPath::escape(trip->uniqueID());
    struct Case {
        const char* name;
        QString path;
        ScriptClass kind;
        QString key;
        QVariant value;
        bool accepted;
    };
    const Case cases[] = {
        {"a project's rounding step beyond 64 bits", project, ScriptClass::project, u"roundingMinutes"_s,
         1e308, false},
        {"a project's rounding step of a minute and a half", project, ScriptClass::project,
         u"roundingMinutes"_s, 1.5, false},
        {"a project's rounding method beyond up", project, ScriptClass::project, u"roundingMethod"_s, 3.0,
         false},
        {"a project's hourly rate of 1e308", project, ScriptClass::project, u"defaultHourlyRate"_s, 1e308,
         false},
        {"a project's budget of -1e13", project, ScriptClass::project, u"plannedBudget"_s, -1e13, false},
        {"a task's rounding step of none", taskPath(design), ScriptClass::task, u"timedRoundingMinutes"_s, 0,
         false},
        {"a task's rounding step of the largest integer", taskPath(design), ScriptClass::task,
         u"timedRoundingMinutes"_s, 2147483647, false},
        {"a task's rounding method of 5", taskPath(design), ScriptClass::task, u"timedRoundingMethod"_s, 5,
         false},
        {"a planned time of 1e308", taskPath(design), ScriptClass::task, u"timedPlannedDuration"_s, 1e308,
         false},
        {"a kilometre rate of 1e300", taskPath(trips), ScriptClass::task, u"mileageKilometerRate"_s, 1e300,
         false},
        {"a quantity of -1e308", taskPath(expenses), ScriptClass::task, u"fixedQuantity"_s, -1e308, false},
        {"a negative distance", tripPath, ScriptClass::record, u"mileageTraveledDistance"_s, -1.0, false},
        {"a project's rounding step of a quarter hour", project, ScriptClass::project, u"roundingMinutes"_s,
         15.0, true},
        {"a negative hourly rate", taskPath(design), ScriptClass::task, u"timedHourlyRate"_s, -20.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant before = get(c.path, c.kind, c.key);
        EXPECT_EQ(set(c.path, c.kind, c.key, c.value).isEmpty(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(get(c.path, c.kind, c.key), before);
        }
    }
    // Whole on the project, and so on the tasks it hands its rounding to.
    EXPECT_EQ(website->value(u"roundingMinutes"_s).typeId(), QMetaType::LongLong);
    EXPECT_EQ(design->value(u"roundingMinutes"_s).toLongLong(), 15);
}

TEST_F(ScriptingObjectsTest, aRecordNeverEndsBeforeItStarts) {
    ATaskRecord* record = addRecord(design, at(20, 9), at(20, 10));
    const QString path = taskPath(design) + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID());
    struct Case {
        const char* name;
        QString key;
        QString value;
        bool accepted;
    };
    const Case cases[] = {
        {"an end before the start", u"timeEnd"_s, u"2024-03-20T08:00:00"_s, false},
        {"a start after the end", u"timeStart"_s, u"2024-03-20T11:00:00"_s, false},
        {"an end at the start", u"timeEnd"_s, u"2024-03-20T09:00:00"_s, true},
        {"a later end", u"timeEnd"_s, u"2024-03-20T12:00:00"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QDateTime> start = record->timeStart();
        const std::optional<QDateTime> end = record->timeEnd();
        EXPECT_EQ(set(path, ScriptClass::record, c.key, c.value).isEmpty(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(record->timeStart(), start);
            EXPECT_EQ(record->timeEnd(), end);
        }
    }
    EXPECT_EQ(container(taskPath(design), u"Make"_s,
                        {u"taskRecords"_s, QVariantMap{{u"timeStart"_s, u"2024-03-21T10:00:00"_s},
                                                       {u"timeEnd"_s, u"2024-03-21T09:00:00"_s}}})
                  .errorName(),
              ScriptingService::invalidArgumentError());
    EXPECT_EQ(design->sortedRecords(true).size(), 1);
}

TEST_F(ScriptingObjectsTest, aTimerThatAScriptEndsStopsTicking) {
    TimeTracker& tracker = world->timeTracker();
    struct Case {
        const char* name;
        // The object the script writes, for the running record, and what it writes there.
        std::function<QString(ATaskRecord*)> path;
        ScriptClass kind;
        QString key;
        QVariant value;
    };
    const Case cases[] = {
        {"completing its task", [&](ATaskRecord*) { return taskPath(design); }, ScriptClass::task,
         u"completed"_s, true},
        {"ending its record",
         [&](ATaskRecord* record) {
             return taskPath(design) + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID());
         },
         ScriptClass::record, u"timeEnd"_s, Clock::now().toString(Qt::ISODate)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with no timer and no tick timer left from the one before.
        design->setValue(u"completedDate"_s, QVariant());
        tracker.stopAll(Clock::now());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return tracker.timer() == nullptr; }));
        ATaskRecord* record = tracker.start(design);
        ASSERT_TRUE(record);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return tracker.timer() != nullptr; }));
        EXPECT_EQ(set(c.path(record), c.kind, c.key, c.value), QString());
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            return world->model().runningRecords(TaskType::all).isEmpty() && tracker.timer() == nullptr;
        })) << "the window and the menu bar still show the timer running";
        EXPECT_EQ(record->timeEnd(), Clock::now());
    }
}

TEST_F(ScriptingObjectsTest, aRecordThatAScriptLeavesRunningStartsAsATimerDoes) {
    TimeTracker& tracker = world->timeTracker();
    QObject receiver;
    QList<ATaskRecord*> started;
    tracker.addObserver(
        &receiver,
        [&](EventProtocol*, const QVariant& data) {
            started.append(dynamic_cast<ATaskRecord*>(data.value<ManagedObject*>()));
        },
        TimeTracker::Event::started);
    auto* review = static_cast<TimedTask*>(world->model().createTask(website, TaskType::timed));
    // The ways a script leaves a record of `task` running; each answers the record.
    const std::pair<const char*, std::function<ATaskRecord*(TimedTask*)>> ways[] = {
        {"made without an end",
         [&](TimedTask* task) -> ATaskRecord* {
             const QDBusMessage made =
                 container(taskPath(task), u"Make"_s,
                           {u"taskRecords"_s, QVariantMap{{u"timeStart"_s, u"2024-03-20T11:00:00"_s}}});
             EXPECT_EQ(made.type(), QDBusMessage::ReplyMessage) << qPrintable(made.errorMessage());
             const QString id =
                 ScriptingPath::unescape(
                     made.arguments().value(0).value<QDBusObjectPath>().path().section(u'/', -1))
                     .value_or(QString());
             for (ATaskRecord* record : task->sortedRecords(true)) {
                 if (record->uniqueID() == id)
                     return record;
             }
             return nullptr;
         }},
        {"its end cleared",
         [&](TimedTask* task) {
             ATaskRecord* record = addRecord(task, at(20, 9), at(20, 10));
             EXPECT_EQ(set(taskPath(task) + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID()),
                           ScriptClass::record, u"timeEnd"_s, QString()),
                       QString());
             return record;
         }},
    };
    struct Case {
        const char* name;
        bool multipleTimers;
        TimedTask* task;
        bool timerStops;
    };
    const Case cases[] = {
        {"one timer at a time, on another task", false, review, true},
        {"several timers, on the timer's own task", true, design, true},
        {"several timers, on another task", true, review, false},
    };
    for (const Case& c : cases) {
        for (const auto& [way, leaveRunning] : ways) {
            SCOPED_TRACE(std::string(c.name) + ", " + way);
            tracker.stopAll(Clock::now());
            Preferences::fetch(*world->model().coreDataCoordinator().context())
                ->setValue(u"allowMultipleTimers"_s, c.multipleTimers);
            ATaskRecord* timer = tracker.start(design);
            ASSERT_TRUE(timer);
            started.clear();

            ATaskRecord* scripted = leaveRunning(c.task);
            ASSERT_TRUE(scripted);
            EXPECT_EQ(scripted->timeEnd(), std::nullopt);
            EXPECT_EQ(timer->timeEnd().has_value(), c.timerStops);
            QList<ATaskRecord*> running{scripted};
            if (!c.timerStops)
                running.append(timer);
            EXPECT_EQ(world->model().runningRecords(TaskType::all), running);
            EXPECT_EQ(started, QList<ATaskRecord*>{scripted})
                << "the tracker announces the start, as for a timer started in the window";
        }
    }
}

// The hook script, the Shortcuts, the reminders and the note dialog follow the tracker's
// stop, so a timer that a script or a voice command ends has to be one.
TEST_F(ScriptingObjectsTest, aTimerThatAScriptOrAVoiceCommandEndsStopsAsInTheWindow) {
    TimeTracker& tracker = world->timeTracker();
    QObject receiver;
    QList<ATaskRecord*> stopped;
    tracker.addObserver(
        &receiver,
        [&](EventProtocol*, const QVariant& data) {
            stopped.append(dynamic_cast<ATaskRecord*>(data.value<ManagedObject*>()));
        },
        TimeTracker::Event::stopped);
    // A Stop drops a record shorter than an hour; an end given by the caller is an edit.
    Preferences::fetch(*world->model().coreDataCoordinator().context())
        ->setValue(u"minRecordSeconds"_s, 3600);
    // The ways to end `record` at `end`; each answers whether it was taken.
    const std::pair<const char*, std::function<bool(ATaskRecord*, const QDateTime&)>> ways[] = {
        {"a script sets the end",
         [&](ATaskRecord* record, const QDateTime& end) {
             return set(taskPath(design) + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID()),
                        ScriptClass::record, u"timeEnd"_s, end.toString(Qt::ISODate))
                 .isEmpty();
         }},
        {"a voice command sets the end",
         [&](ATaskRecord* record, const QDateTime& end) {
             return handle(u"SetTimeEntryValues"_s, {{u"timeEntryID"_s, record->uniqueID()},
                                                     {u"detail"_s, 2},
                                                     {u"endTime"_s, end.toString(Qt::ISODate)}})
                        .code == IntentCode::success;
         }},
    };
    for (const auto& [way, end] : ways) {
        SCOPED_TRACE(way);
        ATaskRecord* record = tracker.start(design);
        ASSERT_TRUE(record);
        Clock::advanceForTesting(1200);
        stopped.clear();
        const QDateTime tenMinutesIn = record->timeStart()->addSecs(600);
        EXPECT_TRUE(end(record, tenMinutesIn));
        EXPECT_EQ(stopped, QList<ATaskRecord*>{record});
        EXPECT_FALSE(record->isDeleted()) << "the record keeps the times it was given";
        EXPECT_EQ(record->timeEnd(), tenMinutesIn);

        EXPECT_TRUE(end(record, tenMinutesIn.addSecs(60)));
        EXPECT_EQ(stopped, QList<ATaskRecord*>{record})
            << "moving the end of a finished record stops nothing";
    }
}

TEST_F(ScriptingObjectsTest, anotherKindsValueIsRefused) {
    ATaskRecord* record = addRecord(design, at(20, 9), at(20, 10));
    const QString recordPath =
        taskPath(design) + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID());
    const QString invalid = ScriptingService::invalidArgumentError();
    struct Case {
        const char* name;
        QString path;
        ScriptClass kind;
        QString key;
        QVariant value;
    };
    const Case cases[] = {
        {"a price on a timed task", taskPath(design), ScriptClass::task, u"fixedRate"_s, 5.0},
        {"an hourly rate on a mileage task", taskPath(trips), ScriptClass::task, u"timedHourlyRate"_s, 99.0},
        {"a kilometre rate on a timed task", taskPath(design), ScriptClass::task, u"mileageKilometerRate"_s,
         3.0},
        {"a distance on a time record", recordPath, ScriptClass::record, u"mileageTraveledDistance"_s,
         1000.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set(c.path, c.kind, c.key, c.value), invalid) << c.name;
    EXPECT_TRUE(design->value(u"fixedRate"_s).isNull());
    EXPECT_TRUE(trips->value(u"hourlyRate"_s).isNull());

    const QString project = pathOf(u"/projects/"_s + ScriptingPath::escape(website->uniqueID()));
    EXPECT_EQ(container(project, u"Make"_s,
                        {u"tasks"_s, QVariantMap{{u"taskType"_s, u"timed"_s}, {u"fixedQuantity"_s, 2.0}}})
                  .errorName(),
              invalid);
    EXPECT_EQ(container(taskPath(design), u"Make"_s,
                        {u"taskRecords"_s, QVariantMap{{u"timeStart"_s, u"2024-03-21T09:00:00"_s},
                                                       {u"mileageTraveledDistance"_s, 1000.0}}})
                  .errorName(),
              invalid);
    EXPECT_EQ(elements(project, u"tasks"_s).size(), 3);
    EXPECT_EQ(design->sortedRecords(true).size(), 1);
}

TEST_F(ScriptingObjectsTest, makeAndDeleteElements) {
    const QString project = pathOf(u"/projects/"_s + ScriptingPath::escape(website->uniqueID()));
    const QDBusMessage made = container(
        project, u"Make"_s,
        {u"tasks"_s,
         QVariantMap{{u"taskType"_s, u"timed"_s}, {u"name"_s, u"Build"_s}, {u"timedRoundingMinutes"_s, 5}}});
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << qPrintable(made.errorMessage());
    const QString taskPathMade = made.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_TRUE(elements(project, u"tasks"_s).contains(taskPathMade));
    EXPECT_EQ(get(taskPathMade, ScriptClass::task, u"name"_s).toString(), u"Build"_s);
    EXPECT_EQ(get(taskPathMade, ScriptClass::task, u"timedRoundingMinutes"_s).toInt(), 5);

    // A timed task with sub-tasks takes no records, fixed-rate tasks take none.
    const QVariantMap start{{u"timeStart"_s, u"2024-03-20T09:00:00"_s},
                            {u"timeEnd"_s, u"2024-03-20T10:00:00"_s},
                            {u"billed"_s, true},
                            {u"paid"_s, true}};
    EXPECT_EQ(container(taskPath(expenses), u"Make"_s, {u"taskRecords"_s, start}).errorName(),
              ScriptingService::invalidArgumentError());
    const QDBusMessage record = container(taskPath(design), u"Make"_s, {u"taskRecords"_s, start});
    ASSERT_EQ(record.type(), QDBusMessage::ReplyMessage) << qPrintable(record.errorMessage());
    const QList<ATaskRecord*> records = design->sortedRecords(true);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]->billingState().value_or(-1), 2);
    EXPECT_EQ(records[0]->value(u"timeStart"_s).toDateTime(), at(20, 9));

    TimedSubTask* write = world->model().createTimedSubTask(design, u"Write"_s);
    EXPECT_EQ(container(taskPath(design), u"Make"_s, {u"taskRecords"_s, start}).errorName(),
              ScriptingService::invalidArgumentError());
    EXPECT_EQ(container(taskPath(design), u"Delete"_s, {u"taskRecords"_s, 0}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_TRUE(records[0]->isDeleted());
    EXPECT_EQ(elements(taskPath(design), u"subtasks"_s),
              QStringList{taskPath(design) + u"/subtasks/"_s + ScriptingPath::escape(write->uniqueID())});
    EXPECT_TRUE(elements(taskPath(trips), u"subtasks"_s).isEmpty());
}

TEST_F(ScriptingObjectsTest, teamDataIsNotChangedByAMember) {
    Project* shared = world->model().createProject(SourceType::team);
    shared->setValue(u"name"_s, u"Shared"_s);
    world->teamSession().setMember(TeamMember(u"m-1"_s, u"t-1"_s, u"Kim"_s, u"kim@example.com"_s,
                                              TeamMember::ActiveState::active, TeamMember::Role::user,
                                              std::nullopt, {}, {}, true, {}));
    const QString path = pathOf(u"/projects/"_s + ScriptingPath::escape(shared->uniqueID()));
    EXPECT_FALSE(set(path, ScriptClass::project, u"name"_s, u"X"_s).isEmpty());
    EXPECT_FALSE(container(path, u"Make"_s, {u"tasks"_s, QVariantMap{{u"taskType"_s, u"timed"_s}}})
                     .errorName()
                     .isEmpty());
    EXPECT_EQ(shared->name(), u"Shared"_s);
    EXPECT_TRUE(shared->toMany(u"tasks"_s).isEmpty());
}

TEST_F(ScriptingObjectsTest, aMemberTimesAndChangesTheirRecordsOnTheTeamsTasks) {
    Project* shared = world->model().createProject(SourceType::team);
    ATask* support = world->model().createTask(shared, TaskType::timed);
    support->setValue(u"source"_s, int(SourceType::team));
    ATaskRecord* record = addRecord(support, at(20, 9), at(20, 10));
    record->setValue(u"source"_s, int(SourceType::team));
    world->teamSession().setMember(TeamMember(u"m-1"_s, u"t-1"_s, u"Kim"_s, u"kim@example.com"_s,
                                              TeamMember::ActiveState::active, TeamMember::Role::user,
                                              std::nullopt, {}, {}, true, {}));
    const QString task = pathOf(u"/projects/"_s + ScriptingPath::escape(shared->uniqueID()) + u"/tasks/"_s +
                                ScriptingPath::escape(support->uniqueID()));
    EXPECT_EQ(set(task + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID()), ScriptClass::record,
                  u"note"_s, u"Fixed"_s),
              QString());
    EXPECT_EQ(record->stringValue(u"note"_s), u"Fixed"_s);
    EXPECT_FALSE(set(task, ScriptClass::task, u"name"_s, u"X"_s).isEmpty());

    const QDBusMessage started = busCall(ScriptingObjects::rootPath(), ScriptingCommands::interfaceName(),
                                         u"StartTrackerTask"_s, {support->uniqueID()});
    EXPECT_TRUE(started.arguments().value(0).toBool()) << qPrintable(started.errorMessage());
    ASSERT_EQ(world->model().runningRecords(TaskType::all).size(), 1);
    EXPECT_EQ(world->model().runningRecords(TaskType::all).first()->relatedTask(), support);
}

TEST_F(ScriptingObjectsTest, commandLineToolsSeeTheTree) {
    const auto [code, xml] = run(u"gdbus"_s, {u"introspect"_s, u"--session"_s, u"--dest"_s, serviceName(),
                                              u"--object-path"_s, taskPath(design)});
    EXPECT_EQ(code, 0) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(u"timedRoundingMinutes"_s)) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(u"Make"_s));
    const auto [sent, output] =
        run(u"dbus-send"_s, {u"--session"_s, u"--print-reply"_s, u"--dest="_s + serviceName(),
                             taskPath(design), u"org.freedesktop.DBus.Properties.Set"_s,
                             u"string:"_s + ScriptingObjects::interfaceName(ScriptClass::task),
                             u"string:timedHourlyRate"_s, u"variant:double:42.5"_s});
    EXPECT_EQ(sent, 0) << qPrintable(output);
    EXPECT_EQ(design->value(u"hourlyRate"_s).toDouble(), 42.5);
}

TEST_F(ScriptingObjectsTest, commandsRunTimersAndFetchRecords) {
    const QString root = ScriptingObjects::rootPath();
    const auto command = [&](const QString& method, const QVariant& argument) {
        const QDBusMessage reply = busCall(root, ScriptingCommands::interfaceName(), method, {argument});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        return reply.arguments().value(0).toBool();
    };
    const auto fetched = [&] {
        return get(root, ScriptClass::application, u"fetchedTaskRecordIDs"_s).toStringList();
    };

    ATaskRecord* march = addRecord(design, at(20, 9), at(20, 10));
    ATaskRecord* trip = addRecord(trips, at(21, 9), at(21, 10));
    addRecord(design, QDateTime(QDate(2024, 4, 2), QTime(9, 0)), std::nullopt);
    const QVariantMap period{{u"startDate"_s, u"2024-03-01T00:00:00"_s},
                             {u"endDate"_s, u"2024-03-31T23:59:59"_s}};
    struct Case {
        const char* name;
        QVariantMap extra;
        QStringList ids;
    };
    const Case cases[] = {
        {"the period", {}, {march->uniqueID(), trip->uniqueID()}},
        {"a kind", {{u"type"_s, u"mileage"_s}}, {trip->uniqueID()}},
        {"a kind spelt otherwise", {{u"type"_s, u"Mileage"_s}}, {march->uniqueID(), trip->uniqueID()}},
        {"a task", {{u"taskID"_s, design->uniqueID()}}, {march->uniqueID()}},
        // Filters that name nothing find nothing rather than everything.
        {"an unknown category", {{u"categoryID"_s, u"nothing"_s}}, {}},
        {"an unknown e-mail", {{u"userEmail"_s, u"nobody@example.com"_s}}, {}},
    };
    for (const Case& c : cases) {
        QVariantMap arguments = period;
        arguments.insert(c.extra);
        EXPECT_TRUE(command(u"GetRecords"_s, arguments)) << c.name;
        EXPECT_EQ(fetched(), c.ids) << c.name;
    }
    // Without an end the command fails and the last answer stays.
    EXPECT_TRUE(command(u"GetRecords"_s, period));
    EXPECT_FALSE(command(u"GetRecords"_s, QVariantMap{{u"startDate"_s, u"2024-03-01T00:00:00"_s}}));
    EXPECT_EQ(fetched().size(), 2);

    EXPECT_TRUE(command(u"GetRecord"_s, trip->uniqueID()));
    const QString path =
        get(root, ScriptClass::application, u"lastFetchedTaskRecord"_s).value<QDBusObjectPath>().path();
    EXPECT_EQ(get(path, ScriptClass::record, u"recordType"_s).toString(), u"mileage"_s);
    EXPECT_FALSE(command(u"GetRecord"_s, u"nothing"_s));
    EXPECT_EQ(get(root, ScriptClass::application, u"lastFetchedTaskRecord"_s).value<QDBusObjectPath>().path(),
              u"/"_s);

    EXPECT_TRUE(command(u"StartTrackerTask"_s, design->uniqueID()));
    EXPECT_EQ(get(root, ScriptClass::application, u"trackedTaskIDs"_s).toStringList(),
              QStringList{design->uniqueID()});
    EXPECT_FALSE(command(u"StartTrackerTask"_s, u"nothing"_s));
    const QDateTime started = Clock::now();
    Clock::advanceForTesting(900);
    EXPECT_TRUE(command(u"StopTrackerTask"_s, design->uniqueID()));
    EXPECT_TRUE(get(root, ScriptClass::application, u"trackedRecordIDs"_s).toStringList().isEmpty());
    // The timer ends on the program's clock, which it started on.
    const QList<ATaskRecord*> stopped = design->records(started, started.addSecs(900));
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_EQ(stopped.first()->timeEnd(), started.addSecs(900));
}

TEST_F(ScriptingObjectsTest, aFixedRateItemAndItsRecordHaveTheirPlaceInTheTree) {
    FixedRateSubTask* taxi = world->model().createFixedRateSubTask(expenses, u"Taxi"_s);
    ASSERT_EQ(taxi->sortedRecords(true).size(), 1);
    const ATaskRecord* record = taxi->sortedRecords(true).first();
    const QString item = taskPath(expenses) + u"/subtasks/"_s + ScriptingPath::escape(taxi->uniqueID());
    EXPECT_EQ(elements(taskPath(expenses), u"subtasks"_s), QStringList{item});
    EXPECT_EQ(get(item, ScriptClass::subtask, u"relatedProjectID"_s).toString(), website->uniqueID());

    const QString root = ScriptingObjects::rootPath();
    const QDBusMessage reply =
        busCall(root, ScriptingCommands::interfaceName(), u"GetRecord"_s, {record->uniqueID()});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    EXPECT_TRUE(reply.arguments().value(0).toBool());
    const QString path =
        get(root, ScriptClass::application, u"lastFetchedTaskRecord"_s).value<QDBusObjectPath>().path();
    EXPECT_EQ(path, item + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID()));
    EXPECT_EQ(get(path, ScriptClass::record, u"recordType"_s).toString(), u"fixed"_s);
    EXPECT_EQ(get(path, ScriptClass::record, u"relatedSubTaskID"_s).toString(), taxi->uniqueID());
    EXPECT_EQ(get(path, ScriptClass::record, u"relatedTaskID"_s).toString(), expenses->uniqueID());
    EXPECT_EQ(get(path, ScriptClass::record, u"relatedCategoryID"_s).toString(), clients->uniqueID());
}

TEST_F(ScriptingObjectsTest, anAnswerLargerThanOneMessageIsRefusedAndTheTreeStaysOnTheBus) {
    TimedTaskRecord* record = world->model().createTimedTaskRecord(design);
    record->setValue(u"timeStart"_s, Clock::now().addSecs(-3600));
    record->setValue(u"timeEnd"_s, Clock::now());
    record->setValue(u"note"_s, QString(33 * 1024 * 1024, u'x'));
    const QString path = taskPath(design) + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID());
    const QString properties = u"org.freedesktop.DBus.Properties"_s;
    const QString kind = ScriptingObjects::interfaceName(ScriptClass::record);
    for (const auto& [method, arguments] : {std::pair{u"Get"_s, QList<QVariant>{kind, u"note"_s}},
                                            std::pair{u"GetAll"_s, QList<QVariant>{kind}}}) {
        const QDBusMessage reply = busCall(path, properties, method, arguments);
        EXPECT_EQ(reply.errorName(), ScriptingService::answerTooLargeError()) << qPrintable(method);
        EXPECT_TRUE(reply.errorMessage().contains(u"MiB"_s)) << qPrintable(reply.errorMessage());
    }
    EXPECT_EQ(get(path, ScriptClass::record, u"recordType"_s).toString(), u"timed"_s) << "still on the bus";
}

TEST_F(ScriptingObjectsTest, aRecordsKindAndAnEmptyStartChangeNothingAndARecordMadeWithoutAStartStartsNow) {
    ATaskRecord* record = addRecord(design, at(20, 9), at(20, 10));
    const QString path = taskPath(design) + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID());
    EXPECT_EQ(set(path, ScriptClass::record, u"recordType"_s, u"mileage"_s), QString());
    EXPECT_EQ(get(path, ScriptClass::record, u"recordType"_s).toString(), u"timed"_s);
    EXPECT_EQ(set(path, ScriptClass::record, u"timeStart"_s, QString()), QString());
    EXPECT_EQ(record->timeStart(), at(20, 9));
    EXPECT_EQ(set(path, ScriptClass::record, u"timeEnd"_s, QString()), QString());
    EXPECT_EQ(record->timeEnd(), std::nullopt);

    const QDBusMessage made = container(
        taskPath(trips), u"Make"_s,
        {u"taskRecords"_s, QVariantMap{{u"recordType"_s, u"timed"_s},
                                       {u"timeEnd"_s, Clock::now().addSecs(1800).toString(Qt::ISODate)},
                                       {u"mileageTraveledDistance"_s, 12000.0}}});
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << qPrintable(made.errorMessage());
    const QList<ATaskRecord*> records = trips->sortedRecords(true);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]->timeStart(), Clock::now());
    EXPECT_EQ(records[0]->doubleValue(u"traveledDistance"_s), 12000.0);
    const QString madePath = made.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_EQ(get(madePath, ScriptClass::record, u"recordType"_s).toString(), u"mileage"_s);
}

TEST_F(ScriptingObjectsTest, recordsReportTheirCostsDurationsAndMember) {
    design->setValue(u"hourlyRate"_s, 100.0);
    ATaskRecord* hours = addRecord(design, at(20, 9), at(20, 10, 30));
    ATaskRecord* trip = addRecord(trips, at(20, 9), at(20, 10));
    ATaskRecord* theirs = addRecord(design, at(21, 9), at(21, 10));
    theirs->setValue(u"userID"_s, u"m-7"_s);
    const auto pathOfRecord = [&](ATask* task, ATaskRecord* record) {
        return taskPath(task) + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID());
    };
    struct Case {
        const char* name;
        QString path;
        QString key;
        double value;
    };
    const Case cases[] = {
        {"an hour and a half at 100", pathOfRecord(design, hours), u"costs"_s, 150.0},
        {"a time entry's duration", pathOfRecord(design, hours), u"timedDuration"_s, 5400.0},
        {"a time entry's trip duration", pathOfRecord(design, hours), u"mileageTraveledDuration"_s, 0.0},
        {"a trip's time duration", pathOfRecord(trips, trip), u"timedDuration"_s, 0.0},
        {"a trip's duration", pathOfRecord(trips, trip), u"mileageTraveledDuration"_s, 3600.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get(c.path, ScriptClass::record, c.key).toDouble(), c.value) << c.name;

    const auto email = [&](ATaskRecord* record) {
        return get(pathOfRecord(design, record), ScriptClass::record, u"userEmail"_s).toString();
    };
    EXPECT_EQ(email(hours), QString());
    world->membersModel().setMembers(
        {TeamMember(u"m-1"_s, u"t-1"_s, u"Kim"_s, u"kim@example.com"_s, TeamMember::ActiveState::active,
                    TeamMember::Role::user, std::nullopt, {}, {}, true, {}),
         TeamMember(u"m-7"_s, u"t-1"_s, u"Ann"_s, u"ann@example.com"_s, TeamMember::ActiveState::active,
                    TeamMember::Role::user, std::nullopt, {}, {}, false, {})});
    EXPECT_EQ(email(hours), u"kim@example.com"_s);
    EXPECT_EQ(email(theirs), u"ann@example.com"_s);
}

TEST_F(ScriptingObjectsTest, aSubtaskWritesThroughAndListsMakesAndDeletesItsRecords) {
    TimedSubTask* write = world->model().createTimedSubTask(design, u"Write"_s);
    website->setToOne(u"relatedCategory"_s, nullptr);
    const QString path = taskPath(design) + u"/subtasks/"_s + ScriptingPath::escape(write->uniqueID());
    EXPECT_EQ(set(path, ScriptClass::subtask, u"dueDate"_s, u"2024-04-01T00:00:00"_s), QString());
    EXPECT_EQ(write->value(u"dueDate"_s).toDateTime(), QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    EXPECT_EQ(set(path, ScriptClass::subtask, u"completed"_s, true), QString());
    EXPECT_EQ(write->value(u"completedDate"_s).toDateTime(), Clock::now());
    EXPECT_EQ(set(path, ScriptClass::subtask, u"completed"_s, false), QString());
    EXPECT_TRUE(write->value(u"completedDate"_s).isNull());
    EXPECT_EQ(get(path, ScriptClass::subtask, u"relatedTaskID"_s).toString(), design->uniqueID());
    EXPECT_EQ(get(path, ScriptClass::subtask, u"relatedCategoryID"_s).toString(), QString());

    // Every user's records, by start.
    ATaskRecord* mine = addRecord(write, at(20, 9), at(20, 10));
    ATaskRecord* theirs = addRecord(write, at(19, 9), at(19, 10));
    theirs->setValue(u"userID"_s, u"m-7"_s);
    const auto recordPath = [&](const ATaskRecord* record) {
        return path + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID());
    };
    EXPECT_EQ(elements(path, u"taskRecords"_s), (QStringList{recordPath(theirs), recordPath(mine)}));

    int changes = 0;
    QObject receiver;
    world->model().addObserver(
        &receiver, [&](EventProtocol*, const QVariant&) { ++changes; },
        DataModel::Event::projectsTasksChanged);
    const QDBusMessage made =
        container(path, u"Make"_s,
                  {u"taskRecords"_s, QVariantMap{{u"timeStart"_s, u"2024-03-21T09:00:00"_s},
                                                 {u"timeEnd"_s, u"2024-03-21T10:00:00"_s},
                                                 {u"paid"_s, true}}});
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << qPrintable(made.errorMessage());
    EXPECT_EQ(changes, 1);
    const QList<ATaskRecord*> records = write->sortedRecords(true);
    ASSERT_EQ(records.size(), 3);
    EXPECT_TRUE(dynamic_cast<TimedTaskRecord*>(records.last()));
    EXPECT_EQ(records.last()->billingState().value_or(-1), 2);
    EXPECT_EQ(made.arguments().value(0).value<QDBusObjectPath>().path(), recordPath(records.last()));

    EXPECT_EQ(container(path, u"Delete"_s, {u"taskRecords"_s, 0}).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(theirs->isDeleted());
    EXPECT_FALSE(mine->isDeleted());
    EXPECT_GE(changes, 2);
}

TEST_F(ScriptingObjectsTest, theApplicationMakesRenamesAndDeletesCategoriesAndProjects) {
    const QString root = ScriptingObjects::rootPath();
    DataModel& model = world->model();
    int changes = 0;
    QObject receiver;
    model.addObserver(
        &receiver, [&](EventProtocol*, const QVariant&) { ++changes; },
        DataModel::Event::projectsTasksChanged);

    const QDBusMessage category = container(root, u"Make"_s, {u"categories"_s, QVariantMap()});
    ASSERT_EQ(category.type(), QDBusMessage::ReplyMessage) << qPrintable(category.errorMessage());
    EXPECT_EQ(changes, 1);
    const QString categoryPath = category.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_TRUE(elements(root, u"categories"_s).contains(categoryPath));
    EXPECT_EQ(get(categoryPath, ScriptClass::category, u"name"_s).toString(), QString());
    EXPECT_EQ(set(categoryPath, ScriptClass::category, u"name"_s, u"Partners"_s), QString());
    const QList<ProjectCategory*> categories = model.categories(DataFilter());
    const auto partners = std::find_if(categories.begin(), categories.end(), [&](ProjectCategory* c) {
        return categoryPath.endsWith(ScriptingPath::escape(c->uniqueID()));
    });
    ASSERT_NE(partners, categories.end());
    EXPECT_EQ((*partners)->name(), u"Partners"_s);
    EXPECT_EQ((*partners)->source(), int(SourceType::local));

    // A new project in a category takes the category's colour.
    clients->setValue(u"color"_s, qint64(0x123456));
    const QDBusMessage shop = container(
        root, u"Make"_s,
        {u"projects"_s, QVariantMap{{u"name"_s, u"Shop"_s}, {u"categoryID"_s, clients->uniqueID()}}});
    ASSERT_EQ(shop.type(), QDBusMessage::ReplyMessage) << qPrintable(shop.errorMessage());
    const QString shopPath = shop.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_EQ(get(shopPath, ScriptClass::project, u"categoryID"_s).toString(), clients->uniqueID());
    const auto projectAt = [&](const QString& path) -> Project* {
        for (Project* project : model.projects(DataFilter(), false))
            if (path.endsWith(ScriptingPath::escape(project->uniqueID())))
                return project;
        return nullptr;
    };
    ASSERT_NE(projectAt(shopPath), nullptr);
    EXPECT_EQ(projectAt(shopPath)->intValue(u"color"_s), 0x123456);
    const QDBusMessage loose =
        container(root, u"Make"_s, {u"projects"_s, QVariantMap{{u"categoryID"_s, u"nothing"_s}}});
    ASSERT_EQ(loose.type(), QDBusMessage::ReplyMessage) << qPrintable(loose.errorMessage());
    EXPECT_EQ(projectAt(loose.arguments().value(0).value<QDBusObjectPath>().path())->relatedCategory(),
              nullptr);

    // The index counts in the list as it is now.
    const QStringList projects = elements(root, u"projects"_s);
    ASSERT_EQ(projects.size(), 3);
    Project* second = projectAt(projects[1]);
    EXPECT_EQ(container(root, u"Delete"_s, {u"projects"_s, 1}).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(second->isDeleted());
    EXPECT_EQ(elements(root, u"projects"_s), (QStringList{projects[0], projects[2]}));
}

TEST_F(ScriptingObjectsTest, aScriptPutsBackTheFetchedRecordsButNotTheTimers) {
    const QString root = ScriptingObjects::rootPath();
    ATaskRecord* record = addRecord(design, at(20, 9), at(20, 10));
    const QString path = taskPath(design) + u"/taskRecords/"_s + ScriptingPath::escape(record->uniqueID());
    const QString invalid = ScriptingService::invalidArgumentError();
    const auto lastFetched = [&] {
        return get(root, ScriptClass::application, u"lastFetchedTaskRecord"_s)
            .value<QDBusObjectPath>()
            .path();
    };
    EXPECT_EQ(set(root, ScriptClass::application, u"fetchedTaskRecordIDs"_s, QStringList{u"a"_s, u"b"_s}),
              QString());
    EXPECT_EQ(get(root, ScriptClass::application, u"fetchedTaskRecordIDs"_s).toStringList(),
              (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(set(root, ScriptClass::application, u"lastFetchedTaskRecord"_s,
                  QVariant::fromValue(QDBusObjectPath(path))),
              QString());
    EXPECT_EQ(lastFetched(), path);
    struct Case {
        const char* name;
        QString key;
        QVariant value;
    };
    const Case refused[] = {
        {"a task for a record", u"lastFetchedTaskRecord"_s,
         QVariant::fromValue(QDBusObjectPath(taskPath(design)))},
        {"a text for a record", u"lastFetchedTaskRecord"_s, path},
        {"a text for a list", u"fetchedTaskRecordIDs"_s, u"a"_s},
        {"the running timers", u"trackedRecordIDs"_s, QStringList{u"a"_s}},
        {"the selection", u"selectedObjectURL"_s, u"velt://projects/x"_s},
        {"an unknown property", u"colour"_s, u"red"_s},
    };
    for (const Case& c : refused)
        EXPECT_EQ(set(root, ScriptClass::application, c.key, c.value), invalid) << c.name;
    EXPECT_EQ(lastFetched(), path);
    EXPECT_EQ(set(root, ScriptClass::application, u"lastFetchedTaskRecord"_s,
                  QVariant::fromValue(QDBusObjectPath(u"/"_s))),
              QString());
    EXPECT_EQ(lastFetched(), u"/"_s);
    // Without a main window nothing is selected.
    EXPECT_EQ(get(root, ScriptClass::application, u"selectedObjectURL"_s).toString(), QString());
}
