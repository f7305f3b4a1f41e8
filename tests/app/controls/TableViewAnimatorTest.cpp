#include "app/Classes/controls/TableViewAnimator.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

using Changes = AnimatedTable::RowChanges;
using Animation = AnimatedTable::RowAnimation;

namespace {

// A table that records what it is asked to do; the test ends animations when it wants.
class RecordingTable : public QObject, public AnimatedTable {
public:
    QList<int> selectedRows() const override { return selection; }
    void selectRow(int row, bool extendSelection) override {
        if (!extendSelection)
            selection.clear();
        selection.append(row);
    }
    void reloadData() override {
        ++reloads;
        selection.clear();
    }
    bool isInWindow() const override { return inWindow; }
    void animateRowChanges(const RowChanges& changes, std::function<void()> completion) override {
        animated.append(changes);
        pending = std::move(completion);
    }
    void removeAllAnimations() override {
        if (auto completion = std::exchange(pending, {}))
            completion();
    }
    void endAnimation() { removeAllAnimations(); }

    QList<int> selection;
    int reloads = 0;
    bool inWindow = true;
    QList<RowChanges> animated;
    std::function<void()> pending;
};

QStringList letters(const char* text) {
    QStringList list;
    for (const char* c = text; *c; ++c)
        list << QString(QLatin1Char(*c));
    return list;
}

QStringList numbered(int count, int from = 0) {
    QStringList list;
    for (int i = from; i < from + count; ++i)
        list << QString::number(i);
    return list;
}

} // namespace

TEST(TableViewAnimator, turnsTheDifferenceIntoRowChanges) {
    const struct {
        const char* sentence;
        QStringList old;
        QStringList changed;
        Changes changes;
    } cases[] = {
        {"a deletion slides up", letters("abc"), letters("ac"), {{1}, Animation::slideUp, {}, {}}},
        {"the last entry fades while its successor slides down",
         letters("a"),
         letters("b"),
         {{0}, Animation::fade, {0}, {}}},
        {"an insertion at the end", letters("ab"), letters("abc"), {{}, Animation::slideUp, {2}, {}}},
        {"the last entry moved to the front is one move",
         letters("abc"),
         letters("cab"),
         {{}, Animation::slideUp, {}, {{2, 0}}}},
        {"a swap of neighbours is one move",
         letters("abcd"),
         letters("acbd"),
         {{}, Animation::slideUp, {}, {{2, 1}}}},
        {"deletions, insertions and a move together",
         letters("abcde"),
         letters("eaxc"),
         {{1, 3}, Animation::slideUp, {2}, {{3, 0}, {3, 2}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableViewAnimator<QString>::rowChanges(c.old, c.changed), c.changes) << c.sentence;
}

TEST(TableViewAnimator, animatesSmallChangesAndSelectsTheSameEntriesAfterwards) {
    RecordingTable table;
    TableViewAnimator<QString> animator;
    int completed = 0;
    animator.setUpdateDidCompleteHandler([&] { ++completed; });
    animator.update(table, letters("abc"));
    EXPECT_EQ(table.reloads, 1) << "the first list reloads";
    EXPECT_TRUE(table.animated.isEmpty());
    EXPECT_EQ(completed, 1);

    table.selection = {2}; // c
    animator.update(table, letters("ac"));
    ASSERT_EQ(table.animated.size(), 1);
    EXPECT_EQ(table.animated[0].deletes, QList<int>{1});
    EXPECT_TRUE(animator.isAnimating());
    EXPECT_EQ(animator.currentDataList(), letters("ac")) << "already the new list";
    EXPECT_EQ(table.reloads, 1);

    table.endAnimation();
    EXPECT_FALSE(animator.isAnimating());
    EXPECT_EQ(table.reloads, 2);
    EXPECT_EQ(table.selection, QList<int>{1}) << "c again, in its new row";
    EXPECT_EQ(completed, 2);

    // The same list again reloads without animation and keeps the selection.
    animator.update(table, letters("ac"));
    EXPECT_EQ(table.animated.size(), 1);
    EXPECT_EQ(table.reloads, 3);
    EXPECT_EQ(table.selection, QList<int>{1});
}

TEST(TableViewAnimator, reloadsWhatItDoesNotAnimateAndKeepsTheSelectedEntries) {
    const struct {
        const char* sentence;
        QStringList old;
        QStringList changed;
        bool inWindow;
        bool animated;
    } cases[] = {
        {"99 changes are animated", numbered(100), numbered(99, 1) + numbered(98, 1000), true, true},
        {"100 changes reload", numbered(100), numbered(99, 1) + numbered(99, 1000), true, false},
        {"501 entries reload", numbered(500), numbered(501), true, false},
        {"a list with an entry twice reloads", letters("abc"), letters("abca"), true, false},
        {"a table out of its window reloads", letters("abc"), letters("ab"), false, false},
    };
    for (const auto& c : cases) {
        RecordingTable table;
        table.inWindow = c.inWindow;
        TableViewAnimator<QString> animator;
        animator.update(table, c.old);
        table.selection = {1, 2};
        animator.update(table, c.changed);
        EXPECT_EQ(table.animated.size(), c.animated ? 1 : 0) << c.sentence;
        table.endAnimation();
        EXPECT_EQ(table.reloads, 2) << c.sentence;
        QList<int> expected;
        for (const QString& entry : {c.old[1], c.old[2]})
            if (const qsizetype row = c.changed.indexOf(entry); row >= 0)
                expected.append(int(row));
        EXPECT_EQ(table.selection, expected) << c.sentence;
    }
}

TEST(TableViewAnimator, aReleasedTableEndsTheUpdateSilently) {
    TableViewAnimator<QString> animator;
    int completed = 0;
    animator.setUpdateDidCompleteHandler([&] { ++completed; });
    {
        RecordingTable table;
        animator.update(table, letters("ab"));
        animator.update(table, letters("b"));
        ASSERT_TRUE(animator.isAnimating());
        table.pending = {};
    }
    animator.finishUpdate();
    EXPECT_EQ(animator.currentTableView(), nullptr);
    EXPECT_EQ(completed, 1);
}
