#include "objectstore/TestModel.h"

#include "platform/objectstore/FetchRequest.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

using namespace TestModel;

namespace {

QString nameOf(const ManagedObject* object) {
    return object ? object->value(QStringLiteral("name")).toString() : QString();
}

ManagedObject* fetchNamed(ObjectContext& context, const QString& entity, const QString& name) {
    FetchRequest request(entity);
    request.predicate = Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal, name);
    const auto objects = context.fetch(request);
    return objects.size() == 1 ? objects.first() : nullptr;
}

// Runs the merges queued for the calling thread's contexts.
void deliverMerges() {
    QCoreApplication::sendPostedEvents();
}

} // namespace

class ObjectContextSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.store);
        ObjectContext& view = *fixture.view;
        for (const char* name : {"G1", "G2", "G3"})
            insert(view, QStringLiteral("Group"), QString::fromLatin1(name));
        project = insert(view, QStringLiteral("Project"), QStringLiteral("P"));
        project->setToOne(QStringLiteral("group"), fetchNamed(view, QStringLiteral("Group"), "G1"));
        ASSERT_TRUE(view.save());
        background = fixture.newContext(ObjectContext::ConcurrencyType::privateQueue);
    }

    // The stored project, as a context made now reads it.
    std::pair<QString, QString> storedProject() const {
        auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
        ManagedObject* stored = reader->existingObject(project->objectID());
        return {nameOf(stored), nameOf(stored->toOne(QStringLiteral("group")))};
    }

    Fixture fixture;
    ManagedObject* project = nullptr;
    std::unique_ptr<ObjectContext> background;
};

TEST_F(ObjectContextSaveTest, AMergeOlderThanTheContextsOwnLaterSaveLeavesTheNewerValues) {
    ObjectContext& view = *fixture.view;
    background->performAndWait([&] {
        ManagedObject* other = background->existingObject(project->objectID());
        other->setValue(QStringLiteral("name"), QStringLiteral("bg"));
        other->setToOne(QStringLiteral("group"), fetchNamed(*background, QStringLiteral("Group"), "G2"));
        ASSERT_TRUE(background->save());
    });
    // The view saves before the background save's merge reaches it.
    project->setValue(QStringLiteral("name"), QStringLiteral("view"));
    project->setToOne(QStringLiteral("group"), fetchNamed(view, QStringLiteral("Group"), "G3"));
    ASSERT_TRUE(view.save());
    deliverMerges();

    EXPECT_EQ(nameOf(project), QStringLiteral("view"));
    EXPECT_EQ(nameOf(project->toOne(QStringLiteral("group"))), QStringLiteral("G3"));
    EXPECT_EQ(storedProject(), std::pair(QStringLiteral("view"), QStringLiteral("G3")));
    EXPECT_EQ(fetchNamed(view, QStringLiteral("Group"), "G3")->toMany(QStringLiteral("projects")),
              ObjectList{project});

    // A merge of a later save still comes through, also for keys the view saved itself.
    background->performAndWait([&] {
        background->existingObject(project->objectID())
            ->setValue(QStringLiteral("name"), QStringLiteral("later"));
        ASSERT_TRUE(background->save());
    });
    deliverMerges();
    EXPECT_EQ(nameOf(project), QStringLiteral("later"));
}

TEST_F(ObjectContextSaveTest, AnUnsavedReferenceToAnObjectDeletedElsewhereIsNeverStored) {
    ObjectContext& view = *fixture.view;
    auto deleteInBackground = [&](const ObjectID& id) {
        background->performAndWait([&] {
            background->deleteObject(background->existingObject(id));
            ASSERT_TRUE(background->save());
        });
    };
    auto storedProjectsWithAGroup = [&] {
        auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
        FetchRequest request(QStringLiteral("Project"));
        request.predicate =
            Predicate::compare(QStringLiteral("group"), Predicate::Operator::notEqual, QVariant());
        return reader->count(request);
    };

    // Merged before the save: the reference follows the delete rule.
    ManagedObject* g2 = fetchNamed(view, QStringLiteral("Group"), "G2");
    ManagedObject* added = insert(view, QStringLiteral("Project"), QStringLiteral("Added"));
    added->setToOne(QStringLiteral("group"), g2);
    deleteInBackground(g2->objectID());
    deliverMerges();
    EXPECT_EQ(added->toOne(QStringLiteral("group")), nullptr);
    StoreError error;
    ASSERT_TRUE(view.save(&error)) << qPrintable(error.description());
    EXPECT_EQ(storedProjectsWithAGroup(), 1);

    // Not merged yet when the view saves: the save is refused and writes nothing.
    ManagedObject* g3 = fetchNamed(view, QStringLiteral("Group"), "G3");
    project->setToOne(QStringLiteral("group"), g3);
    deleteInBackground(g3->objectID());
    EXPECT_FALSE(view.save(&error));
    EXPECT_EQ(error.code, StoreError::Code::validationFailed);
    ASSERT_EQ(error.failures.size(), 1);
    EXPECT_EQ(error.failures.first().object, project);
    EXPECT_EQ(error.failures.first().key, QStringLiteral("group"));
    EXPECT_EQ(storedProject(), std::pair(QStringLiteral("P"), QStringLiteral("G1")));

    deliverMerges();
    EXPECT_EQ(project->toOne(QStringLiteral("group")), nullptr);
    ASSERT_TRUE(view.save(&error)) << qPrintable(error.description());
    EXPECT_EQ(storedProjectsWithAGroup(), 0);
}

// Two store objects on one file stand for two programs: each hands out keys from its own
// counter, and the one that saves second finds its keys taken.
TEST(ObjectContextKeysTest, TwoStoresOnOneFileNeverSaveUnderTheSameKey) {
    Fixture fixture;
    ASSERT_TRUE(fixture.store);
    StoreError error;
    auto secondStore = ObjectStore::open(fixture.storePath(), makeModel(), &error);
    ASSERT_TRUE(secondStore) << qPrintable(error.description());
    ObjectContext& first = *fixture.view;
    ObjectContext second(secondStore, ObjectContext::ConcurrencyType::mainQueue);

    insert(first, QStringLiteral("Group"), QStringLiteral("first 1"));
    ASSERT_TRUE(first.save(&error)) << qPrintable(error.description());

    ManagedObject* project = insert(second, QStringLiteral("Project"), QStringLiteral("second project"));
    ManagedObject* task = insert(second, QStringLiteral("TimedTask"), QStringLiteral("second task"));
    task->setToOne(QStringLiteral("project"), project);
    ManagedObject* entry = second.insertObject(QStringLiteral("TimedEntry"));
    entry->setToOne(QStringLiteral("task"), task);
    ASSERT_TRUE(second.save(&error)) << qPrintable(error.description());
    EXPECT_EQ(second.existingObject(project->objectID()), project);

    insert(first, QStringLiteral("Group"), QStringLiteral("first 2"));
    ASSERT_TRUE(first.save(&error)) << qPrintable(error.description());
    insert(second, QStringLiteral("Group"), QStringLiteral("second 2"));
    ASSERT_TRUE(second.save(&error)) << qPrintable(error.description());

    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    QStringList names;
    for (ManagedObject* object : reader->fetch(FetchRequest(QStringLiteral("Node"))))
        names.append(nameOf(object));
    names.sort();
    EXPECT_EQ(names, (QStringList{"first 1", "first 2", "second 2", "second project", "second task"}));
    ManagedObject* storedTask = fetchNamed(*reader, QStringLiteral("Task"), QStringLiteral("second task"));
    ASSERT_TRUE(storedTask);
    EXPECT_EQ(nameOf(storedTask->toOne(QStringLiteral("project"))), QStringLiteral("second project"));
    EXPECT_EQ(storedTask->toMany(QStringLiteral("entries")).size(), 1);
}
