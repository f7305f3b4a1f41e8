#include "OutlineFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Preferences.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using OutlineEntitiesTest = OutlineFixture;

TEST_F(OutlineEntitiesTest, CompletionIsCarriedDownAndReopeningUpTheTree) {
    auto* other = insert<Project>(QStringLiteral("Other"));
    other->setToOne(QStringLiteral("relatedCategory"), category);
    other->setValue(QStringLiteral("completedDate"), at(2024, 1, 5));

    category->setCompleted(true);
    EXPECT_EQ(project->completedDate(), Clock::now());
    EXPECT_EQ(task->completedDate(), Clock::now());
    EXPECT_EQ(subtask->completedDate(), Clock::now());
    EXPECT_EQ(other->completedDate(), at(2024, 1, 5));

    // Reopening a sub-task reopens its parent, project and category without carrying the
    // reopening down to their other children.
    subtask->setCompleted(false);
    EXPECT_FALSE(task->isCompleted());
    EXPECT_FALSE(project->isCompleted());
    EXPECT_FALSE(category->isCompleted());
    EXPECT_TRUE(other->isCompleted());

    // Reopening a category reopens every project, also one completed on its own.
    category->setCompleted(true);
    category->setCompleted(false);
    EXPECT_FALSE(other->isCompleted());
}

TEST_F(OutlineEntitiesTest, RateAndRoundingPassFromProjectToTasksUnlessSetOnTheTask) {
    auto* own = insert<TimedTask>(QStringLiteral("Own rate"));
    own->setToOne(QStringLiteral("relatedProject"), project);
    own->setValue(QStringLiteral("hourlyRate"), 120.0);
    EXPECT_EQ(own->modifierFlags() & ModifierFlag::hourlyRate, ModifierFlag::hourlyRate);
    auto* trips = insert<MileageTask>(QStringLiteral("Trips"));
    trips->setToOne(QStringLiteral("relatedProject"), project);
    task->setValue(QStringLiteral("plannedDuration"), 7200.0);

    project->setValue(QStringLiteral("defaultHourlyRate"), 80.0);
    project->setValue(QStringLiteral("roundingMethod"), 2);
    project->setValue(QStringLiteral("roundingMinutes"), 15);
    EXPECT_EQ(task->doubleValue(QStringLiteral("hourlyRate")), 80.0);
    EXPECT_EQ(task->plannedBudget(), 160.0);
    EXPECT_EQ(task->intValue(QStringLiteral("roundingMethod")), 2);
    EXPECT_EQ(task->intValue(QStringLiteral("roundingMinutes")), 15);
    EXPECT_EQ(task->modifierFlags(), 0);
    // The task passes rate and rounding on to its sub-task.
    EXPECT_EQ(subtask->doubleValue(QStringLiteral("hourlyRate")), 80.0);
    EXPECT_EQ(subtask->intValue(QStringLiteral("roundingMinutes")), 15);
    EXPECT_EQ(own->doubleValue(QStringLiteral("hourlyRate")), 120.0);
    EXPECT_FALSE(trips->value(QStringLiteral("hourlyRate")).isValid());
    EXPECT_EQ(project->modifierFlags() & ModifierFlag::projectRounding, ModifierFlag::projectRounding);

    // A task put into a project takes its settings, except the ones set on the task.
    auto* moved = insert<TimedTask>(QStringLiteral("Moved"));
    moved->setValue(QStringLiteral("roundingMinutes"), 30);
    moved->addModifierFlags(ModifierFlag::roundingMinutes);
    moved->setToOne(QStringLiteral("relatedProject"), project);
    EXPECT_EQ(moved->doubleValue(QStringLiteral("hourlyRate")), 80.0);
    EXPECT_EQ(moved->intValue(QStringLiteral("roundingMethod")), 2);
    EXPECT_EQ(moved->intValue(QStringLiteral("roundingMinutes")), 30);

    // A sub-task's rounding never becomes its own.
    subtask->setValue(QStringLiteral("roundingMinutes"), 60);
    EXPECT_EQ(subtask->modifierFlags() & ModifierFlag::roundingMinutes, 0);
    subtask->setValue(QStringLiteral("hourlyRate"), 10.0);
    EXPECT_EQ(subtask->modifierFlags() & ModifierFlag::hourlyRate, ModifierFlag::hourlyRate);
    task->setValue(QStringLiteral("hourlyRate"), 50.0);
    EXPECT_EQ(subtask->doubleValue(QStringLiteral("hourlyRate")), 10.0);
}

TEST_F(OutlineEntitiesTest, TotalsMatchAHandComputationUnderSeveralFilters) {
    project->setValue(QStringLiteral("roundingMinutes"), 15);
    project->setValue(QStringLiteral("roundingMethod"), 2);
    project->setValue(QStringLiteral("defaultHourlyRate"), 100.0);
    const QDateTime monday = at(2024, 3, 18, 9);
    record(task, monday, 1000);                                               // up to 1,800 s, unbilled: 50
    record(task, monday.addDays(1), 900, QStringLiteral("ID_LOCAL_USER"), 1); // 900 s billed: 25
    record(task, monday.addDays(1).addSecs(3600), 60, QStringLiteral("member-2"), 2); // 900 s paid: 25
    record(task, at(2024, 3, 20, 11, 30), std::nullopt);                              // running for 1,800 s
    record(subtask, monday, 3600); // 3,600 s on the sub-task: 100
    record(task, at(2024, 2, 1, 9), 900, QStringLiteral("ID_LOCAL_USER"), std::nullopt); // February, no state

    const DataFilter all;
    EXPECT_EQ(task->roundedTimeSpent(all), 1800 + 900 + 900 + 900 + 1800 + 3600);
    EXPECT_EQ(task->myRoundedTimeSpent(all), 1800 + 900 + 900 + 1800 + 3600);
    // The running record's revenue is its rounded duration priced: 1,800 s = 50.
    EXPECT_DOUBLE_EQ(task->revenue(all), 50 + 25 + 25 + 25 + 50 + 100);
    EXPECT_DOUBLE_EQ(task->billedRevenue(all), 25);
    EXPECT_DOUBLE_EQ(task->paidTime(all), 900);
    // The cache counts the running record and the one without a state as unbilled.
    EXPECT_DOUBLE_EQ(task->unbilledRevenue(all), 50 + 50 + 25 + 100);
    EXPECT_TRUE(task->hasActiveRecord());
    EXPECT_FALSE(task->cache().lastWorked);

    DataFilter march;
    march.dateRange = DateRange{at(2024, 3, 1), at(2024, 3, 31, 23, 59, 59)};
    EXPECT_EQ(task->roundedTimeSpent(march), 1800 + 900 + 900 + 1800 + 3600);
    EXPECT_DOUBLE_EQ(task->unbilledRevenue(march), 50 + 50 + 100);
    DataFilter february;
    february.dateRange = DateRange{at(2024, 2, 1), at(2024, 2, 29, 23, 59, 59)};
    EXPECT_EQ(task->roundedTimeSpent(february), 900);
    // A record without a state is unbilled in a range too, as the cache counts it.
    EXPECT_DOUBLE_EQ(task->unbilledRevenue(february), 25);
    EXPECT_DOUBLE_EQ(task->unbilledTime(february), 900);

    DataFilter hideSketch;
    hideSketch.searchTerm = QStringLiteral("sketch");
    EXPECT_EQ(task->roundedTimeSpent(hideSketch), 1800 + 900 + 900 + 900 + 1800 + 3600);
    hideSketch.searchTerm = QStringLiteral("nothing");
    EXPECT_EQ(task->roundedTimeSpent(hideSketch), 1800 + 900 + 900 + 900 + 1800);
    subtask->setCompleted(true);
    DataFilter open;
    open.hideCompletedTasks = true;
    EXPECT_EQ(task->roundedTimeSpent(open), 1800 + 900 + 900 + 900 + 1800);

    EXPECT_EQ(project->billableTime(all), task->roundedTimeSpent(all));
    EXPECT_EQ(category->roundedTimeSpent(march, false), task->roundedTimeSpent(march));
    // Per project period: a project that does not recur counts all time.
    EXPECT_EQ(category->roundedTimeSpent(march, true), task->roundedTimeSpent(all));
    task->setValue(QStringLiteral("plannedDuration"), 36000.0);
    EXPECT_EQ(project->plannedDurationProgress(open), 36000.0 - task->roundedTimeSpent(all));
}

TEST_F(OutlineEntitiesTest, TheTotalsCacheIsStoredAndRebuiltWhenItCannotBeRead) {
    record(task, at(2024, 3, 18, 9), 1800);
    record(task, at(2024, 3, 18, 11), 900, QStringLiteral("member-2"));
    EXPECT_EQ(task->roundedTimeSpent(DataFilter::unfiltered()), 2700);
    const QJsonObject stored =
        QJsonDocument::fromJson(task->value(QStringLiteral("localCacheData")).toByteArray()).object();
    EXPECT_EQ(stored.value(QStringLiteral("totalRoundedTimeSpent")).toDouble(), 2700);
    EXPECT_EQ(stored.value(QStringLiteral("totalMeRoundedTimeSpent")).toDouble(), 1800);
    EXPECT_TRUE(stored.value(QStringLiteral("cacheFresh")).toBool());
    ASSERT_TRUE(view->save());

    // Another instance reads the stored sums; one whose stored form lacks a key rebuilds.
    auto reader = std::make_unique<ObjectContext>(store, ObjectContext::ConcurrencyType::mainQueue);
    auto* copy = fetch<TimedTask>(*reader, task->uniqueID());
    QJsonObject broken = stored;
    broken.insert(QStringLiteral("totalRoundedTimeSpent"), 99.0);
    copy->writeSilently(
        [&] { copy->setValue(QStringLiteral("localCacheData"), QJsonDocument(broken).toJson()); });
    EXPECT_EQ(copy->roundedTimeSpent(DataFilter::unfiltered()), 99);

    auto second = std::make_unique<ObjectContext>(store, ObjectContext::ConcurrencyType::mainQueue);
    auto* rebuilt = fetch<TimedTask>(*second, task->uniqueID());
    broken.remove(QStringLiteral("userActiveRecordIDs"));
    rebuilt->setValue(QStringLiteral("localCacheData"), QJsonDocument(broken).toJson());
    EXPECT_EQ(rebuilt->roundedTimeSpent(DataFilter::unfiltered()), 2700);
}

TEST_F(OutlineEntitiesTest, GeofenceSettingsRoundTripAndIncompleteOnesReadAsNone) {
    GeofenceData geofence;
    geofence.isEnabled = true;
    geofence.latitude = 52.5;
    geofence.radius = 100;
    geofence.locationDescription = QStringLiteral("Office");
    geofence.leaveMode = GeofenceData::LeaveMode::ask;
    task->setGeofenceData(geofence);
    EXPECT_EQ(task->geofenceData(), geofence);
    EXPECT_TRUE(task->hasActiveGeofence());
    QJsonObject json = QJsonDocument::fromJson(geofence.encode()).object();
    json.insert(QStringLiteral("extra"), 1);
    task->setValue(QStringLiteral("rawGeofenceData"), QJsonDocument(json).toJson());
    EXPECT_EQ(task->geofenceData(), geofence);
    json.remove(QStringLiteral("leaveMode"));
    task->setValue(QStringLiteral("rawGeofenceData"), QJsonDocument(json).toJson());
    EXPECT_FALSE(task->geofenceData());
    EXPECT_FALSE(task->hasActiveGeofence());
    task->setGeofenceData(std::nullopt);
    EXPECT_FALSE(task->geofenceData());
}

TEST_F(OutlineEntitiesTest, FixedRateItemsMoveTheirRecordsAndMileageSumsTrips) {
    auto* group = insert<FixedRateTask>(QStringLiteral("Items"));
    group->setToOne(QStringLiteral("relatedProject"), project);
    auto* item = insert<FixedRateSubTask>(QStringLiteral("Logo"));
    item->setToOne(QStringLiteral("relatedTask"), group);
    item->setValue(QStringLiteral("fixedRate"), 40.0);
    item->setValue(QStringLiteral("quantity"), 2.5);
    auto* booking = insert<FixedRateTaskRecord>();
    booking->setToOne(QStringLiteral("relatedTask"), item);
    EXPECT_DOUBLE_EQ(group->revenue(DataFilter::unfiltered()), 100);
    item->setValue(QStringLiteral("quantity"), 3.0);
    EXPECT_DOUBLE_EQ(group->revenue(DataFilter::unfiltered()), 120);
    item->setValue(QStringLiteral("dueDate"), at(2024, 5, 1));
    EXPECT_EQ(booking->timeStart(), at(2024, 5, 1));
    EXPECT_EQ(booking->timeEnd(), at(2024, 5, 1));
    item->setValue(QStringLiteral("note"), QStringLiteral("two drafts"));
    EXPECT_EQ(booking->stringValue(QStringLiteral("note")), QStringLiteral("two drafts"));
    group->setCompleted(true);
    EXPECT_EQ(item->completedDate(), Clock::now());

    auto* trips = insert<MileageTask>(QStringLiteral("Trips"));
    trips->setValue(QStringLiteral("kilometerRate"), 0.3);
    for (const auto& [distance, user] : {std::pair<QVariant, QString>{12500.0, "ID_LOCAL_USER"},
                                         {QVariant(), "ID_LOCAL_USER"},
                                         {1000.0, "member-2"}}) {
        auto* trip = insert<MileageTaskRecord>();
        trip->setValue(QStringLiteral("traveledDistance"), distance);
        trip->setValue(QStringLiteral("userID"), user);
        trip->setValue(QStringLiteral("timeEnd"), Clock::now());
        trip->setToOne(QStringLiteral("relatedTask"), trips);
    }
    EXPECT_EQ(trips->totalDistance(false), 13500);
    EXPECT_EQ(trips->totalDistance(true), 12500);
    EXPECT_DOUBLE_EQ(trips->revenue(DataFilter::unfiltered()), 3.75 + 0.3);
}

TEST_F(OutlineEntitiesTest, TimeEntriesRoundByTheTaskAndAMissingOrZeroStepIsAMinute) {
    struct Case {
        const char* name;
        QVariant method;
        QVariant minutes;
        qint64 seconds;
        double rounded;
    };
    const QList<Case> cases{
        {"nearest, 90 s", 1, 1, 90, 120},
        {"nearest, 89 s", 1, 1, 89, 60},
        {"up, 61 s", 2, 1, 61, 120},
        {"down, 119 s", 0, 1, 119, 60},
        {"no method, 119 s", QVariant(), 1, 119, 60},
        {"nearest, 15 min, 450 s: a half rounds up", 1, 15, 450, 900},
        {"down, 15 min, 899 s", 0, 15, 899, 0},
        {"step 0, nearest, 95 s", 1, 0, 95, 120},
        {"no step, up, 95 s", 2, QVariant(), 95, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        task->writeSilently([&] {
            task->setValue(QStringLiteral("roundingMethod"), c.method);
            task->setValue(QStringLiteral("roundingMinutes"), c.minutes);
        });
        EXPECT_EQ(record(task, at(2024, 3, 18, 9), c.seconds)->roundedDuration(), c.rounded);
    }
}

TEST_F(OutlineEntitiesTest, PreferencesAreOneObjectWithDefaultsAndDatedWorkingTimes) {
    // A duplicate (as two devices may create before they sync) is reduced to one object.
    auto* first = insert<Preferences>();
    auto* second = insert<Preferences>();
    ASSERT_TRUE(view->save());
    Preferences* preferences = Preferences::fetch(*view);
    ASSERT_TRUE(preferences);
    EXPECT_TRUE(preferences == first || preferences == second);
    EXPECT_TRUE((preferences == first ? second : first)->isDeleted());
    EXPECT_EQ(Preferences::fetch(*view), preferences);
    EXPECT_EQ(preferences->stringValue(QStringLiteral("uniqueID")),
              QStringLiteral("VELT_PREFERENCES_UNIQUE_IDENTIFIER"));
    EXPECT_EQ(preferences->value(QStringLiteral("allowMultipleTimers")), QVariant(false));
    EXPECT_EQ(preferences->stringValue(QStringLiteral("currencyCode")), QStringLiteral("USD"));
    EXPECT_EQ(preferences->doubleValue(QStringLiteral("workingDayLengthSeconds")), 28800.0);
    for (const char* key : {"timeFormat", "sortOption", "sortDirection", "minRecordSeconds", "source"})
        EXPECT_EQ(preferences->value(QLatin1String(key)).toDouble(), 0.0) << key;
    EXPECT_EQ(preferences->value(QStringLiteral("workingTimes")), QVariant(QString()));
    EXPECT_EQ(preferences->workingTimes(at(2024, 3, 18)).hours(at(2024, 3, 18, 12)), 28800);
    EXPECT_EQ(preferences->workingTimes(at(2024, 3, 17)).hours(at(2024, 3, 17, 12)), 0);

    const QTimeZone utc = QTimeZone::utc();
    const QList<HistoricWorkingTime> history{
        {QDateTime(QDate(2022, 1, 1), QTime(0, 0), utc),
         QDateTime(QDate(2022, 12, 31), QTime(23, 59, 59), utc), QStringLiteral("0,100,100,100,100,100,0")},
        {QDateTime(QDate(2023, 1, 1), QTime(0, 0), utc),
         QDateTime(QDate(2023, 6, 30), QTime(23, 59, 59), utc), QStringLiteral("0,200,200,200,200,200,0")},
    };
    preferences->setValue(QStringLiteral("workingTimes"), QStringLiteral("0,300,300,300,300,300,0"));
    preferences->setValue(QStringLiteral("historicWorkingTimes"), HistoricWorkingTime::encodeStored(history));
    auto mondayHours = [&](const QDateTime& date) {
        return preferences->workingTimes(date).intervals.value(1);
    };
    EXPECT_EQ(mondayHours(QDateTime(QDate(2023, 3, 15), QTime(12, 0), utc)), 200);
    EXPECT_EQ(mondayHours(QDateTime(QDate(2023, 1, 1), QTime(0, 0), utc)), 200);
    EXPECT_EQ(mondayHours(QDateTime(QDate(2022, 12, 31), QTime(23, 59, 59), utc)), 100);
    EXPECT_EQ(mondayHours(QDateTime(QDate(2023, 7, 15), QTime(12, 0), utc)), 300);
    EXPECT_EQ(Preferences::historicWorkingTimeCache().size(), 2);

    // A change made while silenced keeps the cache; a real change empties it.
    preferences->writeSilently(
        [&] { preferences->setValue(QStringLiteral("historicWorkingTimes"), QString()); });
    EXPECT_EQ(Preferences::historicWorkingTimeCache().size(), 2);
    preferences->setValue(QStringLiteral("historicWorkingTimes"), QStringLiteral("short"));
    EXPECT_TRUE(Preferences::historicWorkingTimeCache().isEmpty());
    EXPECT_EQ(mondayHours(QDateTime(QDate(2023, 3, 15), QTime(12, 0), utc)), 300);
}

TEST_F(OutlineEntitiesTest, ReopeningAProjectReopensItsCompletedCategoryButNotTheCategorysOtherProjects) {
    auto* other = insert<Project>(QStringLiteral("Other"));
    other->setToOne(QStringLiteral("relatedCategory"), category);
    category->setCompleted(true);
    ASSERT_TRUE(other->isCompleted());
    ASSERT_TRUE(task->isCompleted());

    project->setCompleted(false);
    EXPECT_FALSE(category->isCompleted());
    EXPECT_FALSE(task->isCompleted());
    EXPECT_FALSE(subtask->isCompleted());
    EXPECT_TRUE(other->isCompleted()) << "the category's own carry-over stays silent";
    EXPECT_FALSE(category->ignoreObservers());
}

TEST_F(OutlineEntitiesTest, ACategoryReadWithColourZeroTakesItsFirstActiveProjectsColour) {
    struct Case {
        const char* name;
        QVariant stored;
        QList<std::tuple<qint64, QVariant, bool>> projects; // sort index, colour, completed
        QVariant repaired;
    };
    const QList<Case> cases{
        {"lowest-sorted active project",
         0,
         {{0, 0x112233, true}, {2, 0x445566, false}, {1, 0x778899, false}},
         0x778899},
        {"no active project", 0, {{0, 0x112233, true}}, 0xF58C6E},
        {"no project", 0, {}, 0xF58C6E},
        {"a colour of its own", 0x00CA8F, {{0, 0x112233, false}}, 0x00CA8F},
        {"an unset colour is left to the repair", QVariant(), {{0, 0x112233, false}}, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* stored = insert<ProjectCategory>(QString::fromLatin1(c.name));
        for (const auto& [sortIndex, color, completed] : c.projects) {
            auto* member = insert<Project>();
            member->setValue(QStringLiteral("sortIndex"), sortIndex);
            member->setValue(QStringLiteral("color"), color);
            member->setToOne(QStringLiteral("relatedCategory"), stored);
            if (completed)
                member->setCompleted(true);
        }
        stored->writeSilently([&] { stored->setValue(QStringLiteral("color"), c.stored); });
        ASSERT_TRUE(view->save());

        ObjectContext reader(store, ObjectContext::ConcurrencyType::mainQueue);
        auto* read = fetch<ProjectCategory>(reader, stored->uniqueID());
        ASSERT_TRUE(read);
        const QVariant color = read->value(QStringLiteral("color"));
        EXPECT_EQ(color.isValid(), c.repaired.isValid());
        if (c.repaired.isValid()) {
            EXPECT_EQ(color.toLongLong(), c.repaired.toLongLong());
        }
    }
}

TEST_F(OutlineEntitiesTest, ATasksShadeFollowsItsPlaceAmongItsSortedSiblingsTiesInStoredOrder) {
    project->setValue(QStringLiteral("color"), 0x3080F0);
    task->setValue(QStringLiteral("sortIndex"), 5);
    QList<TimedTask*> tasks{task};
    QList<TimedSubTask*> subtasks{subtask};
    subtask->setValue(QStringLiteral("sortIndex"), 3);
    for (const qint64 sortIndex : {1, 5, 3, 5, -2}) {
        auto* made = insert<TimedTask>(QStringLiteral("Task %1").arg(sortIndex));
        made->setValue(QStringLiteral("sortIndex"), sortIndex);
        made->setToOne(QStringLiteral("relatedProject"), project);
        tasks.append(made);
        auto* part = insert<TimedSubTask>(QStringLiteral("Part %1").arg(sortIndex));
        part->setValue(QStringLiteral("sortIndex"), sortIndex);
        part->setToOne(QStringLiteral("relatedTask"), task);
        subtasks.append(part);
    }
    // The shade by the place the sorted list gives.
    auto expected = [](const RGBColor& base, qsizetype position, qsizetype count) {
        const RGBColor shade = base.mixedWith(RGBColor::fromHex(0x000000), 0.5);
        return base.mixedWith(shade, double(position) / double(std::max<qsizetype>(count, 10)));
    };
    const QList<ATask*> sortedTasks = project->sortedTasks(DataFilter::unfiltered());
    for (TimedTask* each : tasks) {
        SCOPED_TRACE(each->name().toStdString());
        EXPECT_EQ(each->displayColor(),
                  expected(RGBColor::fromHex(0x3080F0), sortedTasks.indexOf(each), sortedTasks.size()));
    }
    const QList<ATask*> sortedParts = task->sortedSubtasks(DataFilter::unfiltered());
    for (TimedSubTask* each : subtasks) {
        SCOPED_TRACE(each->name().toStdString());
        EXPECT_EQ(each->displayColor(),
                  expected(task->displayColor(), sortedParts.indexOf(each), sortedParts.size()));
    }
}
