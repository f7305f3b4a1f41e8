#include "../model/DataModelFixture.h"

#include "app/Classes/controls/UndoMenuItems.h"
#include "app/Classes/model/entities/Project.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class UndoMenuItemsTest : public DataModelFixture {};

// What the Edit menu shows of the store's undo stack, step by step: never a blank item.
TEST_F(UndoMenuItemsTest, TheItemsNameTheStepTheyTakeAndKeepTheirWordsWithoutOne) {
    auto* project = createNewEntity<Project>(*view);
    project->setValue(u"name"_s, u"Before"_s);
    const struct {
        const char* after;
        std::function<void()> step;
        bool canUndo;
        bool canRedo;
        QString undoTitle;
        QString redoTitle;
    } cases[] = {
        {"nothing done", [] {}, false, false, u"Undo"_s, u"Redo"_s},
        {"a rename",
         [&] {
             model->beginUndoGroup(u"Rename"_s);
             project->setValue(u"name"_s, u"After"_s);
             model->endUndoGroup();
         },
         true, false, u"Undo Rename"_s, u"Redo"_s},
        {"Undo", [&] { ASSERT_TRUE(UndoMenuItems::perform(*model, MainMenuItem::undo)); }, false, true,
         u"Undo"_s, u"Redo Rename"_s},
        {"Redo", [&] { ASSERT_TRUE(UndoMenuItems::perform(*model, MainMenuItem::redo)); }, true, false,
         u"Undo Rename"_s, u"Redo"_s},
        {"another item", [&] { EXPECT_FALSE(UndoMenuItems::perform(*model, MainMenuItem::copy)); }, true,
         false, u"Undo Rename"_s, u"Redo"_s},
    };
    for (const auto& c : cases) {
        c.step();
        const UndoMenuItems items = UndoMenuItems::of(*model);
        EXPECT_EQ(items.isEnabled(MainMenuItem::undo), c.canUndo) << c.after;
        EXPECT_EQ(items.isEnabled(MainMenuItem::redo), c.canRedo) << c.after;
        EXPECT_EQ(items.title(MainMenuItem::undo), c.undoTitle) << c.after;
        EXPECT_EQ(items.title(MainMenuItem::redo), c.redoTitle) << c.after;
    }
    EXPECT_EQ(project->name(), u"After"_s);
}
