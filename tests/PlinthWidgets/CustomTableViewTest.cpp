#include "PlinthWidgets/CustomTableView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

namespace {

struct RecordingDelegate : QObject, CustomTableViewKeyDelegate {
    QStringList calls;
    void enterPressed(CustomTableView*, int row) override { calls << QStringLiteral("enter %1").arg(row); }
    void spacePressed(CustomTableView*, int row) override { calls << QStringLiteral("space %1").arg(row); }
    void leftPressed(CustomTableView*, int row) override { calls << QStringLiteral("left %1").arg(row); }
    void rightPressed(CustomTableView*, int row) override { calls << QStringLiteral("right %1").arg(row); }
    void doubleClicked(CustomTableView*, int row) override { calls << QStringLiteral("double %1").arg(row); }
};

class CustomTableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int row = 0; row < 40; ++row)
            model.appendRow({new QStandardItem(QStringLiteral("row %1").arg(row)),
                             new QStandardItem(QStringLiteral("x"))});
        table.setModel(&model);
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.verticalHeader()->setDefaultSectionSize(20);
        table.resize(300, 200);
        table.show();
        table.setKeyDelegate(&delegate);
    }

    bool keyIsConsumed(int key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&table, &event);
        return event.isAccepted();
    }

    // The row the table reports while the menu that `open` opens shows; the menu is closed
    // at once. None when no menu opened.
    template <typename Open> std::optional<int> menuRowWhileOpen(Open open) {
        std::optional<int> seen;
        QTimer::singleShot(0, [&] {
            seen = table.menuRow();
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        open();
        return seen;
    }

    void sendMenuEventAt(const QPoint& position) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, table.viewport()->mapToGlobal(position));
        QCoreApplication::sendEvent(table.viewport(), &event);
    }

    QStandardItemModel model;
    CustomTableView table;
    RecordingDelegate delegate;
};

} // namespace

TEST_F(CustomTableViewTest, KeysGoToTheDelegateWithTheSelectedRow) {
    table.selectRow(3, false);
    keyIsConsumed(Qt::Key_Return, QStringLiteral("\r"));
    keyIsConsumed(Qt::Key_Enter, QStringLiteral("\x03"));
    keyIsConsumed(Qt::Key_Left, QString());
    keyIsConsumed(Qt::Key_Right, QString());
    table.clearSelection();
    keyIsConsumed(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(delegate.calls, (QStringList{"enter 3", "enter 3", "left 3", "right 3", "space -1"}));
    // The arrows do not move through the columns.
    table.selectRow(3, false);
    EXPECT_EQ(table.currentIndex().column(), 0);
}

TEST_F(CustomTableViewTest, ReturnAndSpaceAreConsumedWithoutADelegate) {
    table.setKeyDelegate(nullptr);
    table.selectRow(5, false);
    EXPECT_TRUE(keyIsConsumed(Qt::Key_Return, QStringLiteral("\r")));
    EXPECT_TRUE(keyIsConsumed(Qt::Key_Space, QStringLiteral(" ")));
    EXPECT_EQ(table.selectedRow(), 5);
    // Other keys reach the table: the down arrow moves to the next row.
    keyIsConsumed(Qt::Key_Down, QString());
    EXPECT_EQ(table.selectedRow(), 6);
}

TEST_F(CustomTableViewTest, ADelegateThatIsGoneIsNotCalled) {
    auto* shortLived = new RecordingDelegate;
    table.setKeyDelegate(shortLived);
    delete shortLived;
    EXPECT_EQ(table.keyDelegate(), nullptr);
    EXPECT_TRUE(keyIsConsumed(Qt::Key_Return, QStringLiteral("\r")));
}

TEST_F(CustomTableViewTest, SelectRowExtendsOnlyWhereSeveralRowsAreAllowed) {
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.selectRow(1, false);
    table.selectRow(2, true);
    EXPECT_EQ(table.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table.selectedRow(), 2);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    table.selectRow(4, true);
    EXPECT_EQ(table.selectionModel()->selectedRows().size(), 2);
    EXPECT_EQ(table.selectedRow(), 4);
    table.selectRow(7, true);
    table.selectionModel()->select(table.model()->index(7, 0),
                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(table.currentIndex().row(), 7);
    EXPECT_EQ(table.selectedRow(), 2) << "the current row left out, the first selected one";
    table.clearSelection();
    EXPECT_EQ(table.selectedRow(), -1);
}

TEST_F(CustomTableViewTest, AContextMenuSelectsItsRowAndReportsIt) {
    QMenu menu;
    menu.addAction(QStringLiteral("Delete"));
    table.setMenu(&menu);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    const auto openMenuAt = [&](int row) {
        return menuRowWhileOpen([&] { sendMenuEventAt(QPoint(10, table.rowViewportPosition(row) + 5)); });
    };

    table.selectRow(1, false);
    EXPECT_EQ(openMenuAt(6), 6);
    EXPECT_EQ(table.selectedRow(), 6) << "a row outside the selection is selected alone";
    EXPECT_EQ(table.selectionModel()->selectedRows().size(), 1);

    // Shortly after the menu closed it still reports its row, then the selection again.
    table.selectRow(2, false);
    table.selectRow(3, true);
    EXPECT_EQ(table.menuRow(), 6);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !table.rowForLastMenu().has_value(); }));
    EXPECT_EQ(table.menuRow(), 3);

    EXPECT_EQ(openMenuAt(2), 2);
    EXPECT_EQ(table.selectionModel()->selectedRows().size(), 2) << "a row inside the selection keeps it";
}

TEST_F(CustomTableViewTest, ShiftF10OpensTheMenuOfTheCurrentRow) {
    QMenu menu;
    menu.addAction(QStringLiteral("Delete"));
    table.setMenu(&menu);
    table.selectRow(4, false);
    const std::optional<int> seen = menuRowWhileOpen([&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&table, &press);
    });
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(table.selectedRow(), 4);
}

TEST_F(CustomTableViewTest, AContextMenuOverNoRowSelectsNothing) {
    model.removeRows(3, model.rowCount() - 3);
    QMenu menu;
    menu.addAction(QStringLiteral("New"));
    table.setMenu(&menu);
    table.selectRow(1, false);
    EXPECT_EQ(menuRowWhileOpen([&] { sendMenuEventAt(QPoint(10, 150)); }), -1);
    EXPECT_EQ(table.selectedRow(), 1);
    EXPECT_EQ(table.selectionModel()->selectedRows().size(), 1);
}

TEST_F(CustomTableViewTest, ScrollsARowToTheTopAndClampsAtZero) {
    for (const auto mode : {QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel}) {
        table.setVerticalScrollMode(mode);
        table.scrollToRowAnimated(10);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return table.rowAt(0) == 10; })) << mode;
        table.scrollToRowAnimated(0);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return table.verticalScrollBar()->value() == 0; }));
    }
}

TEST_F(CustomTableViewTest, ADoubleClickReportsTheSelectedRow) {
    table.selectRow(4, false);
    const QPoint position(10, table.rowViewportPosition(4) + 5);
    QMouseEvent press(QEvent::MouseButtonPress, position, table.viewport()->mapToGlobal(position),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, position, table.viewport()->mapToGlobal(position),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.viewport(), &release);
    QMouseEvent twice(QEvent::MouseButtonDblClick, position, table.viewport()->mapToGlobal(position),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.viewport(), &twice);
    EXPECT_EQ(delegate.calls, QStringList{"double 4"});
}
