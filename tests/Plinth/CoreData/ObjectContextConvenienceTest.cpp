#include "Plinth/CoreData/ObjectContextConvenience.h"

#include "objectstore/TestModel.h"
#include "Plinth/Logger.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QDate>

using namespace TestModel;

namespace {

// A class whose entity the model lacks.
class Stranger : public ManagedObject {
    VELT_ENTITY(Stranger)
};

class ObjectContextConvenienceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.store);
        FileErrorLogger::resetForTesting();
    }
    void TearDown() override { FileErrorLogger::resetForTesting(); }

    Group* group(const QString& uniqueID) {
        Group* object = createNewEntity<Group>(*fixture.view);
        object->setValue(QStringLiteral("uniqueID"), uniqueID);
        return object;
    }

    Fixture fixture;
    ObjectContext& context() { return *fixture.view; }
};

} // namespace

TEST_F(ObjectContextConvenienceTest, FetchSingletonRepairsThreeDuplicatesKeepingTheLastIdentity) {
    QTemporaryDir logFolder;
    FileErrorLogger::configureWithLogURL(logFolder.path());
    FileErrorLogger::setEnabled(true);
    // Eight others first, so that the duplicates get the keys 9, 10 and 11.
    for (int i = 1; i <= 8; ++i)
        group(QStringLiteral("other-") + QString::number(i));
    QList<Group*> duplicates;
    for (int i = 0; i < 3; ++i)
        duplicates.append(group(QStringLiteral("dup")));
    ASSERT_EQ(duplicates.first()->objectID().pk, 9);
    ASSERT_TRUE(context().save());

    Group* kept = fetchSingleton<Group>(context(), QStringLiteral("dup"));
    // "…/p9" sorts after "…/p10" and "…/p11".
    EXPECT_EQ(kept, duplicates.first());
    EXPECT_TRUE(duplicates[1]->isDeleted());
    EXPECT_TRUE(duplicates[2]->isDeleted());
    EXPECT_TRUE(context().hasChanges());
    EXPECT_EQ(fetch<Group>(context(), QStringList{QStringLiteral("dup")}), (QList<Group*>{kept}));

    const QString log = QString::fromUtf8(TestSupport::readFile(
        logFolder.path() + QStringLiteral("/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
        QStringLiteral(".log")));
    EXPECT_EQ(log.count(QStringLiteral("found duplicates for: ")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("found duplicates for: Group, Optional(\"dup\") deleting")));

    // Once repaired, the same object comes back without another message.
    EXPECT_EQ(fetchSingleton<Group>(context(), QStringLiteral("dup")), kept);
}

TEST_F(ObjectContextConvenienceTest, FetchSingletonCreatesWhatIsMissing) {
    Group* made = fetchSingleton<Group>(context(), QStringLiteral("new-id"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isInserted());
    EXPECT_EQ(made->value(QStringLiteral("uniqueID")).toString(), QStringLiteral("new-id"));
    EXPECT_EQ(fetchSingleton<Group>(context(), QStringLiteral("new-id")), made);

    Project* only = fetchSingleton<Project>(context(), std::nullopt);
    ASSERT_NE(only, nullptr);
    EXPECT_FALSE(only->value(QStringLiteral("uniqueID")).isValid());
    EXPECT_EQ(fetchSingleton<Project>(context(), std::nullopt), only);
}

TEST_F(ObjectContextConvenienceTest, LookupsByIdentifierFetchAndCount) {
    Group* first = group(QStringLiteral("a"));
    Group* twin = group(QStringLiteral("a"));
    group(QStringLiteral("b"));
    ASSERT_TRUE(context().save());

    // A plain lookup takes one of two twins and repairs nothing.
    Group* found = fetch<Group>(context(), QStringLiteral("a"));
    EXPECT_TRUE(found == first || found == twin);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(
        fetch(context(), QStringLiteral("Group"), QStringLiteral("b"))->value(QStringLiteral("uniqueID")),
        QVariant(QStringLiteral("b")));
    EXPECT_EQ(fetch<Group>(context(), QStringList{"a", "b"}).size(), 3);
    EXPECT_TRUE(fetch<Group>(context(), QStringList{}).isEmpty());
    EXPECT_EQ(count<Group>(context()), 3);
    EXPECT_EQ(count<Node>(context(), Predicate::compare(QStringLiteral("uniqueID"),
                                                        Predicate::Operator::equal, QStringLiteral("a"))),
              2);

    // A limit of 0 is no limit.
    EXPECT_EQ(fetch<Group>(context(), std::nullopt, std::nullopt, 0).size(), 3);
    EXPECT_EQ(
        fetch<Group>(context(), std::nullopt, QList<SortDescriptor>{SortDescriptor("uniqueID", false)}, 1)
            .first()
            ->value(QStringLiteral("uniqueID")),
        QVariant(QStringLiteral("b")));

    deleteEntity(context(), found);
    EXPECT_EQ(count<Group>(context()), 2);
}

TEST_F(ObjectContextConvenienceTest, AnEntityTheModelLacksFindsNothing) {
    EXPECT_EQ(count<Stranger>(context()), 0);
    EXPECT_TRUE(fetch<Stranger>(context(), std::nullopt, std::nullopt, std::nullopt).isEmpty());
    EXPECT_EQ(fetch<Stranger>(context(), QStringLiteral("x")), nullptr);
    EXPECT_EQ(fetch(context(), QStringLiteral("Stranger"), QStringLiteral("x")), nullptr);
}

TEST_F(ObjectContextConvenienceTest, FetchesFromAnotherThreadRunOnTheContextsThread) {
    auto background = fixture.newContext(ObjectContext::ConcurrencyType::privateQueue);
    background->performAndWait([&] {
        createNewEntity<Group>(*background)->setValue(QStringLiteral("uniqueID"), QStringLiteral("bg"));
    });
    // Called here, on the main thread, for a context of another thread.
    Group* found = fetch<Group>(*background, QStringLiteral("bg"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->context(), background.get());
}
