#include "TaskFormFixture.h"

#include "app/Classes/forms/TaskFormSupport.h"
#include "app/Classes/forms/TimedSubTaskForm.h"
#include "app/Classes/forms/TimedTaskForm.h"

#include "Vellum/FormElementDurationInput.h"

using namespace TaskFormActions;

class TaskFormSupportTest : public TaskFormFixture {};

// The two timed forms couple rate, planned time and budget by one rule: each row runs on both.
TEST_F(TaskFormSupportTest, rateTimeAndBudgetAreCoupledAlikeInBothTimedForms) {
    enum Edit { budget, hours, rate };
    const struct {
        const char* sentence;
        double dayLength; // 0: per hour
        double hourlyRate;
        Edit edit;
        const char* typed;
        double seconds;
        double shownBudget;
    } cases[] = {
        {"1,000 at 50 an hour plans 72,000 s", 0, 50, budget, "1000", 72000, 1000},
        {"a budget at a rate of 0 plans nothing", 0, 0, budget, "500", 0, 500},
        {"100 at 7 an hour: 51,428.57 s cut to whole minutes", 0, 7, budget, "100", 51420, 100},
        {"10 hours at 50 an hour budget 500", 0, 50, hours, "10", 36000, 500},
        {"a new rate of 80 for 1 planned hour budgets 80", 0, 50, rate, "80", 3600, 80},
        {"1,000 at 400 a day of 8 h is 50 an hour: 72,000 s", 28800, 50, budget, "1000", 72000, 1000},
        {"a daily rate of 480 for 1 planned hour budgets 60", 28800, 50, rate, "480", 3600, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        if (c.dayLength > 0)
            showDays(c.dayLength);
        else
            synced().setValue(QStringLiteral("timeFormat"), 0);
        TimedTask* parent = task(QString::fromUtf8(c.sentence), home);
        parent->setValue(QStringLiteral("hourlyRate"), c.hourlyRate);
        parent->setValue(QStringLiteral("modifierFlags"), ModifierFlag::hourlyRate);
        parent->setValue(QStringLiteral("plannedDuration"), 3600.0);
        TimedSubTask* child = subtask(QString::fromUtf8(c.sentence), parent);
        child->setValue(QStringLiteral("hourlyRate"), c.hourlyRate);
        child->setValue(QStringLiteral("modifierFlags"), ModifierFlag::hourlyRate);
        child->setValue(QStringLiteral("plannedDuration"), 3600.0);
        ASSERT_TRUE(view->save());

        auto check = [&](auto& form, ATask* edited) {
            EXPECT_DOUBLE_EQ(form.plannedBudgetElement().value(), c.hourlyRate) << "opened: rate × 1 h";
            switch (c.edit) {
            case budget:
                enter(form.plannedBudgetElement(), QString::fromUtf8(c.typed));
                break;
            case hours:
                enterHours(form.plannedDurationElement(), QString::fromUtf8(c.typed).toInt());
                break;
            case rate:
                enter(form.hourlyRateElement(), QString::fromUtf8(c.typed));
                break;
            }
            EXPECT_DOUBLE_EQ(form.plannedDurationElement().value(), c.seconds);
            EXPECT_DOUBLE_EQ(form.plannedBudgetElement().value(), c.shownBudget);
            pressDone(form);
            EXPECT_DOUBLE_EQ(edited->plannedDuration(), c.seconds);
        };
        {
            SCOPED_TRACE("task");
            TimedTaskForm form(*model, HeadlessFormViewFactory::shared(), parent);
            check(form, parent);
        }
        {
            SCOPED_TRACE("sub-task");
            TimedSubTaskForm form(*model, HeadlessFormViewFactory::shared(), child, nullptr);
            check(form, child);
        }
    }
}

TEST_F(TaskFormSupportTest, aNewTaskGoesToTheProjectOfWhatWasSelected) {
    TimedTask* parent = task(QStringLiteral("Parent"), home);
    TimedSubTask* child = subtask(QStringLiteral("Child"), parent);
    MileageTask* trips = task<MileageTask>(QStringLiteral("Trips"), shared);
    ProjectCategory* category = this->category(QStringLiteral("Work"));
    const struct {
        const char* sentence;
        AData* selected;
        Project* project;
    } cases[] = {
        {"a project", home, home},
        {"a task", trips, shared},
        {"a sub-task: its parent's project", child, home},
        {"a category", category, nullptr},
        {"nothing", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(TaskForms::projectOf(c.selected), c.project);
    }
}
