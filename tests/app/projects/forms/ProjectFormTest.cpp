#include "../../model/ProjectsFixture.h"

#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/TeamSharing.h"
#include "app/Classes/projects/forms/ProjectForm.h"
#include "Vellum/FormTestSupport.h"

#include "Plinth/Date.h"
#include "Plinth/DateCalendar.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/WarningAlert.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormColorPickerCore.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormDurationInputCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormMoneyInputCore.h"
#include "Vellum/FormResource.h"
#include "Vellum/FormTextInputCore.h"
#include "Vellum/HeadlessFormViewFactory.h"

#include "objectstore/TestModel.h"

namespace {

// What the user does to the headless elements.
void type(FormElementTextInput& element, const QString& text) {
    dynamic_cast<FormTextInputCore&>(element).textDidChange(text);
}
void enter(FormElementMoneyInput& element, const QString& text) {
    auto& input = dynamic_cast<FormMoneyInputCore&>(element);
    input.textDidChange(text);
    input.editingDidEnd();
}
void chooseValue(FormElementDropDown& element, const QString& value) {
    auto& list = dynamic_cast<FormDropDownCore&>(element);
    for (qsizetype i = 0; i < list.numberOfItems(); ++i) {
        if (list.item(i)->value() == value) {
            list.choose(i);
            return;
        }
    }
    ADD_FAILURE() << "no entry " << value.toStdString();
}
void toggle(FormElementCheckBox& element) {
    dynamic_cast<FormCheckBoxCore&>(element).toggle();
}

bool contains(const Form& form, const FormElement& element) {
    for (const auto& shown : form.elements())
        if (shown.get() == &element)
            return true;
    return false;
}

QStringList noticeTexts(const Form& form) {
    QStringList texts;
    for (const auto& notice : form.noticeElements())
        if (auto* hint = dynamic_cast<FormElementHintText*>(notice.get()))
            texts.append(hint->value());
    return texts;
}

} // namespace

// Projects in the local category Home and the team category Team.
class ProjectFormTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        sharing = std::make_unique<TeamSharing>(*model, [this](std::function<void()> completion) {
            ++syncs;
            completion();
        });
        home = category(QStringLiteral("Home"));
        home->setValue(QStringLiteral("color"), 0x00BFF9);
        team = category(QStringLiteral("Team"));
        team->setValue(QStringLiteral("source"), 1);
        team->setValue(QStringLiteral("color"), 0x9D86F7);
        ASSERT_TRUE(view->save());
    }

    std::unique_ptr<ProjectForm> makeForm(Project* editing, AData* preselected = nullptr) {
        auto form = std::make_unique<ProjectForm>(*model, *sharing, nullptr,
                                                  HeadlessFormViewFactory::shared(), editing, preselected);
        closes = std::make_unique<FormTesting::EventCounter<Form::Event>>(*form, Form::Event::close);
        return form;
    }
    void pressDone(ProjectForm& form) { form.doneButton().buttonClickedHandler()(form.doneButton()); }
    Preferences& synced() { return *Preferences::fetch(*view); }
    Project* projectNamed(const QString& name) {
        return fetch<Project>(*view,
                              Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal, name));
    }
    ProjectCategory* pick(int which) const { return which == 1 ? home : which == 2 ? team : nullptr; }
    Project* closedWith() const { return dynamic_cast<Project*>(closes->lastData.value<ManagedObject*>()); }

    std::unique_ptr<TeamSharing> sharing;
    int syncs = 0;
    ProjectCategory* home = nullptr;
    ProjectCategory* team = nullptr;
    std::unique_ptr<FormTesting::EventCounter<Form::Event>> closes;
};

TEST_F(ProjectFormTest, showsTheTeamSectionAndTheCopyListAsSideAndRoleAllow) {
    enum Who { nobody, member, admin };
    const struct {
        const char* sentence;
        Who who;
        int editing;     // 0 new, 1 local project, 2 team project
        int preselected; // 0 none, 1 Home, 2 Team
        bool teamSection;
        bool shared;
        bool shareEnabled;
        const char* hint;
        bool notice;
    } cases[] = {
        {"local user, new: no team section", nobody, 0, 0, false, false, false, nullptr, false},
        {"local user, local project: none either", nobody, 1, 0, false, false, false, nullptr, false},
        {"signed out, team project: the box shows it shared", nobody, 2, 0, true, true, false, nullptr,
         false},
        {"member, new: box off and locked, a warning", member, 0, 0, true, false, false,
         "ProjectShareHintUser", true},
        {"member, team project: box on, locked", member, 2, 0, true, true, false, "ProjectShareHintUser",
         false},
        {"admin, new without category: shared", admin, 0, 0, true, true, true, "ProjectShareHint", false},
        {"admin, new in a local category: not shared", admin, 0, 1, true, false, true, "ProjectShareHint",
         false},
        {"admin, new in a team category: shared", admin, 0, 2, true, true, true, "ProjectShareHint", false},
        {"admin, local project: not shared", admin, 1, 0, true, false, true, "ProjectShareHint", false},
    };
    Project* local = project(QStringLiteral("Local"), home);
    Project* shared = project(QStringLiteral("Shared"), team);
    shared->setValue(QStringLiteral("source"), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        if (c.who == nobody)
            model->teamSession().setMember(std::nullopt);
        else
            signIn(c.who == admin ? TeamMember::Role::admin : TeamMember::Role::user);
        Project* editing = c.editing == 0 ? nullptr : c.editing == 1 ? local : shared;
        const auto form = makeForm(editing, pick(c.preselected));
        EXPECT_EQ(form->title(), localized(editing ? "ProjectEditTitle" : "ProjectAddNewTitle"));
        EXPECT_EQ(contains(*form, form->copyTasksElement()), !editing);
        EXPECT_EQ(contains(*form, form->shareProjectElement()), c.teamSection);
        EXPECT_EQ(form->shareProjectElement().value(), c.shared);
        EXPECT_EQ(form->shareProjectElement().enabled(), c.shareEnabled);
        if (c.hint) {
            EXPECT_EQ(form->shareProjectHintElement().value(), localized(QString::fromUtf8(c.hint)));
            EXPECT_FALSE(form->shareProjectHintElement().isHidden());
        } else if (c.teamSection) {
            EXPECT_TRUE(form->shareProjectHintElement().isHidden()) << "no one signed in";
        }
        EXPECT_EQ(noticeTexts(*form).contains(localized("ProjectLocalTeamUserWarning")), c.notice);
    }
}

TEST_F(ProjectFormTest, aNewProjectTakesTheCategoryOfWhatWasSelectedAndItsColour) {
    Project* inHome = project(QStringLiteral("Garden"), home);
    TimedTask* parent = task(QStringLiteral("Parent"), inHome);
    TimedSubTask* child = subtask(QStringLiteral("Child"), parent);
    Project* loose = project(QStringLiteral("Loose"));
    loose->setValue(QStringLiteral("color"), 0xFFBB5C);
    const struct {
        const char* sentence;
        AData* selected;
        ProjectCategory* expected;
    } cases[] = {
        {"a category", home, home},
        {"a project in it", inHome, home},
        {"a task of that project", parent, home},
        {"a sub-task: its parent's project decides", child, home},
        {"a project without category", loose, nullptr},
        {"nothing", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto form = makeForm(nullptr, c.selected);
        EXPECT_EQ(form->preselectedCategory(), c.expected);
        EXPECT_EQ(form->categoryElement().selectedValue(), c.expected ? c.expected->uniqueID() : QString());
        EXPECT_EQ(form->colorElement().value().hexColor(),
                  c.expected ? 0x00BFF9u : model->nextColor(false).hexColor());
    }

    const auto form = makeForm(nullptr);
    EXPECT_TRUE(form->newCategoryNameElement().isHidden());
    chooseValue(form->categoryElement(), ProjectForm::newCategoryIdentifier());
    EXPECT_FALSE(form->newCategoryNameElement().isHidden());
    chooseValue(form->categoryElement(), home->uniqueID());
    EXPECT_TRUE(form->newCategoryNameElement().isHidden());
    EXPECT_EQ(form->colorElement().value().hexColor(), 0x00BFF9u);

    const auto edit = makeForm(loose);
    chooseValue(edit->categoryElement(), home->uniqueID());
    EXPECT_EQ(edit->colorElement().value().hexColor(), 0xFFBB5Cu) << "an existing project keeps its colour";
}

TEST_F(ProjectFormTest, DoneNeedsANameAndAMatchingSide) {
    {
        const auto form = makeForm(nullptr);
        EXPECT_FALSE(form->doneButton().enabled());
        // The field tells the form a moment after the last key.
        type(form->nameElement(), QStringLiteral("N"));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return form->doneButton().enabled(); }));
        type(form->nameElement(), QString());
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !form->doneButton().enabled(); }));
    }
    enum Who { nobody, member, admin };
    const struct {
        const char* sentence;
        Who who;
        int category; // 0 none, 1 Home, 2 Team
        bool toggleShare;
        const char* error;
    } cases[] = {
        {"local user, local category", nobody, 1, false, nullptr},
        {"local user, team category", nobody, 2, false, "FormUserCantCreateProjectError"},
        {"member, team category", member, 2, false, "FormUserCantCreateProjectError"},
        {"admin, local category with the box on", admin, 1, false, "FormCategorySourceTypesDoNotMatchError"},
        {"admin, local category with the box off", admin, 1, true, nullptr},
        {"admin, team category with the box on", admin, 2, false, nullptr},
        {"admin, no category", admin, 0, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        if (c.who == nobody)
            model->teamSession().setMember(std::nullopt);
        else
            signIn(c.who == admin ? TeamMember::Role::admin : TeamMember::Role::user);
        const auto form = makeForm(nullptr);
        type(form->nameElement(), QString::fromUtf8(c.sentence));
        chooseValue(form->categoryElement(), c.category ? pick(c.category)->uniqueID() : QString());
        if (c.toggleShare)
            toggle(form->shareProjectElement());
        pressDone(*form);
        if (c.error) {
            EXPECT_EQ(noticeTexts(*form), QStringList{localized(QString::fromUtf8(c.error))});
            EXPECT_EQ(closes->count, 0);
            EXPECT_FALSE(projectNamed(QString::fromUtf8(c.sentence)));
        } else {
            EXPECT_EQ(closes->count, 1);
            ASSERT_TRUE(projectNamed(QString::fromUtf8(c.sentence)));
            EXPECT_EQ(closedWith(), projectNamed(QString::fromUtf8(c.sentence)));
        }
    }
}

TEST_F(ProjectFormTest, aNewProjectStoresTheEnteredValuesAndRemembersThemAsDefaults) {
    Preferences& prefs = synced();
    prefs.setValue(QStringLiteral("timeFormat"), 2);
    prefs.setValue(QStringLiteral("workingDayLengthSeconds"), 28800.0);
    preferences().setDefaultHourlyRate(100);
    {
        const auto form = makeForm(nullptr, home);
        EXPECT_EQ(form->hourlyRateElement().label(), localized("ProjectDailyRate"));
        EXPECT_DOUBLE_EQ(form->hourlyRateElement().value(), 800) << "100 an hour is 800 a working day";
        EXPECT_EQ(form->plannedTimeElement().workingDayLength(), 28800);
        type(form->nameElement(), QStringLiteral("Roof"));
        enter(form->hourlyRateElement(), QStringLiteral("400"));
        chooseValue(form->roundingMinutesElement(), QStringLiteral("15"));
        chooseValue(form->trackingModeElement(), QStringLiteral("1"));
        EXPECT_EQ(form->trackingHintElement().value(), localized("ProjectTrackingModeClusterInfo"));
        pressDone(*form);
    }
    Project* roof = projectNamed(QStringLiteral("Roof"));
    ASSERT_TRUE(roof);
    EXPECT_EQ(closedWith(), roof);
    EXPECT_DOUBLE_EQ(roof->doubleValue(QStringLiteral("defaultHourlyRate")), 50);
    EXPECT_EQ(roof->relatedCategory(), home);
    EXPECT_EQ(roof->intValue(QStringLiteral("color")), 0x00BFF9);
    EXPECT_EQ(roof->intValue(QStringLiteral("roundingMinutes")), 15);
    EXPECT_EQ(roof->intValue(QStringLiteral("trackingMode")), 1);
    EXPECT_EQ(roof->source(), 0);
    EXPECT_DOUBLE_EQ(preferences().defaultHourlyRate(), 50);
    EXPECT_EQ(preferences().defaultRoundingMinutes(), 15);
    EXPECT_EQ(preferences().defaultTrackingMode(), 1);
    EXPECT_EQ(model->undoMenuItemTitle(), "Undo " + localized("ProjectAddNewTitle"));

    // Nothing chosen for rounding: nothing stored on the project, and the defaults read as
    // one minute, nearest.
    const auto form = makeForm(nullptr);
    type(form->nameElement(), QStringLiteral("Bare"));
    form->roundingMinutesElement().setSelectedIndex(std::nullopt);
    form->roundingMethodElement().setSelectedIndex(std::nullopt);
    preferences().setDefaultRoundingMethod(PreferencesRoundingMethod::up);
    pressDone(*form);
    Project* bare = projectNamed(QStringLiteral("Bare"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->value(QStringLiteral("roundingMinutes")).isValid());
    EXPECT_FALSE(bare->value(QStringLiteral("roundingMethod")).isValid());
    EXPECT_EQ(preferences().defaultRoundingMinutes(), 1);
    EXPECT_EQ(preferences().defaultRoundingMethod(), PreferencesRoundingMethod::nearest);
}

TEST_F(ProjectFormTest, aWorkingDayOfNoLengthShowsAndStoresTheRatePerHour) {
    synced().setValue(QStringLiteral("timeFormat"), 3);
    synced().setValue(QStringLiteral("workingDayLengthSeconds"), 0.0);
    const auto form = makeForm(nullptr);
    EXPECT_EQ(form->hourlyRateElement().label(), localized("ProjectHourlyRate"));
    type(form->nameElement(), QStringLiteral("Zero"));
    enter(form->hourlyRateElement(), QStringLiteral("50"));
    pressDone(*form);
    ASSERT_TRUE(projectNamed(QStringLiteral("Zero")));
    EXPECT_DOUBLE_EQ(projectNamed(QStringLiteral("Zero"))->doubleValue(QStringLiteral("defaultHourlyRate")),
                     50);
    EXPECT_DOUBLE_EQ(preferences().defaultHourlyRate(), 50);
}

TEST_F(ProjectFormTest, editingWritesOnlyWhatTheUserChanged) {
    // A working day of 7.5 h: a rate shown per day does not come back exactly.
    synced().setValue(QStringLiteral("timeFormat"), 2);
    synced().setValue(QStringLiteral("workingDayLengthSeconds"), 27000.0);
    Project* web = project(QStringLiteral("Web"), home);
    web->setValue(QStringLiteral("defaultHourlyRate"), 12.344);
    web->setValue(QStringLiteral("plannedBudget"), 1000.005);
    web->setValue(QStringLiteral("plannedDuration"), 3725.5);
    web->setValue(QStringLiteral("color"), 0x123456);
    web->setValue(QStringLiteral("roundingMinutes"), 7);
    web->setValue(QStringLiteral("roundingMethod"), QVariant());
    web->setValue(QStringLiteral("startDate"), at(2024, 3, 1, 9, 30));
    ASSERT_TRUE(view->save());
    const QJsonObject before = web->toDict();

    const auto form = makeForm(web);
    pressDone(*form);
    EXPECT_EQ(closedWith(), web);
    EXPECT_EQ(web->toDict(), before) << "an untouched project is saved unchanged";
    EXPECT_FALSE(web->value(QStringLiteral("roundingMethod")).isValid());
    EXPECT_DOUBLE_EQ(preferences().defaultHourlyRate(), 12.344);

    const auto rename = makeForm(web);
    type(rename->nameElement(), QStringLiteral("Website"));
    pressDone(*rename);
    EXPECT_EQ(web->name(), QStringLiteral("Website"));
    EXPECT_EQ(web->doubleValue(QStringLiteral("defaultHourlyRate")), 12.344);
    EXPECT_EQ(web->doubleValue(QStringLiteral("plannedDuration")), 3725.5);
    EXPECT_EQ(web->doubleValue(QStringLiteral("plannedBudget")), 1000.005);
    EXPECT_EQ(web->intValue(QStringLiteral("roundingMinutes")), 7);
    EXPECT_EQ(web->relatedCategory(), home);
}

TEST_F(ProjectFormTest, DoneThatCannotSaveSaysWhyAndKeepsTheForm) {
    Project* web = project(QStringLiteral("Web"), home);
    Project* shared = project(QStringLiteral("Shared"), team);
    shared->setValue(QStringLiteral("source"), 1);
    ProjectCategory* spare = category(QStringLiteral("Spare"));
    ASSERT_TRUE(view->save());

    {
        SCOPED_TRACE("the project was deleted meanwhile");
        const auto form = makeForm(web);
        type(form->nameElement(), QStringLiteral("Renamed"));
        model->deleteObjects({web}, true);
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("ProjectVanishedError")});
        EXPECT_EQ(closes->count, 0);
    }
    {
        SCOPED_TRACE("the chosen category was deleted meanwhile");
        const auto form = makeForm(nullptr);
        type(form->nameElement(), QStringLiteral("Orphan"));
        chooseValue(form->categoryElement(), spare->uniqueID());
        model->deleteObjects({spare}, true);
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("ProjectCategoryVanishedError")});
        EXPECT_EQ(closes->count, 0);
        EXPECT_FALSE(projectNamed(QStringLiteral("Orphan"))) << "it is never made without its category";
    }
    {
        SCOPED_TRACE("the member signed out while editing a team project");
        signIn(TeamMember::Role::admin);
        const auto form = makeForm(shared);
        ASSERT_TRUE(form->enabled());
        type(form->nameElement(), QStringLiteral("Lost"));
        model->teamSession().setMember(std::nullopt);
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("FormNoEditRightsError")});
        EXPECT_EQ(closes->count, 0);
        EXPECT_EQ(shared->name(), QStringLiteral("Shared"));
    }
    {
        SCOPED_TRACE("a form shown read-only closes without data");
        const auto form = makeForm(shared);
        EXPECT_FALSE(form->enabled());
        pressDone(*form);
        EXPECT_EQ(closes->count, 1);
        EXPECT_FALSE(closes->lastData.isValid());
    }
}

TEST_F(ProjectFormTest, aRateOrBudgetThatCannotBeReadKeepsDoneFromSavingAndSaysWhichField) {
    synced().setValue(QStringLiteral("timeFormat"), 3);
    synced().setValue(QStringLiteral("workingDayLengthSeconds"), 0.0);
    Project* web = project(QStringLiteral("Web"), home);
    web->setValue(QStringLiteral("defaultHourlyRate"), 80.0);
    web->setValue(QStringLiteral("plannedBudget"), 1000.0);
    ASSERT_TRUE(view->save());
    const auto form = makeForm(web);
    auto& done = dynamic_cast<FormButtonCore&>(form->doneButton());
    auto& rate = dynamic_cast<FormMoneyInputCore&>(form->hourlyRateElement());
    auto named = [](const QString& labelKey) {
        return QStringList{FormResource::localized(QStringLiteral("FormInvalidElementError")).arg(localized(labelKey))};
    };

    enter(rate, QStringLiteral("abc"));
    EXPECT_TRUE(done.isHeldBack()) << "Done shows disabled";
    done.click();
    EXPECT_EQ(closes->count, 0) << "the form stays";
    EXPECT_EQ(noticeTexts(*form), named(QStringLiteral("ProjectHourlyRate")));
    EXPECT_EQ(web->doubleValue(QStringLiteral("defaultHourlyRate")), 80) << "the stored rate is unchanged";
    EXPECT_EQ(rate.text(), QStringLiteral("abc")) << "and the text is still in the field";

    enter(rate, QStringLiteral("95"));
    enter(form->plannedBudgetElement(), QStringLiteral("NaN"));
    done.click();
    EXPECT_EQ(closes->count, 0);
    EXPECT_EQ(noticeTexts(*form), named(QStringLiteral("ProjectPlannedBudgetLabel")));
    EXPECT_EQ(web->doubleValue(QStringLiteral("plannedBudget")), 1000);

    enter(form->plannedBudgetElement(), QStringLiteral("1200"));
    EXPECT_FALSE(done.isHeldBack()) << "mended, Done is enabled again";
    EXPECT_TRUE(noticeTexts(*form).isEmpty());
    done.click();
    EXPECT_EQ(closes->count, 1);
    EXPECT_EQ(web->doubleValue(QStringLiteral("defaultHourlyRate")), 95) << "and saves what the user typed";
    EXPECT_EQ(web->doubleValue(QStringLiteral("plannedBudget")), 1200);
}

TEST_F(ProjectFormTest, copyingTasksMakesTheNewProjectFirstWithCopiesOfThem) {
    Project* source = project(QStringLiteral("Template"), home);
    TimedTask* plan = task(QStringLiteral("Plan"), source);
    subtask(QStringLiteral("Sketch"), plan);
    task(QStringLiteral("Build"), source);
    ASSERT_TRUE(view->save());

    const auto form = makeForm(nullptr);
    type(form->nameElement(), QStringLiteral("Copy"));
    chooseValue(form->copyTasksElement(), source->uniqueID());
    pressDone(*form);
    Project* copy = projectNamed(QStringLiteral("Copy"));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->sortIndex(), -10'000'000);
    QStringList taskNames;
    for (ATask* task : copy->sortedTasks(DataFilter::unfiltered())) {
        taskNames.append(task->name());
        for (ATask* sub : task->sortedSubtasks(DataFilter::unfiltered()))
            taskNames.append(task->name() + "/" + sub->name());
    }
    taskNames.sort();
    EXPECT_EQ(taskNames, (QStringList{"Build", "Plan", "Plan/Sketch"}));
    EXPECT_EQ(source->sortedTasks(DataFilter::unfiltered()).size(), 2) << "the template keeps its tasks";
}

TEST_F(ProjectFormTest, aNewCategoryIsMadeOnTheProjectsSideWithItsColour) {
    const auto form = makeForm(nullptr);
    type(form->nameElement(), QStringLiteral("Kitchen"));
    chooseValue(form->categoryElement(), ProjectForm::newCategoryIdentifier());
    type(form->newCategoryNameElement(), QStringLiteral("House"));
    pressDone(*form);
    Project* kitchen = projectNamed(QStringLiteral("Kitchen"));
    ASSERT_TRUE(kitchen);
    ASSERT_TRUE(kitchen->relatedCategory());
    EXPECT_EQ(kitchen->relatedCategory()->name(), QStringLiteral("House"));
    EXPECT_EQ(kitchen->relatedCategory()->source(), 0);
    EXPECT_EQ(kitchen->relatedCategory()->intValue(QStringLiteral("color")),
              kitchen->intValue(QStringLiteral("color")));
    EXPECT_TRUE(kitchen->relatedCategory()->isOpen());
}

TEST_F(ProjectFormTest, anAdministratorMovesAProjectAfterTheQuestionAndOnlyThenLosesTheUndo) {
    Project* web = project(QStringLiteral("Web"));
    task(QStringLiteral("Design"), web);
    Project* shared = project(QStringLiteral("Shared"));
    shared->setValue(QStringLiteral("source"), 1);
    ASSERT_TRUE(view->save());
    signIn(TeamMember::Role::admin);

    {
        SCOPED_TRACE("Cancel keeps the form and the edits");
        const auto form = makeForm(web);
        type(form->nameElement(), QStringLiteral("Web site"));
        toggle(form->shareProjectElement());
        WarningAlert::answerNextWith(WarningAlert::cancelButtonTag);
        pressDone(*form);
        EXPECT_TRUE(form->isAsking());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isAsking(); }));
        EXPECT_EQ(closes->count, 0);
        EXPECT_EQ(form->nameElement().value(), QStringLiteral("Web site"));
        EXPECT_TRUE(form->shareProjectElement().value());
        EXPECT_EQ(web->name(), QStringLiteral("Web"));
        EXPECT_EQ(web->source(), 0);
    }
    const struct {
        const char* sentence;
        const char* name;
        int source;
    } cases[] = {{"sharing a local project", "Web", 1}, {"taking a team project back", "Shared", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        Project* moving = projectNamed(QString::fromUtf8(c.name));
        ASSERT_TRUE(moving);
        const auto form = makeForm(moving);
        toggle(form->shareProjectElement());
        WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
        pressDone(*form);
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return form->doneButton().showProgress() || closes->count; }));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return closes->count == 1; }));
        EXPECT_TRUE(noticeTexts(*form).isEmpty());
        Project* moved = projectNamed(QString::fromUtf8(c.name));
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->source(), c.source);
        EXPECT_EQ(model->undoMenuItemTitle(), QString()) << "nothing left to undo";
    }
    EXPECT_EQ(syncs, 2);
}

TEST_F(ProjectFormTest, aMoveThatCannotBeSavedIsReportedAndKeepsTheFormAndTheUndoStep) {
    Project* web = project(QStringLiteral("Web"));
    ASSERT_TRUE(view->save());
    signIn(TeamMember::Role::admin);
    const auto form = makeForm(web);
    type(form->nameElement(), QStringLiteral("Web site"));
    toggle(form->shareProjectElement());
    ASSERT_TRUE(TestModel::refuseNewRows(model->coreDataCoordinator().storePath(), QStringLiteral("adata")));
    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    pressDone(*form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !noticeTexts(*form).isEmpty(); }));
    EXPECT_EQ(noticeTexts(*form), QStringList{localized("ProjectShareFailedError")});
    EXPECT_EQ(closes->count, 0);
    EXPECT_FALSE(form->doneButton().showProgress());
    EXPECT_TRUE(form->cancelButton()->enabled());
    EXPECT_EQ(model->undoMenuItemTitle(), "Undo " + localized("ProjectEditTitle"));
    EXPECT_EQ(syncs, 0);
    EXPECT_EQ(projectNamed(QStringLiteral("Web site")), web);
    EXPECT_EQ(web->source(), 0);
}

TEST_F(ProjectFormTest, theRecurringBudgetIsStoredAsTheSumOfItsTwoChoices) {
    const qint64 firstWeekday = Date::calendar().firstWeekday();
    const struct {
        const char* sentence;
        const char* kind;
        const char* start; // none: left as shown
        qint64 stored;
    } cases[] = {
        {"weekly, its day untouched: the calendar's first weekday", "200", nullptr, 200 + firstWeekday},
        {"weekly from Thursday", "200", "5", 205},
        {"monthly from the 15th", "300", "15", 315},
        {"yearly from March", "400", "3", 403},
        {"daily", "100", nullptr, 100},
        {"none", "0", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto form = makeForm(nullptr);
        const QString name = QString::fromUtf8(c.sentence);
        type(form->nameElement(), name);
        chooseValue(form->recurringElement(), QString::fromUtf8(c.kind));
        if (c.start)
            chooseValue(form->recurringOffsetElement(), QString::fromUtf8(c.start));
        EXPECT_EQ(form->recurringOffsetElement().isHidden(), c.stored < 200);
        pressDone(*form);
        ASSERT_TRUE(projectNamed(name));
        EXPECT_EQ(projectNamed(name)->recurringPeriod(), c.stored);
    }

    Project* monthly = project(QStringLiteral("Monthly"));
    monthly->setValue(QStringLiteral("recurringPeriod"), 305);
    const auto edit = makeForm(monthly);
    EXPECT_EQ(edit->recurringElement().selectedIntValue(), 300);
    EXPECT_EQ(edit->recurringOffsetElement().selectedIntValue(), 5);
    EXPECT_FALSE(edit->recurringHintElement().isHidden());
    chooseValue(edit->recurringOffsetElement(), QStringLiteral("20"));
    pressDone(*edit);
    EXPECT_EQ(monthly->recurringPeriod(), 320);
}
