#include "../model/RecordsFixture.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/model/GrandTotalSyncManager.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/records/RecordsActions.h"
#include "app/Classes/records/RecordsDeleteConfirmation.h"

#include "platform/objectstore/UndoManager.h"

// Web holds the billable task Design with three records on Monday 18 March, the unbillable
// task Copy with one, and a week's vacation from Monday. The invoicing exchange is set up.
class RecordsActionsTest : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        exchange.setBilledStateStore(std::make_unique<PersistableList<qint64>>());
        ModelEnvironment::setGrandTotalSyncManager(&exchange);
        actions = std::make_unique<RecordsActions>(*model);
        web = project(QStringLiteral("Web"));
        design = task(QStringLiteral("Design"), web);
        design->setValue(QStringLiteral("billable"), true);
        copy = task(QStringLiteral("Copy"), web);
        copy->setValue(QStringLiteral("billable"), false);
        first = record(design, at(2024, 3, 18, 8), 3600);
        second = record(design, at(2024, 3, 18, 10), 1800);
        third = record(design, at(2024, 3, 18, 14), 5400);
        unbillable = record(copy, at(2024, 3, 18, 16), 600);
        vacation = absence(at(2024, 3, 18, 0), at(2024, 3, 22, 23, 59, 59));
        for (ATaskRecord* each : QList<ATaskRecord*>{first, second, third, unbillable, vacation})
            each->setValue(QStringLiteral("note"), QStringLiteral("n") + QString::number(++notes));
        ASSERT_TRUE(view->save());
        model->removeAllUndoActions();
        events.clear();
    }
    void TearDown() override {
        actions.reset();
        ModelEnvironment::setGrandTotalSyncManager(nullptr);
        RecordsFixture::TearDown();
    }

    UndoManager& undo() { return *view->undoManager(); }
    int recordCount() { return ::count<ATaskRecord>(*view); }
    qint64 state(const ATaskRecord* record) { return record->billingState().value_or(-1); }
    // The change is written soon: within the 1.0 s delay and a margin, well before 5.0 s.
    bool savedSoon() {
        return view->hasChanges() && TestSupport::waitUntil([&] { return !view->hasChanges(); }, 3000);
    }

    GrandTotalSyncManager exchange;
    std::unique_ptr<RecordsActions> actions;
    Project* web = nullptr;
    TimedTask* design = nullptr;
    TimedTask* copy = nullptr;
    TimedTaskRecord* first = nullptr;
    TimedTaskRecord* second = nullptr;
    TimedTaskRecord* third = nullptr;
    TimedTaskRecord* unbillable = nullptr;
    NonWorkingRecord* vacation = nullptr;
    int notes = 0;
};

TEST_F(RecordsActionsTest, TheItemsAreTheSelectedRecordsInRowOrderThenTheClickedOne) {
    auto group = std::make_shared<RecordGroup>();
    const QList<Row> rows{group,
                          first,
                          second,
                          NonWorkingDayCellData(vacation, at(2024, 3, 18, 12)),
                          third,
                          EmptyCellData(EmptyCellData::CellType::missingRecord, at(2024, 3, 18, 17), 600,
                                        QStringLiteral("gap"))};
    const struct {
        const char* sentence;
        QList<qsizetype> selected;
        qsizetype row;
        QList<ATaskRecord*> items;
    } cases[] = {
        {"an unselected clicked record comes last", {4, 1}, 2, {first, third, second}},
        {"a selected clicked record is not added twice", {4, 1}, 4, {first, third}},
        {"a clicked absence day adds its absence", {1}, 3, {first, vacation}},
        {"headers, placeholders, rows outside the list and no row add nothing", {0, 5, 9}, -1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordsActions::items(rows, c.selected, c.row), c.items) << c.sentence;
}

TEST_F(RecordsActionsTest, ADeletionCountsEachRecordOnceAndLeavesOutWhatMayNotBeDeleted) {
    const QList<Row> rows{first, NonWorkingDayCellData(vacation, at(2024, 3, 18, 12)),
                          NonWorkingDayCellData(vacation, at(2024, 3, 19, 12)), second, unbillable};
    EXPECT_EQ(RecordsActions::nonWorkingRecords(rows, {2, 1}), (QList<NonWorkingRecord*>{vacation, vacation}))
        << "once per selected day row";
    EXPECT_EQ(RecordsActions::deletedItems(rows, {0, 1, 2}, 0), (QList<ATaskRecord*>{vacation, first}))
        << "a record both selected and clicked, an absence on two selected days";
    EXPECT_EQ(RecordsActions::deletedItems(rows, {1}, 2), (QList<ATaskRecord*>{vacation}))
        << "an absence selected and clicked";
    copy->setCompleted(true);
    EXPECT_EQ(RecordsActions::deletedItems(rows, {0, 3}, 4), (QList<ATaskRecord*>{first, second}))
        << "records of a completed task stay";
}

TEST_F(RecordsActionsTest, TheQuestionCountsTheRecordsAndTheAnswerDeletesThemInOneStep) {
    std::optional<RecordsDeleteConfirmation::Question> asked;
    std::function<void(bool)> answer;
    RecordsDeleteConfirmation confirmation(*model, *actions,
                                           [&](const RecordsDeleteConfirmation::Question& q, auto reply) {
                                               asked = q;
                                               answer = std::move(reply);
                                           });
    confirmation.deleteWithConfirmation({vacation, first});
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->title, QStringLiteral("Do you want to delete these 2 records?"));
    EXPECT_EQ(asked->iconName, QStringLiteral("DeleteIcon"));
    EXPECT_EQ(asked->deleteButton, QStringLiteral("Delete"));
    EXPECT_EQ(RecordsDeleteConfirmation::question(1).title,
              QStringLiteral("Do you want to delete this record?"));
    EXPECT_EQ(recordCount(), 5) << "nothing before the answer";

    answer(true);
    EXPECT_EQ(recordCount(), 3);
    EXPECT_EQ(::count<NonWorkingRecord>(*view), 0);
    EXPECT_TRUE(events.contains(Event::taskRecordChanged));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Delete"));
    EXPECT_TRUE(savedSoon());

    model->undo();
    EXPECT_EQ(recordCount(), 5);
    EXPECT_FALSE(undo().canUndo()) << "one step";
}

TEST_F(RecordsActionsTest, ADeletionDeclinedOrAnsweredAfterTheScreenIsGoneDeletesNothing) {
    std::function<void(bool)> answer;
    const auto keep = [&](const RecordsDeleteConfirmation::Question&, auto reply) {
        answer = std::move(reply);
    };
    {
        RecordsDeleteConfirmation confirmation(*model, *actions, keep);
        confirmation.deleteWithConfirmation({first});
        answer(false);
        EXPECT_EQ(recordCount(), 5);
        confirmation.deleteWithConfirmation({second});
    }
    answer(true);
    EXPECT_EQ(recordCount(), 5);
}

TEST_F(RecordsActionsTest, DuplicatingIsOneStepOfUnbilledCopiesThatIsSavedSoon) {
    second->setValue(QStringLiteral("billingState"), 2);
    ASSERT_TRUE(view->save());
    const QList<ATaskRecord*> copies = actions->duplicate({first, second, vacation});
    ASSERT_EQ(copies.size(), 3);
    EXPECT_EQ(recordCount(), 8);
    EXPECT_EQ(copies[1]->timeStart(), second->timeStart());
    EXPECT_EQ(state(copies[1]), 0) << "a copy is not billed";
    EXPECT_EQ(copies[2]->value(QStringLiteral("note")), QStringLiteral("n5"));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Duplicate"));
    EXPECT_TRUE(events.contains(Event::taskRecordChanged));
    EXPECT_TRUE(savedSoon());

    model->undo();
    EXPECT_EQ(recordCount(), 5);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(RecordsActionsTest, DuplicateLeavesOutWhatTheMemberMayNotCopy) {
    design->setValue(QStringLiteral("source"), int(SourceType::team));
    design->setCompleted(true);
    ASSERT_FALSE(AccessRights::isLocal(first));
    signIn(TeamMember::Role::user);
    EXPECT_EQ(actions->duplicate({first, unbillable}).size(), 1) << "the local record only";

    signIn(TeamMember::Role::admin);
    EXPECT_EQ(actions->duplicate({first}).size(), 1);

    events.clear();
    EXPECT_TRUE(actions->duplicate({}).isEmpty());
    EXPECT_TRUE(events.isEmpty()) << "no step, no announcement";
}

TEST_F(RecordsActionsTest, TheFirstRecordDecidesTheBillingStateOfAllThatMayChange) {
    const struct {
        const char* sentence;
        RecordsMenuItem command;
        qint64 firstBefore;
        qint64 secondBefore;
        qint64 after;
        const char* undoName;
    } cases[] = {
        {"billed first: all unbilled, even a paid one", RecordsMenuItem::billed, 1, 2, 0, "Billed"},
        {"unbilled first: all billed", RecordsMenuItem::billed, 0, 1, 1, "Billed"},
        {"paid first: all unbilled", RecordsMenuItem::paid, 2, 1, 0, "Paid"},
        {"billed first: all paid", RecordsMenuItem::paid, 1, 0, 2, "Paid"},
    };
    for (const auto& c : cases) {
        first->setValue(QStringLiteral("billingState"), c.firstBefore);
        second->setValue(QStringLiteral("billingState"), c.secondBefore);
        unbillable->setValue(QStringLiteral("billingState"), 0);
        ASSERT_TRUE(view->save());
        model->removeAllUndoActions();
        actions->toggleBillingState(c.command, {first, second, unbillable, vacation});
        EXPECT_EQ(state(first), c.after) << c.sentence;
        EXPECT_EQ(state(second), c.after) << c.sentence;
        EXPECT_EQ(state(unbillable), 0) << c.sentence << ": a task that is not billable";
        EXPECT_EQ(undo().undoActionName(), QLatin1String(c.undoName)) << c.sentence;
        model->undo();
        EXPECT_EQ(state(first), c.firstBefore) << c.sentence << ": one step";
        EXPECT_EQ(state(second), c.secondBefore) << c.sentence << ": one step";
    }
}

TEST_F(RecordsActionsTest, BillingLeavesRecordsOfTheInvoicingApplicationAndOfTheTeamToThoseWhoOwnThem) {
    exchange.billedStateStore()->set(first->uniqueID(), 1);
    second->setValue(QStringLiteral("source"), int(SourceType::team));
    third->setValue(QStringLiteral("source"), int(SourceType::team));
    design->setValue(QStringLiteral("source"), int(SourceType::team));
    signIn(TeamMember::Role::user);
    actions->toggleBillingState(RecordsMenuItem::billed, {first, second});
    EXPECT_EQ(state(first), 0) << "the invoicing application's record";
    EXPECT_EQ(state(second), 0) << "a member's team record";
    EXPECT_TRUE(savedSoon());

    signIn(TeamMember::Role::admin);
    actions->toggleBillingState(RecordsMenuItem::billed, {first, second, third});
    EXPECT_EQ(state(first), 0) << "not even for an administrator";
    EXPECT_EQ(state(second), 1);
    EXPECT_EQ(state(third), 1);
}

TEST_F(RecordsActionsTest, ANewRecordStartsWhereTheRowSays) {
    auto group = std::make_shared<RecordGroup>();
    group->timeEnd = at(2024, 3, 18, 17, 30);
    TimedTaskRecord* running = record(design, at(2024, 3, 20, 11), std::nullopt);
    const QList<Row> rows{group,
                          first,
                          running,
                          NonWorkingDayCellData(vacation, at(2024, 3, 19, 0)),
                          EmptyCellData(EmptyCellData::CellType::missingRecord, at(2024, 3, 18, 17, 30), 1800,
                                        QStringLiteral("gap")),
                          EmptyCellData(EmptyCellData::CellType::loading)};
    const QDateTime now = at(2024, 3, 20, 12);
    const struct {
        const char* sentence;
        qsizetype row;
        QDate periodStart;
        QDate periodEnd;
        QDateTime date;
        double duration;
    } cases[] = {
        {"a group header: its end", 0, {2024, 3, 1}, {2024, 3, 31}, at(2024, 3, 18, 17, 30), 0},
        {"a record: its end", 1, {2024, 3, 1}, {2024, 3, 31}, at(2024, 3, 18, 9), 0},
        {"a running record: now", 2, {2024, 3, 1}, {2024, 3, 31}, now, 0},
        {"an absence day: noon and an hour", 3, {2024, 3, 1}, {2024, 3, 31}, at(2024, 3, 19, 12), 3600},
        {"missing time: its start and length", 4, {2024, 3, 1}, {2024, 3, 31}, at(2024, 3, 18, 17, 30), 1800},
        {"loading, this period: now", 5, {2024, 3, 1}, {2024, 3, 31}, now, 0},
        {"no row, a past period: noon of its last day",
         -1,
         {2024, 2, 1},
         {2024, 2, 29},
         at(2024, 2, 29, 12),
         0},
        {"no row, a future period: noon of its first day",
         -1,
         {2024, 4, 1},
         {2024, 4, 30},
         at(2024, 4, 1, 12),
         0},
    };
    for (const auto& c : cases) {
        const RecordsActions::Preset preset = RecordsActions::preset(
            rows, c.row, QDateTime(c.periodStart, QTime(0, 0)), QDateTime(c.periodEnd, QTime(23, 59, 59)));
        EXPECT_EQ(preset.date, c.date) << c.sentence;
        EXPECT_EQ(preset.duration, c.duration) << c.sentence;
    }
}

TEST_F(RecordsActionsTest, TheInvoicingLinkCarriesTheIdentifierEncoded) {
    EXPECT_EQ(RecordsActions::grandTotalLink(first)->toString(QUrl::FullyEncoded),
              QStringLiteral("grandtotal://show?uid=") + first->uniqueID());
    first->setValue(QStringLiteral("uniqueID"), QStringLiteral("a b&c=d#e/f?"));
    EXPECT_EQ(RecordsActions::grandTotalLink(first)->toString(QUrl::FullyEncoded),
              QStringLiteral("grandtotal://show?uid=a%20b%26c%3Dd%23e%2Ff%3F"));
    first->setValue(QStringLiteral("uniqueID"), QString());
    EXPECT_FALSE(RecordsActions::grandTotalLink(first));
    EXPECT_FALSE(RecordsActions::grandTotalLink(nullptr));
}
