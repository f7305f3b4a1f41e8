#include "TaskFormFixture.h"

#include "app/Classes/forms/FixedRateSubTaskForm.h"
#include "app/Classes/forms/NewItemForms.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/team/TeamMemberList.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Vellum/FormDatePickerCore.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/FormElementNumberInput.h"
#include "Vellum/FormMultilineTextInputCore.h"

using namespace TaskFormActions;

// The fixed-rate task Prints of Home with the item Poster (3 at 12.5), and Team prints of
// Shared.
class FixedRateSubTaskFormTest : public TaskFormFixture {
protected:
    void SetUp() override {
        TaskFormFixture::SetUp();
        prints = task<FixedRateTask>(QStringLiteral("Prints"), home);
        poster = model->createFixedRateSubTask(prints, QStringLiteral("Poster"));
        poster->setValue(QStringLiteral("fixedRate"), 12.5);
        poster->setValue(QStringLiteral("quantity"), 3.0);
        teamPrints = task<FixedRateTask>(QStringLiteral("Team prints"), shared);
        teamPrints->setValue(QStringLiteral("source"), 1);
        ASSERT_TRUE(view->save());
    }
    void TearDown() override {
        ModelEnvironment::setMembersModel(nullptr);
        TaskFormFixture::TearDown();
    }
    std::unique_ptr<FixedRateSubTaskForm> makeForm(FixedRateSubTask* editing, AData* preselected = nullptr,
                                                   std::optional<QDateTime> date = std::nullopt) {
        auto form = std::make_unique<FixedRateSubTaskForm>(*model, HeadlessFormViewFactory::shared(), editing,
                                                           preselected, date);
        watch(*form);
        return form;
    }
    FixedRateSubTask* itemNamed(const QString& name) { return named<FixedRateSubTask>(name); }
    static QString userOf(FixedRateSubTask* item) {
        const QList<ATaskRecord*> records = item->sortedRecords(true);
        return records.isEmpty() ? QString() : records.first()->userID();
    }

    FixedRateTask* prints = nullptr;
    FixedRateSubTask* poster = nullptr;
    FixedRateTask* teamPrints = nullptr;
};

TEST_F(FixedRateSubTaskFormTest, aNewItemIsOfferedTheGroupOfWhatWasSelected) {
    const struct {
        const char* sentence;
        AData* selected;
        FixedRateTask* group;
    } cases[] = {
        {"a fixed-rate task: that group", prints, prints},
        {"one of its items: the same group", poster, prints},
        {"a project: no group yet", home, nullptr},
        {"nothing", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto form = makeForm(nullptr, c.selected);
        EXPECT_EQ(form->title(), localized("FixedRateSubTaskAddNewTitle"));
        EXPECT_EQ(form->preselectedTask(), c.group);
        if (c.group) {
            EXPECT_EQ(form->tasksElement().selectedValue(), c.group->uniqueID());
        } else {
            EXPECT_EQ(form->tasksElement().selectedName(), localized("pleaseSelect"));
        }
        type(form->nameElement(), QStringLiteral("Flyer"));
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            return form->doneButton().enabled() == (c.group != nullptr);
        })) << "Done needs a name and a group";
        EXPECT_TRUE(form->newGroupNameElement().isHidden());
        EXPECT_TRUE(form->projectsElement().isHidden());
    }
}

TEST_F(FixedRateSubTaskFormTest, aNewItemIsBillableOnceAtNoonOfItsDateAndBookedForThisUser) {
    const struct {
        const char* sentence;
        std::optional<QDateTime> date;
        QDateTime stored;
    } cases[] = {
        {"the date chosen in the records screen", at(2024, 2, 29, 7), at(2024, 2, 29, 12)},
        {"today", std::nullopt, at(2024, 3, 20, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto form = makeForm(nullptr, prints, c.date);
        EXPECT_TRUE(form->billableElement().value());
        EXPECT_DOUBLE_EQ(form->quantityElement().value(), 1);
        EXPECT_DOUBLE_EQ(form->priceElement().value(), 0);
        EXPECT_TRUE(form->memberElement().isHidden());
        const QString name = QString::fromUtf8(c.sentence);
        type(form->nameElement(), name);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return form->doneButton().enabled(); }));
        enter(form->priceElement(), QStringLiteral("20"));
        pressDone(*form);
        FixedRateSubTask* item = itemNamed(name);
        ASSERT_TRUE(item);
        EXPECT_EQ(closedWith(), item);
        EXPECT_EQ(item->relatedTask(), prints);
        EXPECT_EQ(item->dateValue(QStringLiteral("dueDate")), c.stored);
        EXPECT_DOUBLE_EQ(item->doubleValue(QStringLiteral("fixedRate")), 20);
        EXPECT_DOUBLE_EQ(item->doubleValue(QStringLiteral("quantity")), 1);
        EXPECT_TRUE(item->boolValue(QStringLiteral("billable")));
        EXPECT_EQ(userOf(item), QStringLiteral("ID_LOCAL_USER"));
    }
}

TEST_F(FixedRateSubTaskFormTest, aNewGroupIsMadeWithTheItemInOneUndoStep) {
    const auto form = makeForm(nullptr, home);
    chooseValue(form->tasksElement(), FixedRateSubTaskForm::newGroupIdentifier());
    EXPECT_FALSE(form->newGroupNameElement().isHidden());
    EXPECT_FALSE(form->projectsElement().isHidden());
    EXPECT_EQ(form->projectsElement().selectedValue(), home->uniqueID());
    EXPECT_FALSE(form->doneButton().enabled());
    type(form->newGroupNameElement(), QStringLiteral("Framing"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return form->doneButton().enabled(); }))
        << "a group name and a project suffice, the item may stay unnamed";
    pressDone(*form);
    auto* framing = named<FixedRateTask>(QStringLiteral("Framing"));
    ASSERT_TRUE(framing);
    EXPECT_EQ(framing->relatedProject(), home);
    const auto item = dynamic_cast<FixedRateSubTask*>(closedWith());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->relatedTask(), framing);
    EXPECT_EQ(model->undoMenuItemTitle(), "Undo " + localized("FixedRateSubTaskAddNewTitle"));
    model->undo();
    EXPECT_FALSE(named<FixedRateTask>(QStringLiteral("Framing")));
}

TEST_F(FixedRateSubTaskFormTest, anAdministratorBooksATeamItemForAMember) {
    TeamMemberList team;
    const auto person = [](const char* id, const char* name, bool me) {
        return TeamMember(QString::fromUtf8(id), QStringLiteral("t-1"), QString::fromUtf8(name),
                          QStringLiteral("x@example.org"), TeamMember::ActiveState::active,
                          TeamMember::Role::user, std::nullopt, {}, QString(), me, QString());
    };
    team.setMembers({person("m-1", "Ada", true), person("m-2", "Bea", false)});
    ModelEnvironment::setMembersModel(&team);
    const struct {
        const char* sentence;
        Who who;
        bool shown;
        const char* booked;
    } cases[] = {
        {"a member never sees the list; the item is the user's own", member, false, "ID_LOCAL_USER"},
        {"an administrator books it for Bea", admin, true, "m-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        become(c.who);
        const auto form = makeForm(nullptr, teamPrints);
        EXPECT_EQ(!form->memberElement().isHidden(), c.shown);
        EXPECT_EQ(form->memberElement().selectedValue(), QStringLiteral("ID_LOCAL_USER")) << "Ada is me";
        const QString name = QString::fromUtf8(c.sentence);
        type(form->nameElement(), name);
        if (c.shown)
            chooseValue(form->memberElement(), QStringLiteral("m-2"));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return form->doneButton().enabled(); }));
        pressDone(*form);
        if (c.who == member) {
            EXPECT_TRUE(noticeTexts(*form).isEmpty());
        }
        FixedRateSubTask* item = itemNamed(name);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->source(), 1);
        EXPECT_EQ(userOf(item), QString::fromUtf8(c.booked));
    }
}

TEST_F(FixedRateSubTaskFormTest, DoneIsRefusedWithAReasonAndTheItemNeverLosesItsGroup) {
    FixedRateTask* spare = task<FixedRateTask>(QStringLiteral("Spare"), home);
    ASSERT_TRUE(view->save());
    {
        SCOPED_TRACE("a local item under a team group");
        become(admin);
        const auto form = makeForm(poster);
        chooseValue(form->tasksElement(), teamPrints->uniqueID());
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("FormTaskSourceTypesDoNotMatchError")});
        EXPECT_EQ(closes->count, 0);
    }
    {
        SCOPED_TRACE("a new group in a team project by a member");
        become(member);
        const auto form = makeForm(nullptr);
        chooseValue(form->tasksElement(), FixedRateSubTaskForm::newGroupIdentifier());
        type(form->newGroupNameElement(), QStringLiteral("Team group"));
        chooseValue(form->projectsElement(), shared->uniqueID());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return form->doneButton().enabled(); }));
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("FormUserCantCreateTaskError")});
        EXPECT_FALSE(named<FixedRateTask>(QStringLiteral("Team group")));
    }
    {
        SCOPED_TRACE("the chosen group was deleted meanwhile");
        become(nobody);
        const auto form = makeForm(poster);
        chooseValue(form->tasksElement(), spare->uniqueID());
        model->deleteObjects({spare}, true);
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("TaskParentVanishedError")});
        EXPECT_EQ(closes->count, 0);
    }
    EXPECT_EQ(poster->relatedTask(), prints);
}

TEST_F(FixedRateSubTaskFormTest, anUntouchedItemIsSavedUnchangedAndACompletedOneIsReadOnly) {
    poster->setValue(QStringLiteral("fixedRate"), 12.344);
    poster->setValue(QStringLiteral("dueDate"), at(2024, 3, 1, 9, 30));
    poster->setValue(QStringLiteral("note"), QStringLiteral("A2"));
    ASSERT_TRUE(view->save());
    const QJsonObject before = poster->toDict();
    const auto form = makeForm(poster);
    EXPECT_EQ(form->title(), localized("FixedRateSubTaskEditTitle"));
    EXPECT_FALSE(form->typeElement());
    pressDone(*form);
    EXPECT_EQ(closedWith(), poster);
    EXPECT_EQ(poster->toDict(), before) << "not re-rounded, not moved to noon";

    poster->setCompleted(true);
    const auto completed = makeForm(poster);
    ASSERT_TRUE(completed->completedNoticeElement());
    EXPECT_EQ(completed->completedNoticeElement()->value(), localized("FormDisabledCompleted").arg("Poster"));
    EXPECT_FALSE(completed->enabled());
}

TEST_F(FixedRateSubTaskFormTest, endingTheNoteRunsDoneOnlyWhileDoneIsEnabled) {
    const auto form = makeForm(nullptr, home);
    auto& note = dynamic_cast<FormMultilineTextInputCore&>(form->noteElement());
    note.textDidChange(QStringLiteral("framed"));
    note.dismiss();
    EXPECT_EQ(closes->count, 0) << "no group yet: Done is disabled";

    const auto ready = makeForm(nullptr, prints);
    type(ready->nameElement(), QStringLiteral("Mount"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ready->doneButton().enabled(); }));
    dynamic_cast<FormMultilineTextInputCore&>(ready->noteElement()).dismiss();
    EXPECT_EQ(closes->count, 1);
    EXPECT_TRUE(itemNamed(QStringLiteral("Mount")));
}

TEST_F(FixedRateSubTaskFormTest, theRecordTypeDropDownOpensTheItemFormWithTheDateAndSwitchesBack) {
    const auto form = makeNewRecordForm(RecordType::fixedRate, RecordFormServices{*model},
                                        HeadlessFormViewFactory::shared(), prints, at(2024, 3, 18, 9));
    const auto item = std::dynamic_pointer_cast<FixedRateSubTaskForm>(form);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->typeElement());
    EXPECT_EQ(item->typeElement()->label(), localized("FormRecordTypeLabel"));
    EXPECT_EQ(item->typeElement()->selectedIntValue(), 3);
    EXPECT_EQ(item->dateElement().value(), at(2024, 3, 18, 9));
    EXPECT_EQ(item->tasksElement().selectedValue(), prints->uniqueID());

    const auto edit = makeEditTaskForm(poster, *model, HeadlessFormViewFactory::shared());
    EXPECT_TRUE(std::dynamic_pointer_cast<FixedRateSubTaskForm>(edit));
    const auto added = std::dynamic_pointer_cast<FixedRateSubTaskForm>(
        makeNewSubTaskForm(prints, *model, HeadlessFormViewFactory::shared()));
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->typeElement());
    EXPECT_EQ(added->tasksElement().selectedValue(), prints->uniqueID());
}

// The note's dismiss key finishes the item as Done does: a price that cannot be read keeps
// the form open, where it closed and kept the last price that could be read.
TEST_F(FixedRateSubTaskFormTest, theNotesDismissKeyRefusesAPriceThatCannotBeRead) {
    const auto form = makeForm(poster);
    dynamic_cast<FormMultilineTextInputCore&>(form->noteElement()).textDidChange(QStringLiteral("framed"));
    dynamic_cast<FormMoneyInputCore&>(form->priceElement()).textDidChange(QStringLiteral("abc"));
    ASSERT_FALSE(form->priceElement().isValid());
    dynamic_cast<FormMultilineTextInputCore&>(form->noteElement()).dismiss();
    EXPECT_EQ(closes->count, 0);
    EXPECT_DOUBLE_EQ(poster->value(QStringLiteral("fixedRate")).toDouble(), 12.5);
}
