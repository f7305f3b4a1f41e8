#include "../model/RecordsFixture.h"

#include "app/Classes/controls/CustomTableViewView.h"
#include "app/Classes/forms/MileageTaskRecordForm.h"
#include "app/Classes/forms/NonWorkingRecordForm.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/forms/TaskFormSupport.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/records/RecordsActions.h"
#include "app/Classes/records/RecordsClipboard.h"
#include "app/Classes/records/RecordsCommands.h"

#include "platform/objectstore/UndoManager.h"
#include "PlinthWidgets/CustomTableView.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"

#include <QtCore/QMimeData>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace {

// The records screen as the commands see it: a table of the rows it is given, one label per
// row, every row selectable.
class FakeRecordsScreen : public QObject, public RecordsScreen, public CustomTableViewViewDataDelegate {
public:
    FakeRecordsScreen(DataModel& model, RecordsFilterModel& filter) : m_model(model), m_filter(filter) {
        m_window.resize(400, 600);
        m_table = new CustomTableViewView(&m_window);
        m_table->setGeometry(0, 0, 400, 600);
        m_table->setDelegate(this);
        m_table->tableView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

    void setRows(const QList<RecordsListRow>& rows) {
        m_rows = rows;
        m_table->setDataList(QList<QVariant>(rows.size(), QVariant()));
    }

    DataModel& model() const override { return m_model; }
    RecordFormServices recordFormServices() const override { return {m_model}; }
    TaskFormServices taskFormServices() const override { return TaskFormServices(m_model); }
    CustomTableViewView* tableViewView() const override { return m_table; }
    const QList<RecordsListRow>& recordsRows() const override { return m_rows; }
    RecordsFilterModel& recordsFilter() const override { return m_filter; }
    SidebarViewController* sidebarViewController() const override { return nullptr; }
    QWidget* screenView() const override { return const_cast<QWidget*>(&m_window); }
    void refresh() override { ++refreshes; }
    void reloadRecords() override { ++reloads; }
    void showFilterForm() override { ++filterForms; }

    bool canSelect(int) override { return true; }
    QWidget* view(int row) override { return new QLabel(QString::number(row)); }
    double height(int) override { return 30; }
    bool canDrag(int) override { return false; }
    void moveRows(const QList<int>&, int) override {}
    void didSelect(QWidget*, int) override {}
    void didDeselect(QWidget*, int) override {}
    void selectionDidChange(const QList<int>&) override {}
    QAction* leadingAction(int) override { return nullptr; }
    QAction* trailingAction(int) override { return nullptr; }
    void tableViewDidScroll() override {}

    int refreshes = 0;
    int reloads = 0;
    int filterForms = 0;

private:
    DataModel& m_model;
    RecordsFilterModel& m_filter;
    QWidget m_window;
    CustomTableViewView* m_table = nullptr;
    QList<RecordsListRow> m_rows;
};

} // namespace

// Rows: a Monday header, three entries on Design, a trip, two days of a vacation and a gap
// of half an hour. Forms, questions, notices and links are kept by the test.
class RecordsCommandsTest : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        Project* web = project(QStringLiteral("Web"));
        design = task(QStringLiteral("Design"), web);
        design->setValue(QStringLiteral("billable"), true);
        trips = task<MileageTask>(QStringLiteral("Trips"), web);
        first = record(design, at(2024, 3, 18, 8), 3600);
        second = record(design, at(2024, 3, 18, 10), 1800);
        third = record(design, at(2024, 3, 18, 14), 1800);
        trip = createNewEntity<MileageTaskRecord>(*view);
        trip->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 12));
        trip->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 13));
        trip->setToOne(QStringLiteral("relatedTask"), trips);
        vacation = absence(at(2024, 3, 19, 0), at(2024, 3, 20, 23, 59, 59));
        ASSERT_TRUE(view->save());
        model->removeAllUndoActions();
        QGuiApplication::clipboard()->clear();

        group = std::make_shared<RecordGroup>();
        group->timeEnd = at(2024, 3, 18, 15);
        screen = std::make_unique<FakeRecordsScreen>(*model, *filter);
        screen->setRows({group, first, second, third, trip,
                         NonWorkingDayCellData(vacation, at(2024, 3, 19, 12)),
                         NonWorkingDayCellData(vacation, at(2024, 3, 20, 12)),
                         EmptyCellData(EmptyCellData::CellType::missingRecord, at(2024, 3, 18, 15), 1800,
                                       QStringLiteral("gap"))});
        commands = std::make_unique<RecordsCommands>(*screen);
        commands->setFormPresenter([this](std::shared_ptr<Form> form, QWidget*) { forms.append(form); });
        commands->setAskBeforeDeleting(
            [this](const RecordsDeleteConfirmation::Question& question, auto answer) {
                questions.append(question.title);
                answer(true);
            });
        commands->setNotice([this](const QString&, const QString& message) { notices.append(message); });
        commands->setLinkOpener([this](const QUrl& link) {
            links.append(link);
            return false;
        });
    }
    void TearDown() override {
        commands.reset();
        screen.reset();
        QGuiApplication::clipboard()->clear();
        RecordsFixture::TearDown();
    }

    void select(const QList<int>& rows) {
        table().tableView()->clearSelection();
        for (int row : rows)
            table().selectRow(row, true);
    }
    QList<int> selected() {
        QList<int> rows = table().selectedRows();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    CustomTableViewView& table() { return *screen->tableViewView(); }
    template <class T> T* lastForm() {
        return forms.isEmpty() ? nullptr : dynamic_cast<T*>(forms.last().get());
    }
    int recordCount() { return ::count<ATaskRecord>(*view); }

    std::unique_ptr<FakeRecordsScreen> screen;
    std::unique_ptr<RecordsCommands> commands;
    std::shared_ptr<RecordGroup> group;
    QList<std::shared_ptr<Form>> forms;
    QStringList questions;
    QStringList notices;
    QList<QUrl> links;
    TimedTask* design = nullptr;
    MileageTask* trips = nullptr;
    TimedTaskRecord* first = nullptr;
    TimedTaskRecord* second = nullptr;
    TimedTaskRecord* third = nullptr;
    MileageTaskRecord* trip = nullptr;
    NonWorkingRecord* vacation = nullptr;
};

TEST_F(RecordsCommandsTest, TheContextMenuHasTheTenEntriesInOrder) {
    const QList<QAction*> actions = commands->contextMenu()->actions();
    ASSERT_EQ(actions.size(), kRecordsMenuItemCount);
    QStringList titles;
    for (QAction* action : actions)
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles.join(QLatin1Char('|')),
              QStringLiteral("Add Record|-|Edit…|Duplicate|Delete|-|Billed|Paid|-|Show in GrandTotal"));
    EXPECT_EQ(table().tableView()->menu(), commands->contextMenu());
}

TEST_F(RecordsCommandsTest, AClickedRecordJoinsTheSelectionOnceAndTheQuestionCountsWhatGoes) {
    select({1, 2});
    commands->perform(RecordsMenuItem::duplicate, 4);
    EXPECT_EQ(recordCount(), 5 + 3) << "two selected, one clicked";
    EXPECT_EQ(screen->refreshes, 1);
    model->undo();

    select({1, 2, 5, 6});
    commands->perform(RecordsMenuItem::deleteItem, 2);
    EXPECT_EQ(questions, QStringList{QStringLiteral("Do you want to delete these 3 records?")})
        << "the clicked selected record and the absence of two selected days count once";
    EXPECT_EQ(recordCount(), 5 - 3);
    EXPECT_EQ(view->undoManager()->undoActionName(), QStringLiteral("Delete"));
}

TEST_F(RecordsCommandsTest, BilledActsOnTheSelectionAndTheClickedRecord) {
    select({1});
    second->setValue(QStringLiteral("billingState"), 2);
    commands->perform(RecordsMenuItem::billed, 2);
    EXPECT_EQ(first->billingState(), 1);
    EXPECT_EQ(second->billingState(), 1);
    commands->perform(RecordsMenuItem::paid, 2);
    EXPECT_EQ(first->billingState(), 2);
    EXPECT_EQ(screen->refreshes, 2);
}

TEST_F(RecordsCommandsTest, AddOpensTheFormOfTheRowsKindAtItsTimeAndClearsTheSelection) {
    select({1, 2});
    commands->perform(RecordsMenuItem::add, 4);
    auto* tripForm = lastForm<MileageTaskRecordForm>();
    ASSERT_TRUE(tripForm);
    EXPECT_EQ(tripForm->startElement().value(), at(2024, 3, 18, 13)) << "the trip's end";
    EXPECT_TRUE(selected().isEmpty());

    commands->perform(RecordsMenuItem::add, 6);
    auto* absenceForm = lastForm<NonWorkingRecordForm>();
    ASSERT_TRUE(absenceForm) << "an absence day adds an absence, with no task";

    commands->perform(RecordsMenuItem::add, 7);
    auto* gapForm = lastForm<TimedTaskRecordForm>();
    ASSERT_TRUE(gapForm);
    EXPECT_TRUE(gapForm->records().isEmpty());
    EXPECT_EQ(gapForm->startElement().value(), at(2024, 3, 18, 15));
    EXPECT_EQ(gapForm->durationElement().value(), 1800);
    EXPECT_EQ(forms.size(), 3);
}

TEST_F(RecordsCommandsTest, EditOpensOneFormForTheTimeRecordsOrSelectsATripAlone) {
    select({1, 2, 4});
    commands->perform(RecordsMenuItem::edit, 3);
    auto* entries = lastForm<TimedTaskRecordForm>();
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->records(), (QList<TimedTaskRecord*>{first, second, third}))
        << "the trip is no time record";

    commands->perform(RecordsMenuItem::edit, 4);
    ASSERT_TRUE(lastForm<MileageTaskRecordForm>());
    EXPECT_EQ(lastForm<MileageTaskRecordForm>()->record(), trip);
    EXPECT_EQ(selected(), QList<int>{4});

    const qsizetype before = forms.size();
    commands->perform(RecordsMenuItem::edit, 0);
    commands->perform(RecordsMenuItem::edit, -1);
    EXPECT_EQ(forms.size(), before) << "a header and no row edit nothing";
}

TEST_F(RecordsCommandsTest, TheInvoicingEntryOpensTheFirstRecordOnly) {
    select({2, 3});
    commands->perform(RecordsMenuItem::grandTotal, 1);
    EXPECT_EQ(links, (QList<QUrl>{*RecordsActions::grandTotalLink(second)}));
    commands->perform(RecordsMenuItem::grandTotal, 0);
    EXPECT_EQ(links.size(), 2) << "a header adds nothing to the selection";
    table().tableView()->clearSelection();
    commands->perform(RecordsMenuItem::grandTotal, 0);
    EXPECT_EQ(links.size(), 2) << "nothing to show";
}

TEST_F(RecordsCommandsTest, CopyAndPasteDuplicateTheRecordsInPlaceInOneStep) {
    select({2, 5, 4});
    commands->copySelectedRecords();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(RecordsClipboard::identifiers(copied),
              (QStringList{second->uniqueID(), trip->uniqueID(), vacation->uniqueID()}));
    EXPECT_EQ(copied->text().count(QLatin1Char('\n')), 2) << "two record lines and the total";

    table().tableView()->clearSelection();
    commands->pasteRecords();
    EXPECT_EQ(recordCount(), 5 + 3);
    EXPECT_EQ(selected(), (QList<int>{2, 4, 5})) << "the copied-from rows";
    EXPECT_EQ(screen->reloads, 1);
    EXPECT_EQ(view->undoManager()->undoActionName(), QStringLiteral("Duplicate"));
    model->undo();
    EXPECT_EQ(recordCount(), 5);
}

TEST_F(RecordsCommandsTest, PasteWithoutRecordsOnTheClipboardChangesNothing) {
    select({1});
    QGuiApplication::clipboard()->setText(first->uniqueID());
    commands->pasteRecords();
    EXPECT_EQ(selected(), QList<int>{1});
    EXPECT_EQ(screen->reloads, 0);
    EXPECT_EQ(recordCount(), 5);
}

TEST_F(RecordsCommandsTest, TheOvertimeButtonFillsMissingTimeOrExplains) {
    commands->showOvertimeHint(*group, nullptr, -1800);
    auto* form = lastForm<TimedTaskRecordForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->startElement().value(), at(2024, 3, 18, 15));
    EXPECT_EQ(form->durationElement().value(), 1800);

    commands->showOvertimeHint(*group, nullptr, 600);
    EXPECT_EQ(notices, QStringList{QStringLiteral("You worked more than your working time on this day.")});

    signIn(TeamMember::Role::admin);
    commands->showOvertimeHint(*group, nullptr, -1800);
    EXPECT_EQ(notices.size(), 2) << "an administrator looking at everyone is told to choose a member";
    EXPECT_EQ(forms.size(), 1);
}

TEST_F(RecordsCommandsTest, ThePlaceholderButtonAddsTheMissingTime) {
    commands->placeholderClicked(
        EmptyCellData(EmptyCellData::CellType::noRecords, at(2024, 3, 21, 9), 3600, QStringLiteral("none")),
        nullptr);
    auto* form = lastForm<TimedTaskRecordForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->startElement().value(), at(2024, 3, 21, 9));
    EXPECT_EQ(form->durationElement().value(), 3600);
    commands->placeholderClicked(EmptyCellData(EmptyCellData::CellType::loading), nullptr);
    EXPECT_EQ(forms.size(), 1);
}
