#include "Vellum/DropdownList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using TestSupport::waitUntil;

namespace {

QList<FormItem> numbered(int count) {
    QList<FormItem> items;
    for (int i = 0; i < count; ++i)
        items.append(FormItem(QStringLiteral("Entry %1").arg(i), QString::number(i)));
    return items;
}

FormItem entry(const char* name, int level, bool enabled = true) {
    return FormItem(QString::fromUtf8(name), QString::fromUtf8(name).toLower(), enabled, level);
}

QStringList namesOf(const QList<FormItem>& items) {
    QStringList names;
    for (const FormItem& item : items)
        names.append(item.name());
    return names;
}

const auto never = [] { return false; };

} // namespace

TEST(DropdownList, offersTheSearchAboveTwentyEntriesAndCountsItsFieldInTheHeight) {
    const DropdownList twenty(numbered(20), std::nullopt, 100);
    const DropdownList twentyOne(numbered(21), std::nullopt, 100);
    EXPECT_FALSE(twenty.showsSearch());
    EXPECT_TRUE(twentyOne.showsSearch());
    const auto width = [](const FormItem&) { return 50.0; };
    EXPECT_EQ(twenty.size(width, 24, 10000), QSizeF(100, 20 * 22));
    EXPECT_EQ(twentyOne.size(width, 24, 10000), QSizeF(100, 21 * 22 + 24 + 5));
    EXPECT_EQ(twentyOne.size(width, 24, 300.4), QSizeF(100, 300)) << "at most half the screen, rounded";
}

TEST(DropdownList, isAsWideAsItsWidestEntryBetweenTheControlsWidthAndFiveHundred) {
    const struct {
        const char* sentence;
        double minWidth;
        double widestText;
        double width;
    } cases[] = {
        {"short names: the control's width", 180, 40, 180},
        {"a longer name: its width and the padding", 180, 200.4, 226},
        {"a very long name: 500", 180, 2000, 500},
        {"a control wider than 500: the control's width", 640, 2000, 640},
        {"no entries: the control's width", 180, 0, 180},
    };
    for (const auto& c : cases) {
        const DropdownList list(numbered(3), std::nullopt, c.minWidth);
        EXPECT_EQ(
            list.size([&](const FormItem& item) { return item.value() == "1" ? c.widestText : 10.0; }, 0, 1e6)
                .width(),
            c.width)
            << c.sentence;
    }
    const DropdownList empty({}, std::nullopt, 180);
    EXPECT_EQ(empty.size([](const FormItem&) { return 0.0; }, 0, 1e6), QSizeF(180, 0));

    int measured = 0;
    const DropdownList long_(numbered(1000), std::nullopt, 100);
    long_.size(
        [&](const FormItem& item) {
            ++measured;
            return item.value() == "3" ? 600.0 : 20.0;
        },
        0, 1e6);
    EXPECT_EQ(measured, 4) << "measuring stops once an entry reaches 500";
}

TEST(DropdownList, rowsOfDisabledEntriesCannotBeChosenAndEqualEntriesCountAsTheFirst) {
    QList<FormItem> items{entry("Projects", 0, false), entry("Alpha", 1), FormItem::separator(),
                          entry("Alpha", 1), entry("Beta", 1)};
    QList<qsizetype> chosen;
    DropdownList list(items, 3, 100);
    list.selectionChangedHandler = [&](qsizetype index) { chosen.append(index); };
    for (qsizetype row : {0, 1, 2, 3, 4, 5, -1})
        list.chooseRow(row);
    EXPECT_EQ(chosen, (QList<qsizetype>{1, 1, 4})) << "the second Alpha reports the first's index";
    EXPECT_FALSE(list.isRowChosen(1)) << "choice 3 is the second Alpha, whose index reads as 1";
    EXPECT_FALSE(list.isRowChosen(3));

    DropdownList firstChosen(items, 1, 100);
    EXPECT_TRUE(firstChosen.isRowChosen(1));
    EXPECT_TRUE(firstChosen.isRowChosen(3));

    const DropdownList disabledChoice(items, 0, 100);
    EXPECT_EQ(disabledChoice.initialScrollRow(), 0);
    EXPECT_FALSE(disabledChoice.initialHighlight()) << "scrolled to, not highlighted";
    for (const std::optional<qsizetype> index : {std::optional<qsizetype>(5), std::optional<qsizetype>(-1)}) {
        const DropdownList outside(items, index, 100);
        EXPECT_FALSE(outside.initialScrollRow());
        EXPECT_FALSE(outside.initialHighlight());
    }
}

TEST(DropdownList, showsEachEntryIndentedByItsLevelOnOneLine) {
    const FormItem item(QStringLiteral("Two\nlines"), QStringLiteral("v"), true, 2);
    EXPECT_EQ(DropdownList::indentation(item), "      ");
    EXPECT_EQ(DropdownList::displayName(item), "Twolines");
}

TEST(DropdownList, findsEntriesByTheirOwnOrAnAncestorsNameAndKeepsThemUnderTheirParents) {
    const QList<FormItem> items{entry("Projects", 0), entry("Alpha", 1), entry("Beta", 1),
                                entry("Web", 1),      entry("Deep", 3),  FormItem::separator(),
                                entry("alpha", 0),    entry("Alpha", 1), entry("Ünïcode", 0)};
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"proj", {"Projects", "Alpha", "Beta", "Web", "Deep"}},
        {"alp", {"Projects", "Alpha", "alpha"}},
        {"web", {"Projects", "Web", "Deep"}},
        {"dee", {"Projects", "Web", "Deep"}},
        {"zzz", {}},
        {"unicode", {}},
        {"ü", {"Ünïcode"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(DropdownList::filterItems(items, QString::fromUtf8(c.text).toLower(), never)),
                  c.names)
            << c.text;
    EXPECT_EQ(DropdownList::filterItems(items, QString(), never), items);
    EXPECT_EQ(DropdownList::parent(items, entry("Deep", 3))->name(), "Web") << "the nearest smaller level";
    EXPECT_FALSE(DropdownList::parent(items, entry("Projects", 0)));
    EXPECT_FALSE(DropdownList::parent(items, entry("Nowhere", 2)));
}

TEST(DropdownList, searchesAfterAPauseAndShowsOnlyTheLatestTextsResult) {
    QList<FormItem> items = numbered(30);
    items.append(entry("Alpha", 0));
    DropdownList list(items, std::nullopt, 100);
    QList<QStringList> shown;
    QList<bool> spinner;
    list.resultsChanged = [&] {
        spinner.append(list.isSearching());
        if (!list.isSearching())
            shown.append(namesOf(list.dataList()));
    };
    list.searchTextChanged(QStringLiteral("E"));
    list.searchTextChanged(QStringLiteral("AL"));
    EXPECT_TRUE(shown.isEmpty()) << "nothing before the pause";
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QList<QStringList>{{"Alpha"}});
    EXPECT_EQ(spinner, (QList<bool>{true, false}));

    spinner.clear();
    list.searchTextChanged(QString());
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(list.dataList(), items);
    EXPECT_EQ(spinner, QList<bool>{false}) << "an empty text shows no spinner";
}

TEST(DropdownList, neverAppliesTheResultOfASearchThatANewerTextSuperseded) {
    // Enough entries that the first search still runs when the second text comes.
    QList<FormItem> items;
    for (int i = 0; i < 200000; ++i)
        items.append(FormItem(QStringLiteral("Task %1").arg(i), QString::number(i), true, i % 3));
    items.append(entry("Needle", 0));
    DropdownList list(items, std::nullopt, 100);
    QList<qsizetype> resultSizes;
    list.resultsChanged = [&] {
        if (!list.isSearching())
            resultSizes.append(list.dataList().size());
        else
            list.searchTextChanged(QStringLiteral("needle"));
    };
    list.searchTextChanged(QStringLiteral("task"));
    ASSERT_TRUE(waitUntil([&] { return !resultSizes.isEmpty(); }, 20000));
    TestSupport::spinFor(300);
    EXPECT_EQ(resultSizes, QList<qsizetype>{1}) << "only the needle's search is shown";
    EXPECT_EQ(namesOf(list.dataList()), QStringList{"Needle"});
}

TEST(DropdownList, aListClosedWhileItsSearchWaitsOrRunsHearsNothing) {
    std::atomic<int> calls = 0;
    for (int delayMs : {0, 250}) {
        auto list = std::make_unique<DropdownList>(numbered(50000), std::nullopt, 100);
        list->resultsChanged = [&calls] { ++calls; };
        list->searchTextChanged(QStringLiteral("entry 4"));
        TestSupport::spinFor(delayMs);
        calls = 0;
        list.reset();
        TestSupport::spinFor(400);
        EXPECT_EQ(calls, 0) << delayMs;
    }
}
