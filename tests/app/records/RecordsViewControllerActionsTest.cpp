#include "RecordsViewFixture.h"

#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"
#include "app/Classes/records/RecordsClipboard.h"

#include "platform/objectstore/UndoManager.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>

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
