#include "RecordsViewFixture.h"

#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/forms/MileageTaskRecordForm.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/records/RecordsClipboard.h"
#include "app/Classes/records/RecordsMenuItem.h"

#include "platform/objectstore/UndoManager.h"
#include "PlinthWidgets/WarningAlert.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormElementDistanceInput.h"
#include "Vellum/FormNumericTextCore.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

// The records screen over two entries of Design on Monday 18 March, with its record actions
// in place.
class RecordsViewControllerActionsTest : public RecordsViewFixture {
protected:
    void SetUp() override {
        RecordsViewFixture::SetUp();
        design = task(QStringLiteral("Design"), project(QStringLiteral("Web")));
        morning = record(design, at(2024, 3, 18, 8), 3600);
        noon = record(design, at(2024, 3, 18, 12), 1800);
        ASSERT_TRUE(view->save());
        model->removeAllUndoActions();
        QGuiApplication::clipboard()->clear();
        show();
    }
    void TearDown() override {
        QGuiApplication::clipboard()->clear();
        RecordsViewFixture::TearDown();
    }

    QAction* mainItem(MainMenuItem command) {
        auto* item = new QAction(screen.get());
        item->setData(int(command));
        return item;
    }
    QAction* contextItem(const QString& title) {
        for (QAction* action : screen->tableViewView()->tableView()->menu()->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }
    int listed() { return int(listedRecords().size()); }

    TimedTask* design = nullptr;
    TimedTaskRecord* morning = nullptr;
    TimedTaskRecord* noon = nullptr;
};

TEST_F(RecordsViewControllerActionsTest, TheTablesContextMenuRunsTheRecordActionsOnTheMenuRow) {
    ASSERT_EQ(listed(), 2);
    QMenu* menu = screen->tableViewView()->tableView()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 10);
    screen->tableViewView()->selectRow(rowOf(noon), false);
    QAction* duplicate = contextItem(QStringLiteral("Duplicate"));
    ASSERT_NE(duplicate, nullptr);
    duplicate->trigger();
    EXPECT_TRUE(listsUntil([&] { return listed() == 3; })) << "the copy is listed";
    EXPECT_EQ(view->undoManager()->undoActionName(), QStringLiteral("Duplicate"));
}

TEST_F(RecordsViewControllerActionsTest, ADoubleClickEditsTheRecordInTheSidePane) {
    // A double click names the table's row, which is the list's once the first rows have arrived.
    ASSERT_TRUE(listsUntil([&] { return !screen->tableViewView()->isAnimating(); }));
    screen->doubleClicked(screen->tableViewView()->tableView(), rowOf(morning));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sidebar->rightViewController() != nullptr; }, 1000));
    auto* form = dynamic_cast<TimedTaskRecordForm*>(sidebar->rightViewController()->currentForm().get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->records(), QList<TimedTaskRecord*>{morning});
}

TEST_F(RecordsViewControllerActionsTest, TheMainMenuCopiesAndPastesTheSelectedRecords) {
    screen->tableViewView()->selectRow(rowOf(morning), false);
    EXPECT_TRUE(screen->validateMainMenuItem(mainItem(MainMenuItem::copy)));
    EXPECT_FALSE(screen->validateMainMenuItem(mainItem(MainMenuItem::paste))) << "nothing copied yet";
    EXPECT_FALSE(screen->validateMainMenuItem(mainItem(MainMenuItem::newTask))) << "an outline command";
    screen->performMainMenuItem(MainMenuItem::copy);
    EXPECT_EQ(RecordsClipboard::identifiers(QGuiApplication::clipboard()->mimeData()),
              QStringList{morning->uniqueID()});

    EXPECT_TRUE(screen->validateMainMenuItem(mainItem(MainMenuItem::paste)));
    screen->performMainMenuItem(MainMenuItem::paste);
    EXPECT_TRUE(listsUntil([&] { return listed() == 3; }));
    screen->performMainMenuItem(MainMenuItem::undo);
    EXPECT_TRUE(listsUntil([&] { return listed() == 2; })) << "one step";
}

// The trip of 42 mi: edited to 48 in the pane, then the main menu's Edit... for the
// same trip asks about the unsaved change; "Save" stores 48, and the form that opens next
// shows 48 and its Done keeps 48 rather than writing the 42 it was made with.
TEST_F(RecordsViewControllerActionsTest, SavingFromTheQuestionOpensTheNextFormWithWhatWasSaved) {
    auto* car = task<MileageTask>(QStringLiteral("Car"), design->relatedProject());
    auto* trip = createNewEntity<MileageTaskRecord>(*view);
    trip->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 14));
    trip->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 15));
    trip->setValue(QStringLiteral("traveledDistance"), 42000.0);
    trip->setToOne(QStringLiteral("relatedTask"), car);
    ASSERT_TRUE(view->save());
    screen->reloadRecords();
    ASSERT_TRUE(listsUntil([&] { return rowOf(trip) >= 0; }));

    screen->tableViewView()->selectRow(rowOf(trip), false);
    screen->performMainMenuItem(MainMenuItem::edit);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sidebar->rightViewController() != nullptr; }, 1000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sidebar->isAnimating(); }, 2000)) << "the pane slid in";
    const std::shared_ptr<FormViewController> first = sidebar->rightViewController();
    auto* edited = dynamic_cast<MileageTaskRecordForm*>(first->currentForm().get());
    ASSERT_NE(edited, nullptr);
    ASSERT_EQ(edited->distanceElement().value(), 42000);
    dynamic_cast<FormNumericTextCore&>(edited->distanceElement()).textDidChange(QStringLiteral("48"));
    const double typed = edited->distanceElement().value();
    ASSERT_NE(typed, 42000);
    ASSERT_TRUE(edited->hasChanges());

    WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
    screen->tableViewView()->selectRow(rowOf(trip), false);
    screen->performMainMenuItem(MainMenuItem::edit);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sidebar->rightViewController() != first; }, 2000));
    EXPECT_EQ(trip->value(QStringLiteral("traveledDistance")).toDouble(), typed) << "Save stored the edit";
    auto* next = dynamic_cast<MileageTaskRecordForm*>(sidebar->rightViewController()->currentForm().get());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->record(), trip);
    EXPECT_EQ(next->distanceElement().value(), typed) << "the next form shows what was saved";

    dynamic_cast<FormButtonCore&>(next->doneButton()).click();
    EXPECT_EQ(trip->value(QStringLiteral("traveledDistance")).toDouble(), typed)
        << "Done of the next form wrote no older value back";
}

// An absence day offers its delete action on a button at the row's end while the mouse is
// over the row, and in the context menu; either deletes the absence alone, undoably.
TEST_F(RecordsViewControllerActionsTest, AnAbsenceDayIsDeletedFromItsRowButtonOrItsMenuAndComesBackOnUndo) {
    NonWorkingRecord* leave = absence(at(2024, 3, 19, 0), at(2024, 3, 19, 23, 59));
    ASSERT_TRUE(view->save());
    model->removeAllUndoActions();
    screen->reloadRecords();
    const auto absenceRow = [&] {
        const QList<RecordsListRow>& rows = screen->rows();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (const auto* day = std::get_if<NonWorkingDayCellData>(&rows[i]); day && day->record == leave)
                return int(i);
        return -1;
    };
    ASSERT_TRUE(listsUntil([&] { return absenceRow() >= 0; }));
    CustomTableViewView* table = screen->tableViewView();
    EXPECT_TRUE(table->rowActions(firstGroupRow(), Qt::RightEdge).isEmpty()) << "a header has none";
    EXPECT_TRUE(table->rowActions(absenceRow(), Qt::LeftEdge).isEmpty());

    const auto deleteBy = [&](const char* way, const std::function<void()>& trigger) {
        SCOPED_TRACE(way);
        WarningAlert::answerNextWith(WarningAlert::defaultButtonTag);
        trigger();
        EXPECT_TRUE(listsUntil([&] { return absenceRow() < 0; })) << "the absence goes";
        EXPECT_TRUE(leave->isDeleted());
        EXPECT_EQ(listed(), 2) << "the records stay";
        screen->performMainMenuItem(MainMenuItem::undo);
        EXPECT_TRUE(listsUntil([&] { return absenceRow() >= 0; })) << "undo brings it back";
        EXPECT_FALSE(leave->isDeleted());
    };
    deleteBy("the row's button", [&] {
        const int row = absenceRow();
        ASSERT_TRUE(table->tableView()->selectionModel()->selectedRows().isEmpty());
        QWidget* cell = table->viewAtRow(row);
        ASSERT_NE(cell, nullptr);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(cell, &enter);
        QToolButton* button = table->rowActionButton();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isVisible(); }, 1000));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(cell, &leave);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isHidden(); }, 1000)) << "not past the row";
        QCoreApplication::sendEvent(cell, &enter);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isVisible(); }, 1000));
        ASSERT_EQ(table->rowActions(row, Qt::RightEdge), QList<QAction*>{button->defaultAction()});
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(cell->geometry().contains(button->geometry()));
        EXPECT_GT(button->geometry().left(), cell->geometry().center().x()) << "at the row's end";
        button->click();
    });
    deleteBy("the context menu", [&] {
        const int row = absenceRow();
        table->selectRow(row, false);
        Q_EMIT table->tableView()->menu()->aboutToShow();
        QAction* remove = contextItem(title(RecordsMenuItem::deleteItem));
        ASSERT_NE(remove, nullptr);
        ASSERT_TRUE(remove->isEnabled());
        remove->trigger();
    });
}

// The row under the mouse hands its figure's place to the delete button, rather than showing
// the figure half under it, and gets the figure back once the mouse moves on.
TEST_F(RecordsViewControllerActionsTest, TheRowButtonTakesThePlaceOfTheRowsFigure) {
    ASSERT_TRUE(listsUntil([&] { return listed() == 2 && !screen->tableViewView()->isAnimating(); }));
    CustomTableViewView* table = screen->tableViewView();
    QToolButton* button = table->rowActionButton();
    auto* first = dynamic_cast<RecordsCell*>(table->viewAtRow(rowOf(morning)));
    auto* second = dynamic_cast<RecordsCell*>(table->viewAtRow(rowOf(noon)));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto covered = [&](const RecordsCell* cell) {
        QStringList under;
        for (const RecordsCellView* column : cell->cellViews()) {
            const QRect frame(column->mapTo(button->parentWidget(), QPoint(0, 0)), column->size());
            if (column->isVisible() && frame.intersects(button->geometry()))
                under.append(QString::number(cell->cellViews().indexOf(column)));
        }
        return under;
    };
    const auto hover = [](QWidget* cell, QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(cell, &event);
    };

    hover(first, QEvent::Enter);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isVisible(); }, 1000));
    EXPECT_EQ(covered(first), QStringList()) << "no column under the button";
    EXPECT_FALSE(first->cellViews().last()->isVisible());

    hover(first, QEvent::Leave);
    hover(second, QEvent::Enter);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first->cellViews().last()->isVisible(); }, 1000))
        << "the row the mouse left shows its figure again";
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(covered(second), QStringList());

    hover(second, QEvent::Leave);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isHidden(); }, 1000));
    EXPECT_TRUE(second->cellViews().last()->isVisible());
}
