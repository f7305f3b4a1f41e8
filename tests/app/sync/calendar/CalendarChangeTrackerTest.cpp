#include "CalendarSyncFixture.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

namespace {

class CalendarChangeTrackerTest : public CalendarSyncFixture {
protected:
    std::optional<QString> mark(const ATaskRecord* record) {
        for (const auto& [uniqueID, value] : sync->changeTracker().keyValues(10'000)) {
            if (uniqueID == record->uniqueID())
                return value;
        }
        return std::nullopt;
    }
    void forget() { sync->changeTracker().clear(); }
};

TEST_F(CalendarChangeTrackerTest, savesMarkTheRecentRecordsOfTheirChange) {
    struct Case {
        const char* sentence;
        QDateTime start;
        std::function<void(TimedTaskRecord*)> change;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {"a time entry started an hour ago is marked changed",
         at(2024, 3, 20, 11),
         {},
         QStringLiteral("changed")},
        {"one started 100 days ago is not marked", at(2023, 12, 11, 9), {}, std::nullopt},
        {"changing only the last change marks nothing", at(2024, 3, 19, 9),
         [](TimedTaskRecord* r) { r->setValue(QStringLiteral("lastModified"), Clock::now().addSecs(5)); },
         std::nullopt},
        {"changing the note marks it changed", at(2024, 3, 19, 9),
         [](TimedTaskRecord* r) { r->setValue(QStringLiteral("note"), QStringLiteral("new")); },
         QStringLiteral("changed")},
        {"moving it back beyond the 90 days marks it changed", at(2024, 3, 19, 9),
         [](TimedTaskRecord* r) { r->setValue(QStringLiteral("timeStart"), at(2023, 11, 21, 9)); },
         QStringLiteral("changed")},
        {"changing the note of one started 100 days ago marks nothing", at(2023, 12, 11, 9),
         [](TimedTaskRecord* r) { r->setValue(QStringLiteral("note"), QStringLiteral("new")); },
         std::nullopt},
        {"giving it to a team member marks it deleted", at(2024, 3, 19, 9),
         [](TimedTaskRecord* r) { r->setValue(QStringLiteral("userID"), QStringLiteral("member-7")); },
         QStringLiteral("deleted")},
        {"changing and then deleting it leaves it deleted", at(2024, 3, 19, 9),
         [this](TimedTaskRecord* r) {
             r->setValue(QStringLiteral("note"), QStringLiteral("new"));
             ASSERT_TRUE(view->save());
             model->deleteRecords({r}, true);
         },
         QStringLiteral("deleted")},
        // Last: nothing is left after it. Its rows are not read into objects.
        {"deleting all data in a background task marks it deleted", at(2024, 3, 19, 9),
         [this](TimedTaskRecord*) {
             bool done = false;
             model->coreDataCoordinator().performBackgroundTask(
                 [this](ObjectContext*) { model->deleteAllData(); }, [&] { done = true; });
             ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
         },
         QStringLiteral("deleted")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto* record = timeEntry(c.start, c.start.addSecs(1800));
        if (c.change) {
            forget();
            c.change(record);
            ASSERT_TRUE(view->save());
        }
        EXPECT_EQ(mark(record), c.expected);
    }
}

// A restore saves as one: all data deleted and the backup's records made again under their
// identifiers. A record that comes back keeps its event.
TEST_F(CalendarChangeTrackerTest, aRecordDeletedAndMadeAgainInOneSaveKeepsItsEvent) {
    const QDateTime start = at(2024, 3, 19, 9);
    const QString uniqueID = timeEntry(start, start.addSecs(3600), QStringLiteral("backed up"))->uniqueID();
    runSync();
    ASSERT_TRUE(eventOf(fetch<ATaskRecord>(*view, uniqueID)));
    bool done = false;
    model->coreDataCoordinator().performBackgroundTask(
        [&](ObjectContext*) {
            model->deleteAllData();
            auto* again = model->createTimedTaskRecord(static_cast<TimedTask*>(
                model->createTask(model->createProject(SourceType::local), TaskType::timed)));
            again->setValue(QStringLiteral("timeStart"), start);
            again->setValue(QStringLiteral("timeEnd"), start.addSecs(3600));
            again->setValue(QStringLiteral("note"), QStringLiteral("backed up"));
            again->writeSilently([&] { again->setValue(QStringLiteral("uniqueID"), uniqueID); });
        },
        [&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    const ATaskRecord* restored = fetch<ATaskRecord>(*view, uniqueID);
    ASSERT_TRUE(restored);
    EXPECT_EQ(mark(restored), QStringLiteral("changed"));

    runSync();
    EXPECT_TRUE(eventOf(restored));
}

TEST_F(CalendarChangeTrackerTest, savesOfPeersAndOfADisabledSyncAreNotSeen) {
    auto* record = timeEntry(at(2024, 3, 19, 9), at(2024, 3, 19, 10));
    forget();
    const QString uniqueID = record->uniqueID();
    bool saved = false;
    model->coreDataCoordinator().performSyncTask(
        [&](ObjectContext* context) {
            fetch<ATaskRecord>(*context, uniqueID)
                ->setValue(QStringLiteral("note"), QStringLiteral("from a peer"));
        },
        [&](bool ok) { saved = ok; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return saved; }));
    EXPECT_EQ(mark(record), std::nullopt);

    sync->disable();
    timeEntry(at(2024, 3, 19, 11), at(2024, 3, 19, 12));
    EXPECT_FALSE(sync->hasPendingChanges());
    EXPECT_TRUE(sync->changeTracker().isEmpty());
}

TEST_F(CalendarChangeTrackerTest, aFullResyncMarksTheLocalRecordsOfTheWideWindow) {
    // From 1 January 2022 to a year ahead.
    auto* first = timeEntry(at(2022, 1, 1, 9), at(2022, 1, 1, 10));
    auto* before = timeEntry(at(2021, 12, 31, 9), at(2021, 12, 31, 10));
    auto* member = timeEntry(at(2023, 6, 1, 9), at(2023, 6, 1, 10));
    member->setValue(QStringLiteral("userID"), QStringLiteral("member-7"));
    auto* ahead = absence(NonWorkingRecord::Subtype::vacation, at(2025, 3, 10), at(2025, 3, 12, 23, 59));
    ASSERT_TRUE(view->save());
    forget();
    sync->changeTracker().markAllRecordsChanged();
    EXPECT_EQ(mark(first), QStringLiteral("changed"));
    EXPECT_EQ(mark(ahead), QStringLiteral("changed"));
    EXPECT_EQ(mark(before), std::nullopt);
    EXPECT_EQ(mark(member), std::nullopt);
}

} // namespace
