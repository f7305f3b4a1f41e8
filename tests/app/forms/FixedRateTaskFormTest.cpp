#include "TaskFormFixture.h"

#include "app/Classes/forms/FixedRateTaskForm.h"
#include "app/Classes/forms/NewItemForms.h"

using namespace TaskFormActions;

class FixedRateTaskFormTest : public TaskFormFixture {
protected:
    std::unique_ptr<FixedRateTaskForm> makeForm(FixedRateTask* editing) {
        auto form = std::make_unique<FixedRateTaskForm>(*model, HeadlessFormViewFactory::shared(), editing);
        watch(*form);
        return form;
    }
};

TEST_F(FixedRateTaskFormTest, editsNameProjectAndBudgetAndLeavesTheRestAsStored) {
    FixedRateTask* unnamed = task<FixedRateTask>(QString(), home);
    FixedRateTask* prints = task<FixedRateTask>(QStringLiteral("Prints"), home);
    prints->setValue(QStringLiteral("plannedBudget"), 1000.005);
    prints->setValue(QStringLiteral("fixedRate"), 12.5);
    Project* office = project(QStringLiteral("Office"));
    ASSERT_TRUE(view->save());
    const QJsonObject before = prints->toDict();
    {
        const auto form = makeForm(unnamed);
        EXPECT_EQ(form->title(), localized("FixedRateTaskEditTitle"));
        EXPECT_FALSE(form->doneButton().enabled()) << "a task without a name";
        type(form->nameElement(), QStringLiteral("Named"));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return form->doneButton().enabled(); }));
    }
    const auto same = makeForm(prints);
    EXPECT_TRUE(same->doneButton().enabled());
    pressDone(*same);
    EXPECT_EQ(closedWith(), prints);
    EXPECT_EQ(prints->toDict(), before) << "nothing the user left alone is written";

    const auto form = makeForm(prints);
    type(form->nameElement(), QStringLiteral("Posters"));
    chooseValue(form->projectsElement(), office->uniqueID());
    enter(form->plannedBudgetElement(), QStringLiteral("0"));
    pressDone(*form);
    EXPECT_EQ(prints->name(), QStringLiteral("Posters"));
    EXPECT_EQ(prints->relatedProject(), office);
    EXPECT_TRUE(prints->value(QStringLiteral("plannedBudget")).isValid());
    EXPECT_EQ(prints->plannedBudget(), 0);
    EXPECT_EQ(prints->doubleValue(QStringLiteral("fixedRate")), 12.5);
    EXPECT_EQ(model->undoMenuItemTitle(), "Undo " + localized("FixedRateTaskEditTitle"));
}

TEST_F(FixedRateTaskFormTest, DoneThatCannotWriteSaysWhyAndWithoutRightsClosesWithoutData) {
    FixedRateTask* prints = task<FixedRateTask>(QStringLiteral("Prints"), home);
    FixedRateTask* team = task<FixedRateTask>(QStringLiteral("Team prints"), shared);
    team->setValue(QStringLiteral("source"), 1);
    Project* spare = project(QStringLiteral("Spare"));
    ASSERT_TRUE(view->save());
    {
        SCOPED_TRACE("a local task moved to a team project");
        const auto form = makeForm(prints);
        chooseValue(form->projectsElement(), shared->uniqueID());
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("FormProjectSourceTypesDoNotMatchError")});
        EXPECT_EQ(closes->count, 0);
        EXPECT_EQ(prints->relatedProject(), home);
    }
    {
        SCOPED_TRACE("the chosen project was deleted meanwhile");
        const auto form = makeForm(prints);
        chooseValue(form->projectsElement(), spare->uniqueID());
        model->deleteObjects({spare}, true);
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("TaskProjectVanishedError")});
        EXPECT_EQ(closes->count, 0);
        EXPECT_EQ(prints->relatedProject(), home) << "never closed as if saved";
    }
    {
        SCOPED_TRACE("a team task while signed out");
        const auto form = makeForm(team);
        EXPECT_TRUE(showsTeamNotice(*form));
        type(form->nameElement(), QStringLiteral("Changed"));
        pressDone(*form);
        EXPECT_EQ(closes->count, 1);
        EXPECT_FALSE(closes->lastData.isValid());
        EXPECT_EQ(team->name(), QStringLiteral("Team prints"));
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<FixedRateTaskForm>(
        makeEditTaskForm(prints, *model, HeadlessFormViewFactory::shared())));
}
