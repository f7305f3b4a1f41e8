#include "TaskFormFixture.h"

#include "app/Classes/forms/ConvertTimedTasksForm.h"
#include "app/Classes/forms/FixedRateSubTaskForm.h"
#include "app/Classes/forms/MileageTaskForm.h"
#include "app/Classes/forms/TimedTaskForm.h"
#include "app/Classes/model/entities/RecurringPeriod.h"

#include "Plinth/Date.h"
#include "Plinth/DateCalendar.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementFromToDatePicker.h"

using namespace TaskFormActions;

class TimedTaskFormTest : public TaskFormFixture {
protected:
    std::unique_ptr<TimedTaskForm> makeForm(TimedTask* editing, AData* preselected = nullptr) {
        auto form =
            std::make_unique<TimedTaskForm>(*model, HeadlessFormViewFactory::shared(), editing, preselected);
        watch(*form);
        return form;
    }
    // A task of Home whose values all follow the project.
    TimedTask* homeTask(const QString& name) {
        TimedTask* made = task(name, home);
        made->setValue(QStringLiteral("hourlyRate"), 40.0);
        made->setValue(QStringLiteral("modifierFlags"), 0);
        return made;
    }
};

TEST_F(TimedTaskFormTest, theElementsFollowAddingOrEditingTheSideAndTheUsersRole) {
    TimedTask* local = homeTask(QStringLiteral("Local"));
    TimedTask* team = task(QStringLiteral("Team"), shared);
    team->setValue(QStringLiteral("source"), 1);
    team->setValue(QStringLiteral("modifierFlags"), ModifierFlag::hourlyRate);
    ASSERT_TRUE(view->save());
    const struct {
        const char* sentence;
        Who who;
        TimedTask* editing;
        bool enabled;
        bool settingsEditable;
        bool convert;
        bool notice;
    } cases[] = {
        {"a new task", nobody, nullptr, true, true, false, false},
        {"a local task", nobody, local, true, true, true, false},
        {"a team task, signed out: read-only with the notice", nobody, team, false, false, false, true},
        {"a team task for a member: read-only, locks fixed", member, team, false, false, false, false},
        {"a team task for an administrator", admin, team, true, true, true, false},
        {"a new task for a member", member, nullptr, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        become(c.who);
        const auto form = makeForm(c.editing);
        EXPECT_EQ(form->title(), localized(c.editing ? "TimedTaskEditTitle" : "TimedTaskAddNewTitle"));
        EXPECT_EQ(form->taskTypeElement() != nullptr, !c.editing) << "only a new task may change its type";
        EXPECT_EQ(form->enabled(), c.enabled);
        EXPECT_EQ(form->settingsEditable(), c.settingsEditable);
        EXPECT_EQ(form->hourlyRateLockButton().enabled(), c.settingsEditable);
        EXPECT_EQ(contains(*form, form->convertToSubtaskButton()), c.convert);
        EXPECT_EQ(showsTeamNotice(*form), c.notice);
        EXPECT_TRUE(form->hourlyRateLockButton().isOn() || c.editing == team)
            << "a customised rate shows its lock off only where it may be changed";
        if (c.editing == team) {
            EXPECT_EQ(form->hourlyRateLockButton().isOn(), !c.settingsEditable);
        }
    }
}

TEST_F(TimedTaskFormTest, aNewTaskStartsFromTheProjectOfTheSelectionOrTheDeviceDefaults) {
    preferences().setDefaultHourlyRate(25);
    preferences().setDefaultRoundingMinutes(5);
    preferences().setDefaultRoundingMethod(PreferencesRoundingMethod::down);
    TimedTask* parent = homeTask(QStringLiteral("Parent"));
    TimedSubTask* child = subtask(QStringLiteral("Child"), parent);
    {
        SCOPED_TRACE("nothing selected");
        const auto form = makeForm(nullptr);
        EXPECT_EQ(form->projectsElement().selectedName(), localized("pleaseSelect"));
        EXPECT_FALSE(form->doneButton().enabled());
        EXPECT_FALSE(form->recurringElement().enabled()) << "no project, no recurrence";
        EXPECT_EQ(form->recurringElement().selectedIntValue(), 0);
        EXPECT_DOUBLE_EQ(form->hourlyRateElement().value(), 25);
        EXPECT_EQ(form->roundingMinutesElement().selectedIntValue(), 5);
        EXPECT_EQ(form->roundingMethodElement().selectedIntValue(), 0);
        EXPECT_TRUE(form->billableElement().value());
        for (FormElementDetailActionButton* lock :
             {&form->hourlyRateLockButton(), &form->roundingMinutesLockButton(),
              &form->roundingMethodLockButton()}) {
            EXPECT_TRUE(lock->isOn());
            EXPECT_TRUE(lock->enabled());
        }
        type(form->nameElement(), QStringLiteral("Plan"));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->nameElement().value().isEmpty(); }));
        EXPECT_FALSE(form->doneButton().enabled());
        chooseValue(form->projectsElement(), home->uniqueID());
        EXPECT_TRUE(TestSupport::waitUntil([&] { return form->doneButton().enabled(); }));
        EXPECT_DOUBLE_EQ(form->hourlyRateElement().value(), 40) << "the chosen project's rate";
        EXPECT_EQ(form->roundingMinutesElement().selectedIntValue(), 15);
        EXPECT_EQ(form->roundingMethodElement().selectedIntValue(), 2);
        EXPECT_TRUE(form->recurringElement().enabled());
    }
    {
        SCOPED_TRACE("a sub-task selected: its parent's project");
        const auto form = makeForm(nullptr, child);
        EXPECT_EQ(form->projectsElement().selectedValue(), home->uniqueID());
        EXPECT_DOUBLE_EQ(form->hourlyRateElement().value(), 40);
        EXPECT_EQ(form->roundingMinutesElement().selectedIntValue(), 15);
    }
    {
        SCOPED_TRACE("a project without values of its own: the device's");
        home->setValue(QStringLiteral("roundingMethod"), QVariant());
        const auto form = makeForm(nullptr, home);
        EXPECT_EQ(form->roundingMethodElement().selectedIntValue(), 0);
        preferences().setDefaultRoundingMethod(PreferencesRoundingMethod::nearest);
        const auto nearest = makeForm(nullptr, home);
        EXPECT_EQ(nearest->roundingMethodElement().selectedIntValue(), 1);
    }
}

TEST_F(TimedTaskFormTest, aNewTaskIsMadeInTheChosenProjectAsOneUndoStep) {
    const auto form = makeForm(nullptr, home);
    type(form->nameElement(), QStringLiteral("Design"));
    enterHours(form->plannedDurationElement(), 10);
    form->startAndDueDateElement().setToValue(at(2024, 4, 1));
    pressDone(*form);
    auto* design = named<TimedTask>(QStringLiteral("Design"));
    ASSERT_TRUE(design);
    EXPECT_EQ(closedWith(), design);
    EXPECT_EQ(form->task(), design);
    EXPECT_EQ(design->relatedProject(), home);
    EXPECT_DOUBLE_EQ(design->doubleValue(QStringLiteral("hourlyRate")), 40);
    EXPECT_EQ(design->intValue(QStringLiteral("roundingMinutes")), 15);
    EXPECT_EQ(design->intValue(QStringLiteral("roundingMethod")), 2);
    EXPECT_EQ(design->modifierFlags(), 0) << "every value follows the project";
    EXPECT_DOUBLE_EQ(design->plannedDuration(), 36000);
    EXPECT_TRUE(design->boolValue(QStringLiteral("billable")));
    EXPECT_EQ(design->source(), 0);
    EXPECT_EQ(model->undoMenuItemTitle(), "Undo " + localized("TimedTaskAddNewTitle"));
    model->undo();
    EXPECT_FALSE(named<TimedTask>(QStringLiteral("Design")));

    // A project without a rounding method: the task rounds to the nearest step, the device's
    // default, not "down" as the project would pass on.
    Project* bare = project(QStringLiteral("Bare"));
    bare->setValue(QStringLiteral("roundingMethod"), QVariant());
    const auto plain = makeForm(nullptr, bare);
    type(plain->nameElement(), QStringLiteral("Plain"));
    pressDone(*plain);
    ASSERT_TRUE(named<TimedTask>(QStringLiteral("Plain")));
    EXPECT_EQ(named<TimedTask>(QStringLiteral("Plain"))->intValue(QStringLiteral("roundingMethod"), -1), 1);
}

TEST_F(TimedTaskFormTest, DoneIsRefusedWithAReasonWhereTheSidesOrTheRoleDoNotAllowIt) {
    TimedTask* local = homeTask(QStringLiteral("Local"));
    ASSERT_TRUE(view->save());
    const struct {
        const char* sentence;
        Who who;
        TimedTask* editing;
        Project* into;
        const char* error;
    } cases[] = {
        {"a member adds into a team project", member, nullptr, shared, "FormUserCantCreateTaskError"},
        {"nobody signed in adds into a team project", nobody, nullptr, shared, "FormUserCantCreateTaskError"},
        {"an administrator adds into a team project", admin, nullptr, shared, nullptr},
        {"a local task moves to a team project", admin, local, shared,
         "FormProjectSourceTypesDoNotMatchError"},
        {"a local task moves to a local project", nobody, local, home, nullptr},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        become(c.who);
        const auto form = makeForm(c.editing);
        const QString name = QString::fromUtf8(c.sentence);
        type(form->nameElement(), name);
        chooseValue(form->projectsElement(), c.into->uniqueID());
        pressDone(*form);
        if (c.error) {
            EXPECT_EQ(noticeTexts(*form), QStringList{localized(c.error)});
            EXPECT_EQ(closes->count, 0);
            EXPECT_FALSE(named<TimedTask>(name));
            continue;
        }
        ++made;
        EXPECT_TRUE(noticeTexts(*form).isEmpty());
        EXPECT_EQ(closes->count, 1);
        ASSERT_TRUE(named<TimedTask>(name));
        EXPECT_EQ(named<TimedTask>(name)->source(), c.into->source());
    }
    EXPECT_EQ(made, 2);
}

TEST_F(TimedTaskFormTest, theLocksFollowTheProjectAndDoneWritesTheirBits) {
    Project* office = project(QStringLiteral("Office"));
    office->setValue(QStringLiteral("defaultHourlyRate"), 60.0);
    office->setValue(QStringLiteral("roundingMinutes"), 30);
    office->setValue(QStringLiteral("roundingMethod"), 0);
    ASSERT_TRUE(view->save());
    using Lock = FormElementDetailActionButton& (TimedTaskForm::*)() const;
    const struct {
        const char* sentence;
        qint64 bit;
        Lock lock;
        std::function<QVariant(const TimedTaskForm&)> shown;
        QVariant own;
        QVariant officeValue;
        const char* key;
    } cases[] = {
        {"the rate (1)", ModifierFlag::hourlyRate, &TimedTaskForm::hourlyRateLockButton,
         [](const TimedTaskForm& f) { return QVariant(f.hourlyRateElement().value()); }, 55.5, 60.0,
         "hourlyRate"},
        {"the rounding method (2)", ModifierFlag::roundingMethod, &TimedTaskForm::roundingMethodLockButton,
         [](const TimedTaskForm& f) {
             return QVariant(f.roundingMethodElement().selectedIntValue().value_or(-1));
         },
         1, 0, "roundingMethod"},
        {"the rounding minutes (4)", ModifierFlag::roundingMinutes, &TimedTaskForm::roundingMinutesLockButton,
         [](const TimedTaskForm& f) {
             return QVariant(f.roundingMinutesElement().selectedIntValue().value_or(-1));
         },
         5, 30, "roundingMinutes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        // Customised, with an unrelated bit that must survive.
        TimedTask* custom = homeTask(QString::fromUtf8(c.sentence));
        custom->setValue(QLatin1String(c.key), c.own);
        custom->setValue(QStringLiteral("modifierFlags"), c.bit | ModifierFlag::projectRounding);
        ASSERT_TRUE(view->save());
        {
            const auto form = makeForm(custom);
            FormElementDetailActionButton& lock = (form.get()->*c.lock)();
            EXPECT_FALSE(lock.isOn());
            EXPECT_EQ(c.shown(*form).toDouble(), c.own.toDouble());
            chooseValue(form->projectsElement(), office->uniqueID());
            EXPECT_EQ(c.shown(*form).toDouble(), c.own.toDouble())
                << "its own value stays with another project";
            click(lock);
            EXPECT_TRUE(lock.isOn());
            EXPECT_EQ(c.shown(*form).toDouble(), c.officeValue.toDouble()) << "on, it follows the project";
            pressDone(*form);
        }
        EXPECT_EQ(custom->relatedProject(), office);
        EXPECT_EQ(custom->modifierFlags(), ModifierFlag::projectRounding) << "the bit is cleared, no other";
        EXPECT_EQ(custom->value(QLatin1String(c.key)).toDouble(), c.officeValue.toDouble());

        const auto again = makeForm(custom);
        click((again.get()->*c.lock)());
        EXPECT_FALSE((again.get()->*c.lock)().isOn());
        pressDone(*again);
        EXPECT_EQ(custom->modifierFlags(), c.bit | ModifierFlag::projectRounding)
            << "switched off: set again";
    }
}

TEST_F(TimedTaskFormTest, aDailyRateIsShownAndEnteredPerWorkingDay) {
    TimedTask* design = homeTask(QStringLiteral("Design"));
    design->setValue(QStringLiteral("hourlyRate"), 50.0);
    ASSERT_TRUE(view->save());
    showDays(28800);
    {
        const auto form = makeForm(design);
        EXPECT_EQ(form->hourlyRateElement().label(), localized("TimedTaskDailyRateLabel"));
        EXPECT_DOUBLE_EQ(form->hourlyRateElement().value(), 400) << "50 an hour in days of 8 h";
        EXPECT_EQ(form->plannedDurationElement().workingDayLength(), 28800);
        click(form->hourlyRateLockButton());
        enter(form->hourlyRateElement(), QStringLiteral("480"));
        pressDone(*form);
    }
    EXPECT_DOUBLE_EQ(design->doubleValue(QStringLiteral("hourlyRate")), 60);

    showDays(0);
    const auto hours = makeForm(design);
    EXPECT_EQ(hours->hourlyRateElement().label(), localized("TimedTaskHourlyRateLabel"))
        << "a day of no length shows the rate per hour";
    EXPECT_DOUBLE_EQ(hours->hourlyRateElement().value(), 60);
    EXPECT_EQ(hours->plannedDurationElement().workingDayLength(), 0);
}

TEST_F(TimedTaskFormTest, theRecurringBudgetIsStoredAsTheSumOfItsTwoChoicesOrTakenFromTheProject) {
    const qint64 firstWeekday = Date::calendar().firstWeekday();
    const struct {
        const char* sentence;
        const char* kind;
        const char* start; // none: left as shown
        qint64 stored;
    } cases[] = {
        {"weekly, its day untouched: the calendar's first weekday", "200", nullptr, 200 + firstWeekday},
        {"weekly from Monday", "200", "2", 202},
        {"monthly from the 5th", "300", "5", 305},
        {"monthly from the 28th, the last offered", "300", "28", 328},
        {"yearly from March", "400", "3", 403},
        {"yearly from December", "400", "12", 412},
        {"daily", "100", nullptr, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto form = makeForm(nullptr, home);
        const QString name = QString::fromUtf8(c.sentence);
        type(form->nameElement(), name);
        chooseValue(form->recurringElement(), QString::fromUtf8(c.kind));
        if (c.start)
            chooseValue(form->recurringOffsetElement(), QString::fromUtf8(c.start));
        EXPECT_EQ(form->recurringOffsetElement().isHidden(), c.stored < 200);
        pressDone(*form);
        ASSERT_TRUE(named<TimedTask>(name));
        EXPECT_EQ(named<TimedTask>(name)->recurringPeriod(), c.stored);
    }

    Project* monthly = project(QStringLiteral("Monthly"));
    monthly->setValue(QStringLiteral("recurringPeriod"), 315);
    ASSERT_TRUE(view->save());
    const auto form = makeForm(nullptr, monthly);
    EXPECT_EQ(form->recurringElement().selectedIntValue(), 300);
    EXPECT_EQ(form->recurringOffsetElement().selectedIntValue(), 15);
    EXPECT_FALSE(form->recurringElement().enabled()) << "the project's own recurrence";
    EXPECT_FALSE(form->recurringOffsetElement().enabled());
    type(form->nameElement(), QStringLiteral("Follows"));
    pressDone(*form);
    ASSERT_TRUE(named<TimedTask>(QStringLiteral("Follows")));
    EXPECT_EQ(named<TimedTask>(QStringLiteral("Follows"))->recurringPeriod(), 315);
}

TEST_F(TimedTaskFormTest, theTypeDropDownReplacesTheFormForTheSameSelection) {
    const auto form = makeForm(nullptr, home);
    ASSERT_TRUE(form->taskTypeElement());
    FormTesting::EventCounter<Form::Event> replaced(*form, Form::Event::replaceForm);
    chooseValue(*form->taskTypeElement(), QStringLiteral("2"));
    const auto mileage = std::dynamic_pointer_cast<MileageTaskForm>(Form::formFrom(replaced.lastData));
    ASSERT_TRUE(mileage);
    EXPECT_EQ(mileage->projectsElement().selectedValue(), home->uniqueID());
    EXPECT_EQ(mileage->taskTypeElement()->selectedIntValue(), 2);

    chooseValue(*form->taskTypeElement(), QStringLiteral("3"));
    const auto item = std::dynamic_pointer_cast<FixedRateSubTaskForm>(Form::formFrom(replaced.lastData));
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->typeElement());
    EXPECT_EQ(item->typeElement()->label(), localized("FormTaskTypeLabel")) << "task types, not record types";
    EXPECT_EQ(item->typeElement()->selectedIntValue(), 3);

    FormTesting::EventCounter<Form::Event> back(*mileage, Form::Event::replaceForm);
    chooseValue(*mileage->taskTypeElement(), QStringLiteral("1"));
    const auto timed = std::dynamic_pointer_cast<TimedTaskForm>(Form::formFrom(back.lastData));
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->projectsElement().selectedValue(), home->uniqueID());
}

TEST_F(TimedTaskFormTest, anUntouchedTaskIsSavedUnchangedAndAnEditWritesOnlyItsValue) {
    // A working day of 7.5 h: a rate shown per day does not come back exactly.
    showDays(27000);
    TimedTask* web = homeTask(QStringLiteral("Web"));
    web->setValue(QStringLiteral("hourlyRate"), 30.732);
    web->setValue(QStringLiteral("modifierFlags"), ModifierFlag::hourlyRate);
    web->setValue(QStringLiteral("plannedDuration"), 3725.5);
    web->setValue(QStringLiteral("recurringPeriod"), 999);
    web->setValue(QStringLiteral("startDate"), at(2024, 3, 1, 9, 30));
    ASSERT_TRUE(view->save());
    const QJsonObject before = web->toDict();

    const auto form = makeForm(web);
    pressDone(*form);
    EXPECT_EQ(closedWith(), web);
    EXPECT_EQ(web->toDict(), before) << "an untouched task is saved unchanged";

    const auto rename = makeForm(web);
    type(rename->nameElement(), QStringLiteral("Website"));
    enter(rename->plannedBudgetElement(), QStringLiteral("0"));
    pressDone(*rename);
    EXPECT_EQ(web->name(), QStringLiteral("Website"));
    EXPECT_EQ(web->doubleValue(QStringLiteral("hourlyRate")), 30.732);
    EXPECT_EQ(web->plannedDuration(), 0);
    EXPECT_EQ(web->recurringPeriod(), 999);
    EXPECT_EQ(web->modifierFlags(), ModifierFlag::hourlyRate);
}

TEST_F(TimedTaskFormTest, DoneThatCannotWriteSaysWhyAndKeepsTheForm) {
    TimedTask* web = homeTask(QStringLiteral("Web"));
    TimedTask* team = task(QStringLiteral("Team"), shared);
    team->setValue(QStringLiteral("source"), 1);
    Project* spare = project(QStringLiteral("Spare"));
    ASSERT_TRUE(view->save());
    {
        SCOPED_TRACE("the task was deleted meanwhile");
        const auto form = makeForm(web);
        type(form->nameElement(), QStringLiteral("Renamed"));
        model->deleteObjects({web}, true);
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("TaskVanishedError")});
        EXPECT_EQ(closes->count, 0);
    }
    {
        SCOPED_TRACE("the chosen project was deleted meanwhile");
        const auto form = makeForm(nullptr);
        type(form->nameElement(), QStringLiteral("Orphan"));
        chooseValue(form->projectsElement(), spare->uniqueID());
        model->deleteObjects({spare}, true);
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("TaskProjectVanishedError")});
        EXPECT_EQ(closes->count, 0);
        EXPECT_FALSE(named<TimedTask>(QStringLiteral("Orphan")));
    }
    {
        SCOPED_TRACE("the administrator signed out while editing a team task");
        become(admin);
        const auto form = makeForm(team);
        ASSERT_TRUE(form->enabled());
        type(form->nameElement(), QStringLiteral("Lost"));
        become(nobody);
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("FormNoEditRightsError")});
        EXPECT_EQ(closes->count, 0);
        EXPECT_EQ(team->name(), QStringLiteral("Team"));
    }
    {
        SCOPED_TRACE("a form shown read-only closes without data");
        const auto form = makeForm(team);
        EXPECT_FALSE(form->enabled());
        pressDone(*form);
        EXPECT_EQ(closes->count, 1);
        EXPECT_FALSE(closes->lastData.isValid());
    }
}

TEST_F(TimedTaskFormTest, theConvertButtonShowsTheConversionOfTheEditedTask) {
    TimedTask* web = homeTask(QStringLiteral("Web"));
    ASSERT_TRUE(view->save());
    const auto form = makeForm(web);
    ASSERT_TRUE(contains(*form, form->convertToSubtaskButton()));
    EXPECT_EQ(form->convertToSubtaskButton().title(), localized("ProjectConvertToSubtask"));
    FormTesting::EventCounter<Form::Event> shown(*form, Form::Event::showForm);
    press(form->convertToSubtaskButton());
    ASSERT_EQ(shown.count, 1);
    auto* convert = dynamic_cast<ConvertTimedTasksForm*>(Form::formFrom(shown.lastData).get());
    ASSERT_TRUE(convert);
    EXPECT_FALSE(convert->isSubTask());

    web->setCompleted(true);
    const auto completed = makeForm(web);
    EXPECT_FALSE(contains(*completed, completed->convertToSubtaskButton()));
}
