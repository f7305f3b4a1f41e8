#include "RecordFormsFixture.h"

#include "app/Classes/controls/FormTaskSelection.h"
#include "app/Classes/forms/RecordsFilterForm.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/RecordsFilterModel.h"

#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormTextInputCore.h"
#include "Vellum/HeadlessFormViewFactory.h"

#include <QtWidgets/QTreeView>

using TestSupport::waitUntil;

// The form over a records filter of its own, counting the filter's `changed` posts.
class RecordsFilterFormTest : public RecordFormsFixture {
protected:
    void SetUp() override {
        RecordFormsFixture::SetUp();
        local().setAdminViewMode(AdminViewMode::all);
        filter = std::make_unique<RecordsFilterModel>(*model, *members, local());
        filter->addObserver(
            &filterReceiver, [this](EventProtocol*, const QVariant&) { ++changes; },
            RecordsFilterModel::Event::changed);
    }
    void TearDown() override {
        local().setAdminViewMode(AdminViewMode::all);
        filter.reset();
        RecordFormsFixture::TearDown();
    }

    std::unique_ptr<RecordsFilterForm> makeForm() {
        auto form =
            std::make_unique<RecordsFilterForm>(*filter, members.get(), HeadlessFormViewFactory::shared());
        changes = 0;
        return form;
    }
    LocalPreferences& local() { return model->localPreferences(); }

    // The chooser's row called `name`, wherever it stands in the outline.
    static QModelIndex row(const FormTaskSelection& chooser, const QString& name,
                           const QModelIndex& parent = {}) {
        const QAbstractItemModel* rows = chooser.outlineView()->model();
        for (int i = 0; i < rows->rowCount(parent); ++i) {
            const QModelIndex index = rows->index(i, 0, parent);
            if (index.data().toString() == name)
                return index;
            if (const QModelIndex found = row(chooser, name, index); found.isValid())
                return found;
        }
        return {};
    }
    // The user sets the row's box, as the outline's delegate does.
    static void tick(FormTaskSelection& chooser, const QString& name, bool on) {
        const QModelIndex index = row(chooser, name);
        ASSERT_TRUE(index.isValid()) << name.toStdString();
        chooser.outlineView()->model()->setData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    static QStringList itemValues(const FormElementDropDown& dropDown) {
        QStringList values;
        for (const FormItem& item : dropDown.items())
            values.append(item.value());
        return values;
    }

    std::unique_ptr<RecordsFilterModel> filter;
    QObject filterReceiver;
    int changes = 0;
};

TEST_F(RecordsFilterFormTest, theFormOpensWithWhatTheFilterHoldsAndABillingStateWinsOverBillable) {
    const struct {
        const char* sentence;
        std::optional<bool> billable;
        std::optional<TaskRecordBillingState> state;
        qint64 selected;
    } cases[] = {
        {"no billing choice", std::nullopt, std::nullopt, 100},
        {"only billable", true, std::nullopt, 101},
        {"only unbillable", false, std::nullopt, 102},
        {"billed", true, TaskRecordBillingState::billed, 1},
        {"a paid state over unbillable", false, TaskRecordBillingState::paid, 2},
        {"unbilled", true, TaskRecordBillingState::unbilled, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        filter->setBillable(row.billable);
        filter->setBillingState(row.state);
        const auto form = makeForm();
        EXPECT_EQ(form->billingElement().selectedIntValue(), row.selected);
    }

    filter->setNotesSearchTerm(QStringLiteral("invoice"));
    filter->setSelectedTaskIDs(QStringList{design->uniqueID()});
    filter->setProjectsSearchTerm(QStringLiteral("Des"));
    const auto form = makeForm();
    EXPECT_EQ(form->layout(), Form::Layout::topHeaders);
    EXPECT_EQ(form->noteSearchElement().value(), QStringLiteral("invoice"));
    EXPECT_EQ(form->noteSearchElement().type(), TextInputType::search);
    EXPECT_EQ(form->taskSelectionElement().selectedTasks(),
              FormTaskSelection::Selection({{design->uniqueID(), {QStringLiteral("-")}}}));
    EXPECT_EQ(form->taskSelectionElement().filter().searchTerm, QStringLiteral("Des"));
    EXPECT_EQ(itemValues(form->billingElement()), QStringList({"100", "", "101", "102", "", "0", "1", "2"}));
    EXPECT_EQ(changes, 0) << "opening writes nothing";
}

TEST_F(RecordsFilterFormTest, eachBillingChoiceWritesBillableAndStateAndEveryChangePostsOncePerField) {
    const auto form = makeForm();
    const struct {
        const char* value;
        std::optional<bool> billable;
        std::optional<TaskRecordBillingState> state;
    } cases[] = {
        {"1", true, TaskRecordBillingState::billed},   {"100", std::nullopt, std::nullopt},
        {"2", true, TaskRecordBillingState::paid},     {"102", false, std::nullopt},
        {"0", true, TaskRecordBillingState::unbilled}, {"101", true, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        changes = 0;
        choose(form->billingElement(), QLatin1String(row.value));
        EXPECT_EQ(filter->billable(), row.billable);
        EXPECT_EQ(filter->billingState(), row.state);
        EXPECT_EQ(changes, 6) << "note, billable, state, member, tasks, project search";
    }

    // Without a valid billing choice the billing fields are left as they are.
    form->billingElement().setSelectedIndex(std::nullopt);
    changes = 0;
    tick(form->taskSelectionElement(), QStringLiteral("Design"), true);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(filter->billable(), true);
    EXPECT_EQ(filter->billingState(), std::nullopt);
}

TEST_F(RecordsFilterFormTest, tickedTasksBecomeTheFilterAndNoTickIsNoneRatherThanAnEmptyList) {
    const auto form = makeForm();
    tick(form->taskSelectionElement(), QStringLiteral("Design"), true);
    ASSERT_TRUE(filter->selectedTaskIDs());
    EXPECT_TRUE(filter->selectedTaskIDs()->contains(design->uniqueID()));
    // Unticking the project unticks everything below it.
    tick(form->taskSelectionElement(), QStringLiteral("Web"), false);
    EXPECT_EQ(filter->selectedTaskIDs(), std::nullopt);
}

TEST_F(RecordsFilterFormTest, typingANoteFiltersAndEnterClosesTheForm) {
    const auto form = makeForm();
    int closes = 0;
    form->addObserver(
        &filterReceiver, [&](EventProtocol*, const QVariant&) { ++closes; }, Form::Event::close);
    auto& notes = dynamic_cast<FormTextInputCore&>(form->noteSearchElement());
    notes.textDidChange(QStringLiteral("invoice"));
    ASSERT_TRUE(waitUntil([&] { return filter->notesSearchTerm() == QStringLiteral("invoice"); }));
    EXPECT_EQ(closes, 0);
    notes.handleCommand(true);
    EXPECT_EQ(closes, 1);
}

TEST_F(RecordsFilterFormTest, theTeamElementsShowOnlyForASignedInAdministrator) {
    const struct {
        const char* sentence;
        std::optional<TeamMember::Role> role;
        bool hidden;
    } cases[] = {
        {"nobody signed in", std::nullopt, true},
        {"a plain member", TeamMember::Role::user, true},
        {"an administrator", TeamMember::Role::admin, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        model->teamSession().setMember(std::nullopt);
        if (row.role)
            signIn(*row.role);
        const auto form = makeForm();
        EXPECT_EQ(form->teamMemberElement().isHidden(), row.hidden);
        EXPECT_EQ(form->teamAssignedElement().isHidden(), row.hidden);
    }
}

TEST_F(RecordsFilterFormTest, theChosenMemberIsStoredAndTheAllEntryOrAnUnknownMemberStoresNone) {
    signIn(TeamMember::Role::admin);
    filter->setChosenMember(member(QStringLiteral("m-2"), QStringLiteral("Bob"), false));
    auto form = makeForm();
    EXPECT_EQ(itemValues(form->teamMemberElement()), QStringList({"-", "", "ID_LOCAL_USER", "m-2"}))
        << "this device's user stands under the local user ID";
    EXPECT_EQ(form->teamMemberElement().selectedValue(), QStringLiteral("m-2"));

    choose(form->teamMemberElement(), QStringLiteral("ID_LOCAL_USER"));
    ASSERT_TRUE(filter->chosenMember());
    EXPECT_EQ(filter->chosenMember()->id(), QStringLiteral("m-1"));
    choose(form->teamMemberElement(), QStringLiteral("-"));
    EXPECT_EQ(filter->chosenMember(), std::nullopt);

    // Carol has left the team since she was chosen.
    filter->setChosenMember(member(QStringLiteral("m-3"), QStringLiteral("Carol"), false));
    form = makeForm();
    EXPECT_EQ(form->teamMemberElement().selectedValue(), std::nullopt);
    tick(form->taskSelectionElement(), QStringLiteral("Design"), true);
    EXPECT_EQ(filter->chosenMember(), std::nullopt);
}

TEST_F(RecordsFilterFormTest, theAssignedViewShowsTheSignedInMemberFixedAndClearsTheChosenOne) {
    signIn(TeamMember::Role::admin);
    const auto form = makeForm();
    choose(form->teamMemberElement(), QStringLiteral("m-2"));
    changes = 0;

    choose(form->teamAssignedElement(), QStringLiteral("1"));
    EXPECT_EQ(local().adminViewMode(), AdminViewMode::assigned);
    EXPECT_EQ(filter->chosenMember(), std::nullopt);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(form->teamMemberElement().selectedValue(), QStringLiteral("ID_LOCAL_USER"));
    EXPECT_FALSE(form->teamMemberElement().enabled());
    EXPECT_EQ(form->taskSelectionElement().filter().adminViewMode, AdminViewMode::assigned);
    ASSERT_TRUE(filter->selectedMember());
    EXPECT_EQ(filter->selectedMember()->id(), QStringLiteral("m-1"));

    const auto reopened = makeForm();
    EXPECT_EQ(reopened->teamAssignedElement().selectedIntValue(), 1);
    EXPECT_FALSE(reopened->teamMemberElement().enabled());
    EXPECT_EQ(reopened->teamMemberElement().selectedValue(), QStringLiteral("ID_LOCAL_USER"));

    choose(form->teamAssignedElement(), QStringLiteral("0"));
    EXPECT_EQ(local().adminViewMode(), AdminViewMode::all);
    EXPECT_EQ(form->teamMemberElement().selectedValue(), QStringLiteral("-"));
    EXPECT_TRUE(form->teamMemberElement().enabled());
    EXPECT_EQ(form->taskSelectionElement().filter().adminViewMode, AdminViewMode::all);
}

TEST_F(RecordsFilterFormTest, aBurstOfProjectChangesReloadsTheChooserOnceItIsOver) {
    const auto form = makeForm();
    timed(project("Mobile"), "Release");
    for (int i = 0; i < 3; ++i)
        model->performAction(DataModel::Event::projectsTasksChanged);
    EXPECT_FALSE(row(form->taskSelectionElement(), QStringLiteral("Mobile")).isValid());
    EXPECT_TRUE(
        waitUntil([&] { return row(form->taskSelectionElement(), QStringLiteral("Mobile")).isValid(); }));
}

// Ticking a task ticks its project as well: the list then shows that task's records, not
// those of the project's other tasks, and its totals count them alone.
TEST_F(RecordsFilterFormTest, aTickedTaskListsItsOwnRecordsAndNotThoseOfTheOtherTasksOfItsProject) {
    TimedTask* code = timed(web, "Code");
    TimedTaskRecord* designed = entry(design, at(2024, 3, 18, 9), 3600);
    entry(code, at(2024, 3, 18, 11), 1800);
    const auto form = makeForm();
    tick(form->taskSelectionElement(), QStringLiteral("Design"), true);
    ASSERT_TRUE(filter->selectedTaskIDs());
    ASSERT_TRUE(filter->selectedTaskIDs()->contains(web->uniqueID())) << "the chooser ticks the project too";

    QList<ATaskRecord*> listed;
    for (const RecordsListRow& row : model->recordsListEntries(filter->filter()))
        if (ATaskRecord* const* record = std::get_if<ATaskRecord*>(&row))
            listed.append(*record);
    EXPECT_EQ(listed, QList<ATaskRecord*>{designed});
}
