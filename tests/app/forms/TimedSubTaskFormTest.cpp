#include "TaskFormFixture.h"

#include "app/Classes/forms/ConvertTimedTasksForm.h"
#include "app/Classes/forms/NewItemForms.h"
#include "app/Classes/forms/TimedSubTaskForm.h"

#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementFromToDatePicker.h"

#include "objectstore/TestModel.h"

using namespace TaskFormActions;

// Below Home: Design (60 an hour) with the sub-task Sketch following its rate.
class TimedSubTaskFormTest : public TaskFormFixture {
protected:
    void SetUp() override {
        TaskFormFixture::SetUp();
        design = task(QStringLiteral("Design"), home);
        design->setValue(QStringLiteral("hourlyRate"), 60.0);
        sketch = subtask(QStringLiteral("Sketch"), design);
        sketch->setValue(QStringLiteral("hourlyRate"), 60.0);
        sketch->setValue(QStringLiteral("modifierFlags"), 0);
        sketch->setValue(QStringLiteral("plannedDuration"), 7200.0);
        ASSERT_TRUE(view->save());
    }
    std::unique_ptr<TimedSubTaskForm> makeForm(TimedSubTask* editing, TimedTask* parent = nullptr) {
        auto form =
            std::make_unique<TimedSubTaskForm>(*model, HeadlessFormViewFactory::shared(), editing, parent);
        watch(*form);
        return form;
    }

    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
};

TEST_F(TimedSubTaskFormTest, theElementsFollowAddingOrEditingTheSideAndTheUsersRole) {
    TimedTask* teamParent = task(QStringLiteral("Team parent"), shared);
    teamParent->setValue(QStringLiteral("source"), 1);
    TimedSubTask* teamChild = subtask(QStringLiteral("Team child"), teamParent);
    teamChild->setValue(QStringLiteral("source"), 1);
    TimedSubTask* done = subtask(QStringLiteral("Done"), design);
    done->setCompleted(true);
    ASSERT_TRUE(view->save());
    const struct {
        const char* sentence;
        Who who;
        TimedSubTask* editing;
        bool enabled;
        bool mayChange; // the lock and the budget
        bool convert;
        bool doneEnabled;
    } cases[] = {
        {"a new sub-task", nobody, nullptr, true, true, false, false},
        {"a local sub-task", nobody, sketch, true, true, true, true},
        {"a completed sub-task", nobody, done, false, false, false, true},
        {"a team sub-task for a member", member, teamChild, true, false, false, true},
        {"a team sub-task for an administrator", admin, teamChild, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        become(c.who);
        const auto form = makeForm(c.editing, c.editing ? nullptr : design);
        EXPECT_EQ(form->title(), localized(c.editing ? "TimedSubTaskEditTitle" : "TimedSubTaskAddNewTitle"));
        EXPECT_EQ(form->enabled(), c.enabled);
        EXPECT_EQ(form->hourlyRateLockButton().enabled(), c.mayChange);
        EXPECT_EQ(form->plannedBudgetElement().enabled(), c.mayChange);
        EXPECT_TRUE(form->hourlyRateLockButton().isOn());
        EXPECT_FALSE(form->hourlyRateElement().enabled());
        EXPECT_EQ(contains(*form, form->convertToTaskButton()), c.convert);
        EXPECT_EQ(form->doneButton().enabled(), c.doneEnabled);
        EXPECT_EQ(form->tasksElement().selectedValue(),
                  (c.editing ? c.editing->relatedTask() : design)->uniqueID());
    }
}

TEST_F(TimedSubTaskFormTest, aNewSubTaskNeedsANameAndAParentAndFollowsTheParentsRate) {
    const auto form = makeForm(nullptr);
    EXPECT_EQ(form->tasksElement().selectedName(), localized("pleaseSelect"));
    type(form->nameElement(), QStringLiteral("Ink"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->nameElement().hasChanges(); }));
    EXPECT_FALSE(form->doneButton().enabled());
    chooseValue(form->tasksElement(), design->uniqueID());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return form->doneButton().enabled(); }));
    EXPECT_DOUBLE_EQ(form->hourlyRateElement().value(), 60);
    pressDone(*form);
    auto* ink = named<TimedSubTask>(QStringLiteral("Ink"));
    ASSERT_TRUE(ink);
    EXPECT_EQ(closedWith(), ink);
    EXPECT_EQ(ink->relatedTask(), design);
    EXPECT_DOUBLE_EQ(ink->doubleValue(QStringLiteral("hourlyRate")), 60);
    EXPECT_EQ(ink->modifierFlags() & ModifierFlag::hourlyRate, 0);
    EXPECT_EQ(model->undoMenuItemTitle(), "Undo " + localized("TimedSubTaskAddNewTitle"));
}

TEST_F(TimedSubTaskFormTest, theLockTakesTheParentsRateAgainAndClearsItsBit) {
    TimedTask* plain = task(QStringLiteral("Plain"), home);
    plain->setValue(QStringLiteral("hourlyRate"), QVariant());
    sketch->setValue(QStringLiteral("hourlyRate"), 75.0);
    sketch->setValue(QStringLiteral("modifierFlags"),
                     ModifierFlag::hourlyRate | ModifierFlag::projectRounding);
    ASSERT_TRUE(view->save());
    preferences().setDefaultHourlyRate(33);
    {
        const auto form = makeForm(sketch);
        EXPECT_FALSE(form->hourlyRateLockButton().isOn());
        EXPECT_TRUE(form->hourlyRateElement().enabled());
        EXPECT_DOUBLE_EQ(form->hourlyRateElement().value(), 75);
        EXPECT_DOUBLE_EQ(form->plannedBudgetElement().value(), 150) << "75 for 2 h";
        click(form->hourlyRateLockButton());
        EXPECT_DOUBLE_EQ(form->hourlyRateElement().value(), 60);
        EXPECT_FALSE(form->hourlyRateElement().enabled());
        EXPECT_DOUBLE_EQ(form->plannedBudgetElement().value(), 120);
        chooseValue(form->tasksElement(), plain->uniqueID());
        EXPECT_DOUBLE_EQ(form->hourlyRateElement().value(), 33) << "a parent without a rate: the device's";
        chooseValue(form->tasksElement(), design->uniqueID());
        pressDone(*form);
    }
    EXPECT_DOUBLE_EQ(sketch->doubleValue(QStringLiteral("hourlyRate")), 60);
    EXPECT_EQ(sketch->modifierFlags(), ModifierFlag::projectRounding);

    showDays(28800);
    sketch->setValue(QStringLiteral("hourlyRate"), 50.0);
    const auto days = makeForm(sketch);
    EXPECT_EQ(days->hourlyRateElement().label(), localized("TimedTaskDailyRateLabel"));
    EXPECT_DOUBLE_EQ(days->hourlyRateElement().value(), 400);
    click(days->hourlyRateLockButton());
    click(days->hourlyRateLockButton());
    enter(days->hourlyRateElement(), QStringLiteral("400"));
    pressDone(*days);
    EXPECT_DOUBLE_EQ(sketch->doubleValue(QStringLiteral("hourlyRate")), 50);
    EXPECT_EQ(sketch->modifierFlags() & ModifierFlag::hourlyRate, ModifierFlag::hourlyRate);
}

TEST_F(TimedSubTaskFormTest, anUntouchedSubTaskIsSavedUnchanged) {
    showDays(27000);
    sketch->setValue(QStringLiteral("hourlyRate"), 30.732);
    sketch->setValue(QStringLiteral("plannedDuration"), 3725.5);
    sketch->setValue(QStringLiteral("dueDate"), at(2024, 5, 31, 18));
    ASSERT_TRUE(view->save());
    const QJsonObject before = sketch->toDict();
    const auto form = makeForm(sketch);
    pressDone(*form);
    EXPECT_EQ(closedWith(), sketch);
    EXPECT_EQ(sketch->toDict(), before);
}

TEST_F(TimedSubTaskFormTest, aParentWithRecordsIsNamedAndTheyMoveOnlyAfterTheSave) {
    TimedTask* busy = task(QStringLiteral("Busy"), home);
    worked(busy, 3600);
    ASSERT_TRUE(view->save());
    const auto form = makeForm(nullptr, design);
    EXPECT_TRUE(form->hasRecordsHintElement().isHidden());
    chooseValue(form->tasksElement(), busy->uniqueID());
    EXPECT_FALSE(form->hasRecordsHintElement().isHidden());
    EXPECT_EQ(form->hasRecordsHintElement().value(), localized("TimedSubTaskTaskHasAlreadyRecordsHint"));
    type(form->nameElement(), QStringLiteral("New part"));

    ASSERT_TRUE(TestModel::refuseNewRows(model->coreDataCoordinator().storePath(), QStringLiteral("adata")));
    pressDone(*form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSaving(); }));
    EXPECT_EQ(noticeTexts(*form), QStringList{localized("TaskSaveFailedError")});
    EXPECT_EQ(closes->count, 0) << "nothing closes as if saved";
    EXPECT_EQ(busy->toMany(QStringLiteral("records")).size(), 1) << "the records stay where they were";

    ASSERT_TRUE(TestModel::acceptNewRows(model->coreDataCoordinator().storePath(), QStringLiteral("adata")));
    pressDone(*form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closes->count == 1; }));
    auto* part = named<TimedSubTask>(QStringLiteral("New part"));
    ASSERT_TRUE(part);
    EXPECT_EQ(closedWith(), part);
    EXPECT_TRUE(busy->toMany(QStringLiteral("records")).isEmpty()) << "moved into a sub-task of their own";
    EXPECT_EQ(busy->sortedSubtasks(DataFilter::unfiltered()).size(), 2);
}

TEST_F(TimedSubTaskFormTest, DoneThatCannotWriteSaysWhyAndTheSubTaskKeepsItsParent) {
    TimedTask* teamParent = task(QStringLiteral("Team parent"), shared);
    teamParent->setValue(QStringLiteral("source"), 1);
    TimedTask* spare = task(QStringLiteral("Spare"), home);
    ASSERT_TRUE(view->save());
    {
        SCOPED_TRACE("a local sub-task under a team task");
        become(admin);
        const auto form = makeForm(sketch);
        chooseValue(form->tasksElement(), teamParent->uniqueID());
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("FormTaskSourceTypesDoNotMatchError")});
        EXPECT_EQ(closes->count, 0);
        EXPECT_EQ(sketch->relatedTask(), design);
    }
    {
        SCOPED_TRACE("the chosen parent was deleted meanwhile");
        const auto form = makeForm(sketch);
        chooseValue(form->tasksElement(), spare->uniqueID());
        model->deleteObjects({spare}, true);
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("TaskParentVanishedError")});
        EXPECT_EQ(closes->count, 0);
        EXPECT_EQ(sketch->relatedTask(), design);
    }
    {
        SCOPED_TRACE("the sub-task was deleted meanwhile");
        const auto form = makeForm(sketch);
        model->deleteObjects({sketch}, true);
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("TaskVanishedError")});
        EXPECT_EQ(closes->count, 0);
    }
}

TEST_F(TimedSubTaskFormTest, theEntryPointsOpenTheFormOfTheTasksKind) {
    MileageTask* trips = task<MileageTask>(QStringLiteral("Trips"), home);
    const auto edit = makeEditTaskForm(sketch, *model, HeadlessFormViewFactory::shared());
    EXPECT_TRUE(std::dynamic_pointer_cast<TimedSubTaskForm>(edit));
    const auto add = makeNewSubTaskForm(design, *model, HeadlessFormViewFactory::shared());
    const auto added = std::dynamic_pointer_cast<TimedSubTaskForm>(add);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->tasksElement().selectedValue(), design->uniqueID());
    EXPECT_FALSE(makeNewSubTaskForm(sketch, *model, HeadlessFormViewFactory::shared())) << "no sub-sub-tasks";
    EXPECT_FALSE(makeNewSubTaskForm(trips, *model, HeadlessFormViewFactory::shared()));
    EXPECT_FALSE(makeEditTaskForm(nullptr, *model, HeadlessFormViewFactory::shared()));

    const auto form = makeForm(sketch);
    FormTesting::EventCounter<Form::Event> shown(*form, Form::Event::showForm);
    press(form->convertToTaskButton());
    const auto convert = std::dynamic_pointer_cast<ConvertTimedTasksForm>(Form::formFrom(shown.lastData));
    ASSERT_TRUE(convert);
    EXPECT_TRUE(convert->isSubTask());
}
