#include "../model/RecordsFixture.h"

#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/model/GrandTotalSyncManager.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/records/RecordsMenuRules.h"

using Item = RecordsMenuItem;
using Main = MainMenuItem;
using Situation = RecordsMenuRules::Situation;

// Web holds the billable task Design with a billed entry, the completed task Done with an
// entry, and the billable team task Shared with an entry; a vacation of the local user.
class RecordsMenuRulesTest : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        ModelEnvironment::setGrandTotalSyncManager(&exchange);
        Project* web = project(QStringLiteral("Web"));
        TimedTask* design = task(QStringLiteral("Design"), web);
        design->setValue(QStringLiteral("billable"), true);
        entry = worked(design, 3600);
        entry->setValue(QStringLiteral("billingState"), 1);
        TimedTask* done = task(QStringLiteral("Done"), web);
        done->setValue(QStringLiteral("billable"), true);
        finished = worked(done, 600);
        done->setCompleted(true);
        TimedTask* shared = task(QStringLiteral("Shared"), web);
        shared->setValue(QStringLiteral("billable"), true);
        shared->setValue(QStringLiteral("source"), int(SourceType::team));
        team = worked(shared, 900);
        team->setValue(QStringLiteral("source"), int(SourceType::team));
        vacation = absence(at(2024, 3, 18), at(2024, 3, 19, 23, 59, 59));
    }
    void TearDown() override {
        ModelEnvironment::setGrandTotalSyncManager(nullptr);
        RecordsFixture::TearDown();
    }

    static RecordsMenuRules rules(ATaskRecord* record, ATaskRecord* absence = nullptr) {
        Situation situation;
        situation.record = record;
        situation.absence = absence;
        return RecordsMenuRules(situation);
    }
    // The enabled context items, as the letters a(dd) e(dit) d(uplicate) x (delete) b(illed)
    // p(aid) g(randTotal).
    static QString enabled(const RecordsMenuRules& menu) {
        QString letters;
        const char* names = "a-edx-bp-g";
        for (int tag = 0; tag < kRecordsMenuItemCount; ++tag) {
            if (menu.isContextItemEnabled(*recordsMenuItemFromTag(tag)))
                letters += QLatin1Char(names[tag]);
        }
        return letters;
    }

    GrandTotalSyncManager exchange;
    TimedTaskRecord* entry = nullptr;
    TimedTaskRecord* finished = nullptr;
    TimedTaskRecord* team = nullptr;
    NonWorkingRecord* vacation = nullptr;
};

TEST_F(RecordsMenuRulesTest, TheContextItemsFollowTheRecordAtTheMenuRow) {
    const struct {
        const char* sentence;
        std::optional<TeamMember::Role> member;
        std::function<RecordsMenuRules()> menu;
        const char* enabled;
    } cases[] = {
        {"no record: add and the invoicing entry", {}, [] { return rules(nullptr); }, "ag"},
        {"a local entry", {}, [this] { return rules(entry); }, "aedxbpg"},
        {"an entry of a completed task is copied but not deleted",
         {},
         [this] { return rules(finished); },
         "aedbpg"},
        {"an absence day: no billing", {}, [this] { return rules(nullptr, vacation); }, "aedxg"},
        {"a team entry without a member", {}, [this] { return rules(team); }, "aeg"},
        {"an unlocked team entry for a member", TeamMember::Role::user, [this] { return rules(team); },
         "aedxg"},
        {"a locked team entry for a member", TeamMember::Role::user,
         [this] {
             team->setValue(QStringLiteral("locked"), true);
             return rules(team);
         },
         "aedg"},
        {"a team entry for an administrator", TeamMember::Role::admin, [this] { return rules(team); },
         "aedxbpg"},
        {"an entry the invoicing application manages keeps its state",
         {},
         [this] {
             exchange.setBilledStateStore(std::make_unique<PersistableList<qint64>>());
             exchange.billedStateStore()->set(entry->uniqueID(), 1);
             return rules(entry);
         },
         "aedxg"},
    };
    for (const auto& c : cases) {
        if (c.member)
            signIn(*c.member);
        else
            model->teamSession().setMember(std::nullopt);
        EXPECT_EQ(enabled(c.menu()).toStdString(), c.enabled) << c.sentence;
    }
}

TEST_F(RecordsMenuRulesTest, TheContextMenuTicksTheBillingStateAndShowsTheInvoicingEntryForItsRecords) {
    const auto look = [](ATaskRecord* record, Item item) { return rules(record).contextItemLook(item); };
    EXPECT_EQ(look(entry, Item::billed).checked, true);
    EXPECT_EQ(look(entry, Item::paid).checked, false);
    entry->setValue(QStringLiteral("billingState"), 2);
    EXPECT_EQ(look(entry, Item::billed).checked, false);
    EXPECT_EQ(look(entry, Item::paid).checked, true);
    EXPECT_EQ(look(nullptr, Item::paid).checked, false);
    EXPECT_FALSE(look(entry, Item::edit).checked);

    EXPECT_EQ(look(entry, Item::grandTotal).visible, false) << "no exchange set up";
    exchange.setBilledStateStore(std::make_unique<PersistableList<qint64>>());
    EXPECT_EQ(look(entry, Item::grandTotal).visible, false) << "a record it never saw";
    exchange.billedStateStore()->set(entry->uniqueID(), 2);
    EXPECT_EQ(look(entry, Item::grandTotal).visible, true);
    EXPECT_EQ(rules(nullptr, vacation).contextItemLook(Item::grandTotal).visible, false) << "absence rows";
}

TEST_F(RecordsMenuRulesTest, TheMainMenuWhileTheRecordsAreShown) {
    Situation situation;
    situation.record = finished;
    situation.undo.canUndo = true;
    situation.undo.undoTitle = QStringLiteral("Undo Duplicate");
    situation.undo.redoTitle = QStringLiteral("Redo");
    const RecordsMenuRules menu(situation);
    for (Main hidden :
         {Main::newCategory, Main::newProject, Main::newTask, Main::newSubtask, Main::notes, Main::archive,
          Main::complete, Main::addRecord, Main::showTimes, Main::showDashboard}) {
        EXPECT_EQ(menu.mainItemLook(hidden).visible, false) << int(hidden);
        EXPECT_FALSE(menu.isMainItemEnabled(hidden)) << int(hidden) << ": nor reached by its key";
    }
    EXPECT_EQ(menu.mainItemLook(Main::newRecord).visible, true);
    EXPECT_EQ(menu.mainItemLook(Main::undo).title, QStringLiteral("Undo Duplicate"));
    EXPECT_EQ(menu.mainItemLook(Main::redo).title, QStringLiteral("Redo"));
    EXPECT_FALSE(menu.mainItemLook(Main::copy).visible);

    const struct {
        Main item;
        bool enabled;
    } expected[] = {{Main::undo, true},      {Main::redo, false},  {Main::copy, true},
                    {Main::duplicate, true}, {Main::paste, false}, {Main::deleteItem, false},
                    {Main::edit, true},      {Main::cut, true},    {Main::find, true}};
    for (const auto& e : expected)
        EXPECT_EQ(menu.isMainItemEnabled(e.item), e.enabled) << int(e.item);

    const RecordsMenuRules nothing(Situation{});
    EXPECT_FALSE(nothing.isMainItemEnabled(Main::edit)) << "no row clicked or selected";
    EXPECT_FALSE(nothing.isMainItemEnabled(Main::copy));
    Situation pasting;
    pasting.clipboardHoldsIdentifiers = true;
    EXPECT_TRUE(RecordsMenuRules(pasting).isMainItemEnabled(Main::paste));
}
