#include "app/Classes/controls/CustomTableViewView.h"

#include "PlinthWidgets/CustomTableView.h"
#include "support/TestSupport.h"

#include <QtCore/QMimeData>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

using TestSupport::waitUntil;

namespace {

// Rows of 30 points showing their entry; rows in `locked` cannot be selected or dragged.
class RecordingDelegate : public QObject, public CustomTableViewViewDataDelegate {
public:
    explicit RecordingDelegate(CustomTableViewView& table) : table(table) {}

    bool canSelect(int row) override { return !locked.contains(row); }
    QWidget* view(int row) override {
        ++viewsAsked;
        auto* label = qobject_cast<QLabel*>(table.makeView(QStringLiteral("Row")));
        if (!label) {
            label = new QLabel;
            label->setObjectName(QStringLiteral("Row"));
            ++viewsMade;
        }
        label->setText(table.dataList().value(row).toString());
        return label;
    }
    double height(int) override { return 30; }
    bool canDrag(int row) override { return !locked.contains(row); }
    void moveRows(const QList<int>& rows, int target) override { moves.append({rows, target}); }
    void didSelect(QWidget* view, int row) override {
        calls << QStringLiteral("select %1 %2").arg(row).arg(textOf(view));
    }
    void didDeselect(QWidget* view, int row) override {
        calls << QStringLiteral("deselect %1 %2").arg(row).arg(textOf(view));
    }
    void selectionDidChange(const QList<int>& rows) override {
        QStringList numbers;
        for (int row : rows)
            numbers << QString::number(row);
        calls << QStringLiteral("changed [%1]").arg(numbers.join(QLatin1Char(',')));
    }
    QAction* leadingAction(int) override { return nullptr; }
    QAction* trailingAction(int) override { return nullptr; }
    void tableViewDidScroll() override { ++scrolls; }

    static QString textOf(QWidget* view) { return qobject_cast<QLabel*>(view)->text(); }

    CustomTableViewView& table;
    QSet<int> locked;
    QStringList calls;
    QList<std::pair<QList<int>, int>> moves;
    int viewsAsked = 0;
    int viewsMade = 0;
    int scrolls = 0;
};

QList<QVariant> entries(const QString& letters) {
    QList<QVariant> list;
    for (const QChar letter : letters)
        list << QString(letter);
    return list;
}

class CustomTableViewViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.setDelegate(&delegate);
        table.resize(400, 300);
        table.show();
    }
    // A click in the middle of a row's view, which passes it on to the table.
    void click(int row) {
        QWidget* view = table.viewAtRow(row);
        ASSERT_TRUE(view);
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
    }
    QAbstractItemModel* rows() const { return table.tableView()->model(); }

    CustomTableViewView table;
    RecordingDelegate delegate{table};
};

} // namespace

TEST_F(CustomTableViewViewTest, selectionGoesThroughTheDelegateWhichDrawsIt) {
    table.setDataList(entries(QStringLiteral("abcde")));
    delegate.locked = {2};
    delegate.calls.clear();
    click(1);
    click(3);
    EXPECT_EQ(delegate.calls,
              (QStringList{"select 1 b", "changed [1]", "deselect 1 b", "select 3 d", "changed [3]"}));

    delegate.calls.clear();
    click(2);
    EXPECT_FALSE(table.selectedRows().contains(2)) << "a row the delegate refuses stays unselected";
}

TEST_F(CustomTableViewViewTest, rowsOutOfTheListGetNeutralAnswers) {
    table.setDataList(entries(QStringLiteral("ab")));
    EXPECT_EQ(table.heightOfRow(0), 30);
    EXPECT_EQ(table.heightOfRow(2), 100);
    EXPECT_EQ(table.heightOfRow(-1), 100);
    EXPECT_EQ(table.tableView()->rowHeight(0), 30 + 8) << "with the rows' spacing";
    EXPECT_EQ(table.viewAtRow(5), nullptr);
    table.setDelegate(nullptr);
    EXPECT_EQ(table.heightOfRow(0), 100);
    EXPECT_TRUE(table.rowActions(0, Qt::RightEdge).isEmpty());
}

TEST_F(CustomTableViewViewTest, draggedRowsTravelUnderTheProgramsOwnTypeAndDropBetweenRows) {
    table.setDataList(entries(QStringLiteral("abcde")));
    auto drag = [&](QList<int> rowsDragged) {
        QModelIndexList indexes;
        for (int row : rowsDragged)
            indexes << rows()->index(row, 0);
        return std::unique_ptr<QMimeData>(rows()->mimeData(indexes));
    };
    EXPECT_FALSE(drag({1, 2})) << "no drag while dragging is off";
    table.setEnableDrag(true);
    const std::unique_ptr<QMimeData> dragged = drag({2, 1});
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->formats(), QStringList{CustomTableViewView::rowsMimeType});
    EXPECT_FALSE(dragged->hasUrls());

    const struct {
        const char* sentence;
        int gap;
        int target;
    } cases[] = {
        {"before row 4", 4, 3},
        {"after the last row", 5, 4},
        {"below every row", -1, 4},
        {"before row 0", 0, 0},
    };
    for (const auto& c : cases) {
        delegate.moves.clear();
        EXPECT_TRUE(rows()->dropMimeData(dragged.get(), Qt::MoveAction, c.gap, 0, QModelIndex()))
            << c.sentence;
        ASSERT_EQ(delegate.moves.size(), 1) << c.sentence;
        EXPECT_EQ(delegate.moves[0], std::pair(QList<int>{1, 2}, c.target)) << c.sentence;
    }
    EXPECT_FALSE(rows()->canDropMimeData(dragged.get(), Qt::MoveAction, -1, -1, rows()->index(3, 0)))
        << "a drop on a row is refused";

    QMimeData garbage;
    garbage.setData(CustomTableViewView::rowsMimeType, "not rows");
    EXPECT_FALSE(rows()->dropMimeData(&garbage, Qt::MoveAction, 1, 0, QModelIndex()));
    delegate.locked = {1};
    EXPECT_FALSE(drag({1, 2})) << "the delegate refuses the first row";
}

TEST_F(CustomTableViewViewTest, aSmallChangePlaysAndTheSelectedEntryIsSelectedAgain) {
    int completed = 0;
    table.setUpdateDidCompleteHandler([&] { ++completed; });
    table.observeScrolling();
    table.setDataList(entries(QStringLiteral("abc")));
    table.selectRow(2, false);
    table.setDataList(entries(QStringLiteral("ac")));
    EXPECT_TRUE(table.isAnimating());
    const int scrolls = delegate.scrolls;
    table.tableView()->verticalScrollBar()->setValue(1);
    QResizeEvent resized(QSize(400, 299), QSize(400, 300));
    QApplication::sendEvent(table.tableView()->viewport(), &resized);
    EXPECT_EQ(delegate.scrolls, scrolls) << "no scroll news during a change";

    ASSERT_TRUE(waitUntil([&] { return !table.isAnimating(); }));
    EXPECT_EQ(table.selectedRows(), QList<int>{1});
    EXPECT_EQ(RecordingDelegate::textOf(table.viewAtRow(1)), QStringLiteral("c"));
    EXPECT_EQ(completed, 2);
    QApplication::sendEvent(table.tableView()->viewport(), &resized);
    EXPECT_GT(delegate.scrolls, scrolls);
}

TEST_F(CustomTableViewViewTest, aListHandedOverDuringAChangeShowsAtOnce) {
    table.setDataList(entries(QStringLiteral("abc")));
    table.setDataList(entries(QStringLiteral("abcd")));
    ASSERT_TRUE(table.isAnimating());
    table.setDataList(entries(QStringLiteral("xy")));
    EXPECT_FALSE(table.isAnimating()) << "no second change plays";
    EXPECT_EQ(rows()->rowCount(), 2);
    EXPECT_EQ(RecordingDelegate::textOf(table.viewAtRow(1)), QStringLiteral("y"));
}

TEST_F(CustomTableViewViewTest, aLongListHasViewsOnlyForTheRowsInSightAndReusesThem) {
    QList<QVariant> many;
    for (int i = 0; i < 100'000; ++i)
        many << i;
    table.setDataList(many);
    EXPECT_EQ(rows()->rowCount(), 100'000);
    const QList<int> shown = table.visibleRows();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), 0);
    EXPECT_LE(shown.size(), 300 / 38 + 1);
    EXPECT_EQ(delegate.viewsMade, shown.size());

    table.tableView()->verticalScrollBar()->setValue(38 * 50'000);
    EXPECT_EQ(table.visibleRows().first(), 50'000);
    EXPECT_EQ(RecordingDelegate::textOf(table.viewAtRow(50'000)), QStringLiteral("50000"));
    EXPECT_EQ(delegate.viewsMade, shown.size()) << "the views out of sight were used again";
    EXPECT_EQ(table.viewAtRow(0), nullptr);
}

TEST_F(CustomTableViewViewTest, aReloadedRowAsksItsViewAgainAndKeepsItsSelection) {
    table.setDataList(entries(QStringLiteral("abcde")));
    click(2);
    delegate.viewsAsked = 0;
    delegate.calls.clear();
    table.reloadRow(2);
    EXPECT_EQ(delegate.viewsAsked, 1) << "only that row";
    EXPECT_EQ(delegate.viewsMade, 5) << "its view was used again";
    EXPECT_EQ(delegate.calls, QStringList{"select 2 c"});
    EXPECT_EQ(RecordingDelegate::textOf(table.viewAtRow(2)), QStringLiteral("c"));

    // A row out of the list, or without a view now, asks nothing.
    table.reloadRow(9);
    QList<QVariant> many;
    for (int i = 0; i < 1000; ++i)
        many << i;
    table.setDataList(many);
    delegate.viewsAsked = 0;
    table.reloadRow(900);
    EXPECT_EQ(delegate.viewsAsked, 0);
}

TEST_F(CustomTableViewViewTest, aSelectionOfManyRowsIsKeptAsRunsOfAllowedRows) {
    QList<QVariant> many;
    for (int i = 0; i < 2000; ++i)
        many << i;
    table.setDataList(many);
    delegate.locked = {500, 1500};
    table.tableView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table.tableView()->selectAll();
    EXPECT_EQ(table.selectedRows().size(), 1998);
    EXPECT_FALSE(table.selectedRows().contains(500));
    EXPECT_EQ(table.tableView()->selectionModel()->selection().size(), 3);
}

TEST(CustomTableViewViewTeardownTest, aScrolledTableGoingAwayAsksItsDelegateNothing) {
    auto table = std::make_unique<CustomTableViewView>();
    RecordingDelegate delegate(*table);
    table->setDelegate(&delegate);
    table->resize(400, 300);
    table->show();
    QList<QVariant> many;
    for (int i = 0; i < 1000; ++i)
        many << i;
    table->setDataList(many);
    table->tableView()->verticalScrollBar()->setValue(38 * 500);
    delegate.viewsAsked = 0;
    table.reset();
    EXPECT_EQ(delegate.viewsAsked, 0);
}
