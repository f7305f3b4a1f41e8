#include "app/Classes/records/RecordsListItem.h"

#include "../model/RecordsFixture.h"

#include "app/Classes/controls/TableViewAnimator.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

namespace {

QList<QVariant> items(const QList<RecordsListRow>& rows) {
    QList<QVariant> list;
    for (const RecordsListRow& row : rows)
        list.append(QVariant::fromValue(RecordsListItem{row}));
    return list;
}

std::shared_ptr<RecordGroup> group(const QString& key, const QString& title) {
    auto made = std::make_shared<RecordGroup>();
    made->key = key;
    made->title = title;
    return made;
}

} // namespace

using RecordsListItemTest = RecordsFixture;

TEST_F(RecordsListItemTest, aGroupIsTheSameRowWhileItsKeyIs) {
    const struct {
        const char* sentence;
        RecordsListRow left;
        RecordsListRow right;
        bool same;
    } cases[] = {
        {"a rebuilt day with the same key", group("20240318", "Monday"), group("20240318", "Monday"), true},
        {"a day a year apart shares its title, not its key", group("20190318", "Monday 18 March"),
         group("20240318", "Monday 18 March"), false},
        {"a retitled group keeps its key", group("Web", "Web"), group("Web", "Web (archived)"), true},
        {"a group is no placeholder", group("x", "x"), EmptyCellData(EmptyCellData::CellType::loading),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(QVariant::fromValue(RecordsListItem{c.left}) ==
                      QVariant::fromValue(RecordsListItem{c.right}),
                  c.same);
    }
}

TEST_F(RecordsListItemTest, rebuildingAnUnchangedListMovesNoRow) {
    TimedTask* design = task(QStringLiteral("Design"), project(QStringLiteral("Web")));
    record(design, at(2024, 3, 18, 8), 3600);
    record(design, at(2024, 3, 19, 8), 3600);
    const QList<QVariant> before = items(entries());
    const QList<QVariant> after = items(entries());
    const AnimatedTable::RowChanges changes = TableViewAnimator<QVariant>::rowChanges(before, after);
    EXPECT_TRUE(changes.deletes.isEmpty());
    EXPECT_TRUE(changes.inserts.isEmpty());
    EXPECT_TRUE(changes.moves.isEmpty());

    record(design, at(2024, 3, 20, 8), 3600);
    const AnimatedTable::RowChanges added = TableViewAnimator<QVariant>::rowChanges(after, items(entries()));
    EXPECT_TRUE(added.deletes.isEmpty()) << "the days already listed stay";
    EXPECT_FALSE(added.inserts.isEmpty());
}
