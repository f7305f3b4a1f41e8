#include "objectstore/TestModel.h"

#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/UndoManager.h"

#include <gtest/gtest.h>

using namespace TestModel;

class UndoManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.store);
        fixture.view->setUndoManager(std::make_unique<UndoManager>());
        undo = fixture.view->undoManager();
    }

    template <typename Action> void group(Action action) {
        undo->beginUndoGrouping();
        action();
        undo->endUndoGrouping();
    }

    int stored(const QString& entity) {
        auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
        return reader->count(FetchRequest(entity));
    }

    Fixture fixture;
    UndoManager* undo = nullptr;
};

TEST_F(UndoManagerTest, UndoAndRedoOfAChange) {
    ObjectContext& c = *fixture.view;
    ManagedObject* project = insert(c, QStringLiteral("Project"), QStringLiteral("Before"));
    ASSERT_TRUE(c.save());
    group([&] {
        project->setValue(QStringLiteral("name"), QStringLiteral("After"));
        project->setValue(QStringLiteral("count"), 4);
    });
    undo->undo();
    EXPECT_EQ(project->value(QStringLiteral("name")).toString(), QStringLiteral("Before"));
    EXPECT_FALSE(project->value(QStringLiteral("count")).isValid());
    ASSERT_TRUE(undo->canRedo());
    undo->redo();
    EXPECT_EQ(project->value(QStringLiteral("name")).toString(), QStringLiteral("After"));
    EXPECT_EQ(project->value(QStringLiteral("count")), QVariant(qint64(4)));
    undo->undo();
    EXPECT_EQ(project->value(QStringLiteral("name")).toString(), QStringLiteral("Before"));
}

TEST_F(UndoManagerTest, UndoAndRedoOfAnInsert) {
    ObjectContext& c = *fixture.view;
    ManagedObject* project = insert(c, QStringLiteral("Project"), QStringLiteral("P"));
    ManagedObject* task = nullptr;
    group([&] {
        task = insert(c, QStringLiteral("TimedTask"), QStringLiteral("T"));
        task->setToOne(QStringLiteral("project"), project);
    });
    ASSERT_TRUE(c.save());
    undo->undo();
    EXPECT_TRUE(task->isDeleted());
    EXPECT_TRUE(project->toMany(QStringLiteral("tasks")).isEmpty());
    ASSERT_TRUE(c.save());
    EXPECT_EQ(stored(QStringLiteral("Task")), 0);
    undo->redo();
    EXPECT_FALSE(task->isDeleted());
    EXPECT_EQ(project->toMany(QStringLiteral("tasks")), (QList<ManagedObject*>{task}));
    ASSERT_TRUE(c.save());
    EXPECT_EQ(stored(QStringLiteral("Task")), 1);
}

TEST_F(UndoManagerTest, UndoOfACascadingDeleteBringsBackTheSameObjects) {
    ObjectContext& c = *fixture.view;
    ManagedObject* group = insert(c, QStringLiteral("Group"), QStringLiteral("G"));
    ManagedObject* project = insert(c, QStringLiteral("Project"), QStringLiteral("P"));
    project->setToOne(QStringLiteral("group"), group);
    project->setValue(QStringLiteral("uniqueID"), QStringLiteral("P-1"));
    ManagedObject* task = insert(c, QStringLiteral("TimedTask"), QStringLiteral("T"));
    task->setToOne(QStringLiteral("project"), project);
    ManagedObject* sub = insert(c, QStringLiteral("TimedTask"), QStringLiteral("S"));
    sub->setToOne(QStringLiteral("parent"), task);
    ManagedObject* entry = c.insertObject(QStringLiteral("TimedEntry"));
    entry->setToOne(QStringLiteral("task"), sub);
    ASSERT_TRUE(c.save());
    const ObjectID projectID = project->objectID();
    const ObjectID entryID = entry->objectID();

    this->group([&] { c.deleteObject(project); });
    ASSERT_TRUE(c.save());
    EXPECT_EQ(stored(QStringLiteral("Node")), 1);
    EXPECT_EQ(stored(QStringLiteral("Entry")), 0);

    undo->undo();
    ASSERT_TRUE(c.save());
    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    ManagedObject* back = reader->existingObject(projectID);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->value(QStringLiteral("uniqueID")).toString(), QStringLiteral("P-1"));
    EXPECT_EQ(back->toOne(QStringLiteral("group"))->value(QStringLiteral("name")).toString(),
              QStringLiteral("G"));
    ManagedObject* backEntry = reader->existingObject(entryID);
    ASSERT_NE(backEntry, nullptr);
    EXPECT_EQ(backEntry->toOne(QStringLiteral("task"))
                  ->toOne(QStringLiteral("parent"))
                  ->toOne(QStringLiteral("project")),
              back);
    EXPECT_EQ(group->toMany(QStringLiteral("projects")), (QList<ManagedObject*>{project}));

    undo->redo();
    EXPECT_TRUE(entry->isDeleted());
    ASSERT_TRUE(c.save());
    EXPECT_EQ(stored(QStringLiteral("Node")), 1);
    EXPECT_EQ(stored(QStringLiteral("Entry")), 0);
}

TEST_F(UndoManagerTest, RegistrationOutsideAGroupOrWhileDisabledIsDropped) {
    ObjectContext& c = *fixture.view;
    ManagedObject* project = insert(c, QStringLiteral("Project"), QStringLiteral("A"));
    EXPECT_FALSE(undo->canUndo());
    undo->disableUndoRegistration();
    group([&] { project->setValue(QStringLiteral("name"), QStringLiteral("B")); });
    EXPECT_FALSE(undo->canUndo());
    undo->enableUndoRegistration();

    undo->setLevelsOfUndo(2);
    for (const char* name : {"C", "D", "E"})
        group([&] { project->setValue(QStringLiteral("name"), QString::fromLatin1(name)); });
    undo->undo();
    undo->undo();
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(project->value(QStringLiteral("name")).toString(), QStringLiteral("C"));
}
