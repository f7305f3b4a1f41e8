#include "objectstore/TestModel.h"

#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/Predicate.h"
#include "platform/objectstore/PredicateTranslator.h"
#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/StoreStatements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <sqlite3.h>

#include <algorithm>

using namespace TestModel;
using Op = Predicate::Operator;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The step SQLite takes for the alias, as EXPLAIN QUERY PLAN words it ("SEARCH t0 USING
// INDEX record_start (start<?)").
std::string step(SqliteConnection& connection, const QString& sql, const QString& alias) {
    auto statement = connection.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    while (statement && statement->next()) {
        const QString detail = statement->text(3);
        if (detail.section(QLatin1Char(' '), 1, 1) == alias)
            return detail.toStdString();
    }
    return {};
}

QString textOf(SqliteConnection::Use& statement) {
    return statement ? QString::fromUtf8(sqlite3_sql(statement->handle())) : QString();
}

} // namespace

// The store's statistics of a table are made once it holds 1,000 rows, and then mislead the
// planner where a key or a kind is far from the average: each case names the index the store's
// statement must search by.
class StorePlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectContext& c = *fixture.view;
        const QDateTime first(QDate(2024, 1, 1), QTime(9, 0), QTimeZone::utc());
        for (int i = 0; i < 1200; ++i) {
            // No task has a parent.
            ManagedObject* task = insert(c, QStringLiteral("TimedTask"), QStringLiteral("t%1").arg(i));
            ManagedObject* entry = c.insertObject(QStringLiteral("TimedEntry"));
            entry->setValue(QStringLiteral("start"), first.addSecs(qint64(i) * 3600));
            entry->setToOne(QStringLiteral("task"), task);
        }
        // Two breaks among the entries.
        for (int i = 0; i < 2; ++i)
            c.insertObject(QStringLiteral("BreakEntry"))->setValue(QStringLiteral("start"), first.addDays(i));
        ASSERT_TRUE(c.save());
        ASSERT_TRUE(connection.open(fixture.storePath(), false));
    }

    const ObjectModel& model() const { return fixture.store->model(); }

    std::optional<SqlCondition> translated(const Predicate& predicate, const QString& entity) const {
        auto translated = PredicateTranslator(model()).translate(predicate, *model().entity(entity));
        return translated && translated->exact ? translated : std::nullopt;
    }
    QString condition(const Predicate& predicate, const QString& entity) const {
        const auto found = translated(predicate, entity);
        return found ? found->sql : QString();
    }

    // The store's statement for the objects of the kind that match, or for all of them.
    QString select(const QString& entity, const std::optional<Predicate>& predicate) {
        StoreStatements statements(connection, model());
        RowQuery query;
        query.table = model().entity(entity)->table();
        query.kinds = {entity};
        if (const auto found = predicate ? translated(*predicate, entity) : std::nullopt) {
            query.condition = found->sql;
            query.values = found->values;
        }
        if (predicate) {
            if (const std::optional<KeyList> keys =
                    PredicateTranslator::keyList(*predicate, *model().entity(entity))) {
                query.keyColumn = keys->column;
                query.listedKeys = keys->count;
            }
        }
        auto statement = statements.select(query);
        return textOf(statement);
    }

    Fixture fixture;
    SqliteConnection connection;
};

TEST_F(StorePlanTest, MembersAreFoundThroughTheKeyIndexWhereMostKeysAreEmpty) {
    const EntityDescription& task = *model().entity(QStringLiteral("Task"));
    QString members;
    {
        StoreStatements statements(connection, model());
        auto statement = statements.selectMembers(task, task.indexOf(QStringLiteral("parent")), 1);
        members = textOf(statement);
    }
    EXPECT_THAT(step(connection, members, QStringLiteral("t0")),
                AllOf(StartsWith("SEARCH t0 "), HasSubstr("INDEX adata_parent (parent=?)")));

    const QString counted = QStringLiteral("SELECT t0.pk FROM adata AS t0 WHERE ") +
                            condition(Predicate::compare(Expression::count(QStringLiteral("subtasks")),
                                                         Op::greater, Expression::constant(0)),
                                      QStringLiteral("TimedTask"));
    EXPECT_THAT(step(connection, counted, QStringLiteral("t1")),
                AllOf(StartsWith("SEARCH t1 "), HasSubstr("INDEX adata_parent (parent=?)")));
}

TEST_F(StorePlanTest, ARareKindIsReadThroughTheEntityIndexAndACommonOneByItsDates) {
    const Predicate before =
        Predicate::compare(QStringLiteral("start"), Op::lessOrEqual, QDateTime::currentDateTimeUtc());
    EXPECT_THAT(step(connection, select(QStringLiteral("BreakEntry"), before), QStringLiteral("t0")),
                AllOf(StartsWith("SEARCH t0 "), HasSubstr("INDEX record_entity (entity=?)")));
    // The other kinds' share is left to the planner.
    const Predicate day = Predicate::compare(QStringLiteral("start"), Op::greaterOrEqual,
                                             QDateTime(QDate(2024, 1, 10), QTime(0, 0), QTimeZone::utc())) &&
                          Predicate::compare(QStringLiteral("start"), Op::less,
                                             QDateTime(QDate(2024, 1, 11), QTime(0, 0), QTimeZone::utc()));
    EXPECT_THAT(step(connection, select(QStringLiteral("TimedEntry"), day), QStringLiteral("t0")),
                AllOf(StartsWith("SEARCH t0 "), HasSubstr("INDEX record_start (start>? AND start<?)")));
}

TEST_F(StorePlanTest, EveryObjectOfARareOrAbsentKindIsReadThroughTheEntityIndex) {
    struct Case {
        QString entity;
        std::string index;
        qsizetype objects;
    };
    const Case cases[] = {
        {QStringLiteral("BreakEntry"), "INDEX record_entity (entity=?)", 2},
        {QStringLiteral("FixedTask"), "INDEX adata_entity (entity=?)", 0},
    };
    for (const Case& kind : cases) {
        SCOPED_TRACE(kind.entity.toStdString());
        EXPECT_THAT(step(connection, select(kind.entity, std::nullopt), QStringLiteral("t0")),
                    AllOf(StartsWith("SEARCH t0 "), HasSubstr(kind.index)));
        EXPECT_EQ(fixture.view->fetch(FetchRequest(kind.entity)).size(), kind.objects);
    }
}

// A list of keys that picks most of the table reads it whole rather than searching the key's
// index once a key, a short list still searches the index, and the rows found are the listed
// keys' own.
TEST_F(StorePlanTest, AListOfKeysCoveringMostOfTheTableIsReadByAScan) {
    QVariantList tasks;
    QStringList names;
    for (ManagedObject* task : fixture.view->fetch(FetchRequest(QStringLiteral("TimedTask")))) {
        tasks.append(QVariant::fromValue(task));
        names.append(task->value(QStringLiteral("name")).toString());
    }
    ASSERT_EQ(tasks.size(), 1200);
    struct Case {
        const char* name;
        Predicate predicate;
        std::string step;
        qsizetype entries;
    };
    const Case cases[] = {
        {"every task", Predicate::compare(QStringLiteral("task"), Op::in, tasks), "SCAN t0", 1200},
        {"every task by name", Predicate::compare(QStringLiteral("task.name"), Op::in, names), "SCAN t0",
         1200},
        {"most tasks", Predicate::compare(QStringLiteral("task"), Op::in, tasks.mid(100, 1000)), "SCAN t0",
         1000},
        {"most tasks by name", Predicate::compare(QStringLiteral("task.name"), Op::in, names.mid(0, 1000)),
         "SCAN t0", 1000},
        {"ten tasks", Predicate::compare(QStringLiteral("task"), Op::in, tasks.mid(0, 10)),
         "SEARCH t0 USING INDEX record_task (task=?)", 10},
        {"ten tasks by name", Predicate::compare(QStringLiteral("task.name"), Op::in, names.mid(0, 10)),
         "SEARCH t0 USING INDEX record_task (task=?)", 10},
    };
    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(
            step(connection, select(QStringLiteral("TimedEntry"), test.predicate), QStringLiteral("t0")),
            test.step);
        FetchRequest request(QStringLiteral("TimedEntry"));
        request.predicate = test.predicate;
        QList<qint64> read;
        EXPECT_TRUE(reader->readRows(request, {QStringLiteral("start")},
                                     [&](const StoredRow& row) { read.append(row.integer(0)); }));
        QList<qint64> fetched;
        for (const ManagedObject* entry : reader->fetch(request))
            fetched.append(entry->value(QStringLiteral("start")).toDateTime().toMSecsSinceEpoch());
        std::sort(read.begin(), read.end());
        std::sort(fetched.begin(), fetched.end());
        EXPECT_EQ(read.size(), test.entries);
        EXPECT_EQ(read, fetched) << "the rows read are the objects the request finds";
    }
}
