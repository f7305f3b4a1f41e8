#include "ReminderFixture.h"

#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"

namespace {

const QString kDueTomorrow = QStringLiteral("Is due tomorrow");
const QString kTimeHalf = QStringLiteral("Less than half of the planned time is left");
const QString kTimeQuarter = QStringLiteral("Less than a quarter of the planned time is left");
const QString kTimeUsedUp = QStringLiteral("The planned time is used up");
const QString kBudgetHalf = QStringLiteral("Less than half of the planned budget is left");
const QString kBudgetQuarter = QStringLiteral("Less than a quarter of the planned budget is left");
const QString kBudgetUsedUp = QStringLiteral("The planned budget is used up");

QString dueIn(int days) {
    return QStringLiteral("Is due in %1 days").arg(days);
}

} // namespace

// Due dates and plan warnings; now is Wednesday 20 March 2024, 12:00 in Berlin.
class ReminderControllerPlansTest : public ReminderFixture {
protected:
    static constexpr qint64 kHour = 3600;

    Project* projectWithPlan(const char* name, std::optional<double> hours, std::optional<double> budget) {
        Project* made = project(name);
        made->setValue(QStringLiteral("defaultHourlyRate"), 100);
        if (hours)
            made->setValue(QStringLiteral("plannedDuration"), *hours * kHour);
        if (budget)
            made->setValue(QStringLiteral("plannedBudget"), *budget);
        return made;
    }
    // A task at 100 an hour with `spent` hours tracked before noon today and its timer running.
    TimedTask* trackedTask(Project* in, const char* name, double spent) {
        TimedTask* task = timed(in, name);
        task->setValue(QStringLiteral("hourlyRate"), 100);
        entry(task, at(2024, 3, 20, 0), qint64(spent * kHour));
        entry(task, Clock::now(), std::nullopt);
        return task;
    }
    QList<Shown> warnings(const QList<std::pair<QString, QString>>& titlesAndMessages) {
        QList<Shown> list;
        for (const auto& [title, message] : titlesAndMessages)
            list.append({Clock::now().addSecs(5), title, message, {}});
        return list;
    }
};

TEST_F(ReminderControllerPlansTest, DeadlinesComeAtNoonTenFiveThreeAndOneCalendarDaysBeforeTheDueDay) {
    const struct {
        const char* sentence;
        QDateTime now;
        QDateTime due;
        QList<std::pair<QDateTime, QString>> shown;
    } cases[] = {
        {"due half an hour into 1 April: the last one on the day the clocks go forward",
         at(2024, 3, 20, 12),
         at(2024, 4, 1, 0, 30),
         {{at(2024, 3, 22, 12), dueIn(10)},
          {at(2024, 3, 27, 12), dueIn(5)},
          {at(2024, 3, 29, 12), dueIn(3)},
          {at(2024, 3, 31, 12), kDueTomorrow}}},
        {"due late on the day after the clocks go back",
         at(2024, 10, 15, 12),
         at(2024, 10, 28, 23, 30),
         {{at(2024, 10, 18, 12), dueIn(10)},
          {at(2024, 10, 23, 12), dueIn(5)},
          {at(2024, 10, 25, 12), dueIn(3)},
          {at(2024, 10, 27, 12), kDueTomorrow}}},
        {"ten days before 10 March 2024 is 29 February",
         at(2024, 2, 20, 8),
         at(2024, 3, 10, 9),
         {{at(2024, 2, 29, 12), dueIn(10)},
          {at(2024, 3, 5, 12), dueIn(5)},
          {at(2024, 3, 7, 12), dueIn(3)},
          {at(2024, 3, 9, 12), kDueTomorrow}}},
        {"the day before 1 March 2025 is 28 February",
         at(2025, 2, 10, 12),
         at(2025, 3, 1, 23, 59),
         {{at(2025, 2, 19, 12), dueIn(10)},
          {at(2025, 2, 24, 12), dueIn(5)},
          {at(2025, 2, 26, 12), dueIn(3)},
          {at(2025, 2, 28, 12), kDueTomorrow}}},
        {"due in two days: only tomorrow's is still ahead",
         at(2024, 3, 20, 12),
         at(2024, 3, 22, 10),
         {{at(2024, 3, 21, 12), kDueTomorrow}}},
        {"due later today: all four have passed", at(2024, 3, 20, 12), at(2024, 3, 20, 18), {}},
    };
    settings().setReminderDeadlines(true);
    TimedTask* launch = timed(web, "Launch");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        Clock::setNowForTesting(row.now);
        launch->setValue(QStringLiteral("dueDate"), row.due);
        rebuild();
        EXPECT_EQ(controller->pendingIdentifiers().size(), 4) << "past dates are recorded too";
        QList<Shown> expected;
        for (const auto& [date, message] : row.shown)
            expected.append({date, QStringLiteral("Launch"), message, {}});
        EXPECT_EQ(showUntilNothingIsPending(expected), expected);
    }
}

TEST_F(ReminderControllerPlansTest, OpenProjectsOpenTimedTasksAndTheirSubTasksGetDeadlines) {
    settings().setReminderDeadlines(true);
    const QDateTime due = at(2024, 3, 22, 10);
    auto dueOn = [&](AData* item, const QDateTime& date) { item->setValue(QStringLiteral("dueDate"), date); };

    dueOn(web, due);
    Project* app = project("App");
    app->setToOne(QStringLiteral("relatedCategory"),
                  model->createCategory(QStringLiteral("Clients"), SourceType::local));
    dueOn(app, due);
    TimedTask* website = timed(web, "Website");
    dueOn(website, due);
    dueOn(model->createTimedSubTask(website, QStringLiteral("Design")), due);
    TimedTask* old = timed(web, "Old");
    dueOn(old, due);
    old->setCompleted(true);
    dueOn(timed(web, "Late"), at(2024, 3, 19, 10));
    for (TaskType kind : {TaskType::mileage, TaskType::fixedRate}) {
        ATask* other = model->createTask(app, kind);
        other->setValue(QStringLiteral("name"), QStringLiteral("Other kind"));
        dueOn(other, due);
    }
    // A completed project is archived, with everything in i
    Project* done = project("Done");
    dueOn(done, due);
    dueOn(timed(done, "In the archive"), due);
    done->setCompleted(true);

    rebuild();
    QList<Shown> shown = showUntilNothingIsPending({{at(2024, 3, 21, 12), {}, {}, {}}});
    QStringList titles;
    for (const Shown& notification : shown)
        titles.append(notification.title);
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Clients: App"), QStringLiteral("Web"),
                                   QStringLiteral("Website"), QStringLiteral("Website: Design")}));

    settings().setReminderDeadlines(false);
    rebuild();
    EXPECT_EQ(controller->pendingIdentifiers(), QStringList());
}

TEST_F(ReminderControllerPlansTest, AWarningTellsHowMuchOfThePlanIsLeft) {
    settings().setReminderBudgets(true);
    const struct {
        const char* sentence;
        bool budget;
        double spentHours;
        std::optional<QString> message;
    } cases[] = {
        {"6 of 10 h spent: less than half left", false, 6, kTimeHalf},
        {"5 of 10 h spent: half left is no warning", false, 5, std::nullopt},
        {"7.5 of 10 h spent: a quarter left is still below half", false, 7.5, kTimeHalf},
        {"8 of 10 h spent: less than a quarter left", false, 8, kTimeQuarter},
        {"10 of 10 h spent: nothing left", false, 10, kTimeQuarter},
        {"11 of 10 h spent: the plan is exceeded", false, 11, kTimeUsedUp},
        {"600 of 1,000 spent: less than half of the budget left", true, 6, kBudgetHalf},
        {"500 of 1,000 spent: half the budget left is no warning", true, 5, std::nullopt},
        {"800 of 1,000 spent: less than a quarter of the budget left", true, 8, kBudgetQuarter},
        {"1,050 of 1,000 spent: the budget is exceeded", true, 10.5, kBudgetUsedUp},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        Project* plain = project("Plain");
        TimedTask* task = trackedTask(plain, row.sentence, row.spentHours);
        task->setValue(row.budget ? QStringLiteral("plannedBudget") : QStringLiteral("plannedDuration"),
                       row.budget ? 1000 : 10 * kHour);
        rebuild();
        QList<Shown> expected;
        if (row.message)
            expected = warnings({{QString::fromLatin1(row.sentence), *row.message}});
        EXPECT_EQ(showUntilNothingIsPending(expected), expected);
    }
}

TEST_F(ReminderControllerPlansTest, ARunningTimerCountsAgainstItsTaskElseItsParentTaskElseItsProject) {
    settings().setReminderBudgets(true);
    const struct {
        const char* sentence;
        std::function<void()> build;
        QList<std::pair<QString, QString>> warned;
    } cases[] = {
        {"a task with both plans is warned of its time only, and its project is not looked at",
         [this] {
             Project* over = projectWithPlan("Over budget", 1, 1);
             TimedTask* task = trackedTask(over, "Both", 6);
             task->setValue(QStringLiteral("plannedDuration"), 10 * kHour);
             task->setValue(QStringLiteral("plannedBudget"), 100);
         },
         {{QStringLiteral("Both"), kTimeHalf}}},
        {"a task without plans: its project is warned of time and budget",
         [this] { trackedTask(projectWithPlan("Planned", 10, 1000), "Plain", 6); },
         {{QStringLiteral("Planned"), kTimeHalf}, {QStringLiteral("Planned"), kBudgetHalf}}},
        {"two timers on two tasks of one project: the project is judged once",
         [this] {
             Project* shared = projectWithPlan("Shared", 10, std::nullopt);
             trackedTask(shared, "First", 3);
             trackedTask(shared, "Second", 5);
         },
         {{QStringLiteral("Shared"), kTimeQuarter}}},
        {"a sub-task without plans counts against its parent task, whose sub-tasks count too",
         [this] {
             Project* outer = projectWithPlan("Outer", 100, std::nullopt);
             TimedTask* parent = timed(outer, "Parent");
             parent->setValue(QStringLiteral("plannedDuration"), 10 * kHour);
             TimedSubTask* child = model->createTimedSubTask(parent, QStringLiteral("Child"));
             entry(child, at(2024, 3, 20, 0), 8 * kHour);
             entry(child, Clock::now(), std::nullopt);
         },
         {{QStringLiteral("Parent"), kTimeQuarter}}},
        {"a project without plans of its own is judged against the plans of its tasks, its budget "
         "coming from the planned hours at its rate",
         [this] {
             Project* summed = projectWithPlan("Summed", std::nullopt, std::nullopt);
             TimedTask* planned = timed(summed, "Planned");
             planned->setValue(QStringLiteral("plannedDuration"), 10 * kHour);
             entry(planned, at(2024, 3, 20, 0), 8 * kHour);
             trackedTask(summed, "Unplanned", 1);
         },
         {{QStringLiteral("Summed"), kTimeQuarter}, {QStringLiteral("Summed"), kBudgetQuarter}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        row.build();
        rebuild();
        const QList<Shown> expected = warnings(row.warned);
        EXPECT_EQ(showUntilNothingIsPending(expected), expected);
    }

    // Each item was judged once; the timers run on, so nothing is judged again.
    rebuild();
    EXPECT_EQ(controller->pendingIdentifiers(), QStringList());
    settings().setReminderBudgets(false);
    trackedTask(projectWithPlan("Off", 10, 1000), "Switched off", 9);
    rebuild();
    EXPECT_EQ(controller->pendingIdentifiers(), QStringList());
}

TEST_F(ReminderControllerPlansTest, ItemsWithoutAnIdentifierAreEachWarnedOfTheirOwnPlan) {
    settings().setReminderBudgets(true);
    for (const char* name : {"First", "Second"}) {
        TimedTask* task = trackedTask(web, name, 6);
        task->setValue(QStringLiteral("plannedDuration"), 10 * kHour);
        task->setValue(QStringLiteral("uniqueID"), QVariant());
    }
    rebuild();
    QStringList warned;
    for (const Shown& shown : showUntilNothingIsPending({{Clock::now().addSecs(5), {}, {}, {}}})) {
        EXPECT_EQ(shown.message, kTimeHalf);
        warned.append(shown.title);
    }
    warned.sort();
    EXPECT_EQ(warned, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
}

TEST_F(ReminderControllerPlansTest, ATripWithAPlannedTimeIsWarnedUnderItsOwnName) {
    settings().setReminderBudgets(true);
    ATask* trips = model->createTask(web, TaskType::mileage);
    trips->setValue(QStringLiteral("name"), QStringLiteral("Trips"));
    trips->setValue(QStringLiteral("plannedDuration"), 10 * kHour);
    MileageTaskRecord* trip = model->createMileageTaskRecord(static_cast<MileageTask*>(trips));
    trip->setValue(QStringLiteral("timeStart"), Clock::now().addSecs(-6 * kHour));
    trip->setValue(QStringLiteral("timeEnd"), QVariant());
    rebuild();
    const QList<Shown> expected = warnings({{QStringLiteral("Trips"), kTimeHalf}});
    EXPECT_EQ(showUntilNothingIsPending(expected), expected);
}

TEST_F(ReminderControllerPlansTest, ARecurringPlanCountsOnlyTheTimeOfTheCurrentPeriod) {
    settings().setReminderBudgets(true);
    TimedTask* monthly = timed(web, "Monthly");
    // Monthly from the first of the month: 8 h in February do not count in March.
    monthly->setValue(QStringLiteral("recurringPeriod"), 301);
    monthly->setValue(QStringLiteral("plannedDuration"), 10 * kHour);
    entry(monthly, at(2024, 2, 26, 9), 8 * kHour);
    entry(monthly, at(2024, 3, 18, 9), 6 * kHour);
    entry(monthly, Clock::now(), std::nullopt);
    rebuild();
    const QList<Shown> expected = warnings({{QStringLiteral("Monthly"), kTimeHalf}});
    EXPECT_EQ(showUntilNothingIsPending(expected), expected);
}
