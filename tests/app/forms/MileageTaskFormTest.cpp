#include "TaskFormFixture.h"

#include "app/Classes/forms/MileageTaskForm.h"
#include "app/Classes/forms/NewItemForms.h"

#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormMoneyInputCore.h"

using namespace TaskFormActions;

class MileageTaskFormTest : public TaskFormFixture {
protected:
    // Kilometres, and amounts written with a decimal point.
    const TestSupport::LocaleGuard metric{QLocale(QLocale::English, QLocale::Ireland)};

    std::unique_ptr<MileageTaskForm> makeForm(MileageTask* editing, AData* preselected = nullptr) {
        auto form = std::make_unique<MileageTaskForm>(*model, HeadlessFormViewFactory::shared(), editing,
                                                      preselected);
        watch(*form);
        return form;
    }
};

TEST_F(MileageTaskFormTest, aNewTaskStartsInTheSelectedProjectBillableAndNeedsAName) {
    TimedTask* design = task(QStringLiteral("Design"), home);
    const struct {
        const char* sentence;
        AData* selected;
        Project* project;
    } cases[] = {
        {"a project", shared, shared}, {"a task of Home", design, home}, {"nothing", nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto form = makeForm(nullptr, c.selected);
        EXPECT_EQ(form->title(), localized("MileageTaskAddNewTitle"));
        ASSERT_TRUE(form->taskTypeElement());
        EXPECT_EQ(form->taskTypeElement()->selectedIntValue(), 2);
        EXPECT_EQ(form->projectsElement().selectedValue(), c.project ? c.project->uniqueID() : QString());
        EXPECT_TRUE(form->billableElement().value());
        EXPECT_FALSE(form->doneButton().enabled());
    }
    const auto form = makeForm(nullptr, home);
    type(form->nameElement(), QStringLiteral("Trips"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->doneButton().enabled(); }));
    enter(form->rateElement(), QStringLiteral("0.3"));
    pressDone(*form);
    auto* trips = named<MileageTask>(QStringLiteral("Trips"));
    ASSERT_TRUE(trips);
    EXPECT_EQ(closedWith(), trips);
    EXPECT_EQ(trips->relatedProject(), home);
    EXPECT_DOUBLE_EQ(trips->doubleValue(QStringLiteral("kilometerRate")), 0.3);
    EXPECT_TRUE(trips->boolValue(QStringLiteral("billable")));
    EXPECT_EQ(model->undoMenuItemTitle(), "Undo " + localized("MileageTaskAddNewTitle"));
}

TEST_F(MileageTaskFormTest, aNewTasksRateIsWrittenInThePreferencesCurrencyOrAsAPlainNumber) {
    const struct {
        const char* currency;
        const char* shown;
    } cases[] = {{"", "0"}, {"CHF", "CHF\u00a00.00"}, {"EUR", "\u20ac0.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currency);
        synced().setValue(QStringLiteral("currencyCode"), QString::fromUtf8(c.currency));
        const auto form = makeForm(nullptr, home);
        EXPECT_EQ(dynamic_cast<FormMoneyInputCore&>(form->rateElement()).text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(MileageTaskFormTest, theRateIsShownPerMileWhereTheLocaleIsNotMetricAndAnUntouchedOneStaysExact) {
    // 0.42 per km does not come back exactly from its rate per mile.
    MileageTask* trips = task<MileageTask>(QStringLiteral("Trips"), home);
    trips->setValue(QStringLiteral("kilometerRate"), 0.42);
    trips->setValue(QStringLiteral("plannedBudget"), 1000.005);
    ASSERT_TRUE(view->save());
    const QJsonObject before = trips->toDict();
    const struct {
        const char* sentence;
        QLocale locale;
        const char* label;
        double kilometresPerUnit;
    } cases[] = {
        {"metric", QLocale(QLocale::German, QLocale::Germany), "MileageRateMetricLabel", 1.0},
        {"imperial", QLocale(QLocale::English, QLocale::UnitedStates), "MileageRateImperialLabel",
         MileageTaskForm::kKilometresPerMile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const TestSupport::LocaleGuard locale(c.locale);
        const auto form = makeForm(trips);
        EXPECT_EQ(form->rateElement().label(), localized(c.label));
        EXPECT_DOUBLE_EQ(form->rateElement().value(), 0.42 * c.kilometresPerUnit);
        pressDone(*form);
        EXPECT_EQ(trips->toDict(), before) << "an untouched rate is not taken through miles and back";

        const auto edit = makeForm(trips);
        enter(edit->rateElement(), QStringLiteral("2"));
        pressDone(*edit);
        EXPECT_DOUBLE_EQ(trips->doubleValue(QStringLiteral("kilometerRate")), 2.0 / c.kilometresPerUnit);
        EXPECT_EQ(trips->doubleValue(QStringLiteral("plannedBudget")), 1000.005);
        trips->setValue(QStringLiteral("kilometerRate"), 0.42);
    }
}

TEST_F(MileageTaskFormTest, DoneIsRefusedWithAReasonWhereTheSidesOrTheRoleDoNotAllowIt) {
    MileageTask* local = task<MileageTask>(QStringLiteral("Local"), home);
    Project* spare = project(QStringLiteral("Spare"));
    ASSERT_TRUE(view->save());
    const struct {
        const char* sentence;
        Who who;
        MileageTask* editing;
        Project* into;
        bool deleteFirst;
        const char* error;
    } cases[] = {
        {"a member adds into a team project", member, nullptr, shared, false, "FormUserCantCreateTaskError"},
        {"a local task moves to a team project", admin, local, shared, false,
         "FormProjectSourceTypesDoNotMatchError"},
        {"the chosen project was deleted meanwhile", nobody, local, spare, true, "TaskProjectVanishedError"},
        {"an administrator adds into a team project", admin, nullptr, shared, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        become(c.who);
        const auto form = makeForm(c.editing);
        const QString name = QString::fromUtf8(c.sentence);
        type(form->nameElement(), name);
        chooseValue(form->projectsElement(), c.into->uniqueID());
        if (c.deleteFirst)
            model->deleteObjects({c.into}, true);
        pressDone(*form);
        if (c.error) {
            EXPECT_EQ(noticeTexts(*form), QStringList{localized(c.error)});
            EXPECT_EQ(closes->count, 0);
            EXPECT_FALSE(named<MileageTask>(name));
            EXPECT_EQ(local->relatedProject(), home);
            continue;
        }
        ASSERT_TRUE(named<MileageTask>(name));
        EXPECT_EQ(named<MileageTask>(name)->source(), 1) << "made on the team's side";
    }
}

TEST_F(MileageTaskFormTest, anExistingTaskShowsItsValuesAndWithoutRightsClosesWithoutData) {
    MileageTask* team = task<MileageTask>(QStringLiteral("Team trips"), shared);
    team->setValue(QStringLiteral("source"), 1);
    team->setValue(QStringLiteral("billable"), QVariant());
    ASSERT_TRUE(view->save());
    const auto form = makeForm(team);
    EXPECT_EQ(form->title(), localized("MileageTaskEditTitle"));
    EXPECT_FALSE(form->taskTypeElement());
    EXPECT_TRUE(showsTeamNotice(*form));
    EXPECT_FALSE(form->enabled());
    EXPECT_FALSE(form->billableElement().value()) << "no billable value reads unchecked";
    EXPECT_EQ(form->projectsElement().selectedValue(), shared->uniqueID());
    pressDone(*form);
    EXPECT_EQ(closes->count, 1);
    EXPECT_FALSE(closes->lastData.isValid());

    const auto edit = makeEditTaskForm(team, *model, HeadlessFormViewFactory::shared());
    EXPECT_TRUE(std::dynamic_pointer_cast<MileageTaskForm>(edit));
}
