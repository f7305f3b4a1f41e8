#include "objectstore/TestModel.h"

#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/PredicateTranslator.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

using namespace TestModel;
using Op = Predicate::Operator;

namespace {

struct Case {
    const char* sentence;
    QString entity;
    Predicate predicate;
    QStringList expected;
    // Whether the store decides it alone (else it is finished in memory).
    bool inStore = true;
};

QStringList sortedNames(const QList<ManagedObject*>& objects) {
    QStringList list;
    for (const ManagedObject* object : objects)
        list.append(object->value(QStringLiteral("name")).toString());
    list.sort();
    return list;
}

QDateTime day(int d) {
    return QDateTime(QDate(2024, 3, d), QTime(12, 0), QTimeZone::utc());
}

} // namespace

// Each predicate is answered three ways that must agree: by the store from saved rows,
// by the in-memory evaluation over every object, and by a context whose objects all
// carry unsaved changes (so that the store cannot decide for them).
class PredicateTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        fixture = new Fixture;
        ObjectContext& c = *fixture->view;
        struct Row {
            const char* name;
            QVariant count;
            QVariant flag;
            QVariant flags;
            int due;
        };
        const Row rows[] = {
            {"Élan", 0, false, 5, 1},
            {"elan", 3, true, 2, 2},
            {"Café", QVariant(), QVariant(), 4, 3},
            {"cafe", 10, true, QVariant(), 4},
            {"Zoë", -2, false, 6, 0},
            {"", 1, true, 1, 5},
        };
        ManagedObject* first = nullptr;
        for (const Row& row : rows) {
            ManagedObject* project = insert(c, QStringLiteral("Project"), QString::fromUtf8(row.name));
            project->setValue(QStringLiteral("count"), row.count);
            project->setValue(QStringLiteral("flag"), row.flag);
            project->setValue(QStringLiteral("flags"), row.flags);
            if (row.due)
                project->setValue(QStringLiteral("due"), day(row.due));
            if (!first)
                first = project;
        }
        ManagedObject* group = insert(c, QStringLiteral("Group"), QStringLiteral("G"));
        first->setToOne(QStringLiteral("group"), group);
        for (int i = 0; i < 3; ++i) {
            ManagedObject* task =
                insert(c, i == 2 ? QStringLiteral("FixedTask") : QStringLiteral("TimedTask"),
                       QStringLiteral("t") + QString::number(i));
            task->setToOne(QStringLiteral("project"), first);
            // t1 counts past 2^53, where a double no longer holds every integer.
            task->setValue(QStringLiteral("count"), i == 1 ? (qint64(1) << 53) + 1 : qint64(i));
        }
        ASSERT_TRUE(c.save());
    }
    static void TearDownTestSuite() {
        delete fixture;
        fixture = nullptr;
    }

public:
    static std::vector<Case> cases() {
        const int ci = Predicate::caseInsensitive;
        const int di = Predicate::diacriticInsensitive;
        return {
            {"equal text",
             "Project",
             Predicate::compare("name", Op::equal, QStringLiteral("elan")),
             {"elan"}},
            {"equal text, case and diacritics ignored",
             "Project",
             Predicate::compare("name", Op::equal, QStringLiteral("ELAN"), ci | di),
             {"elan", "Élan"}},
            {"contains, diacritics ignored",
             "Project",
             Predicate::compare("name", Op::contains, QStringLiteral("fe"), di),
             {"Café", "cafe"}},
            {"contains, case only",
             "Project",
             Predicate::compare("name", Op::contains, QStringLiteral("CAF"), ci),
             {"Café", "cafe"}},
            {"begins with, exact",
             "Project",
             Predicate::compare("name", Op::beginsWith, QStringLiteral("Z")),
             {"Zoë"}},
            {"empty text is not nil",
             "Project",
             Predicate::compare("name", Op::equal, QStringLiteral("")),
             {""}},
            {"nil count", "Project", Predicate::compare("count", Op::equal, QVariant()), {"Café"}},
            {"count not 0 includes nil",
             "Project",
             Predicate::compare("count", Op::notEqual, 0),
             {"", "Café", "Zoë", "cafe", "elan"}},
            {"count greater than 0 leaves nil out",
             "Project",
             Predicate::compare("count", Op::greater, 0),
             {"", "cafe", "elan"}},
            {"flag is false, not nil",
             "Project",
             Predicate::compare("flag", Op::equal, false),
             {"Zoë", "Élan"}},
            {"date range",
             "Project",
             Predicate::compare("due", Op::greaterOrEqual, day(2)) &&
                 Predicate::compare("due", Op::less, day(5)),
             {"Café", "cafe", "elan"}},
            {"IN a short list",
             "Project",
             Predicate::compare("name", Op::in, QStringList{"Zoë", "cafe", "nothing"}),
             {"Zoë", "cafe"}},
            {"IN a long list",
             "Project",
             Predicate::compare("count", Op::in,
                                [] {
                                    QVariantList list;
                                    for (int i = 3; i < 200; ++i)
                                        list.append(i);
                                    return list;
                                }()),
             {"cafe", "elan"}},
            {"IN a long list of texts, with quotes, backslashes and control characters",
             "Project",
             Predicate::compare("name", Op::in,
                                [] {
                                    QStringList list{QStringLiteral("Zoë"), QStringLiteral("")};
                                    for (int i = 0; i < 60; ++i)
                                        list.append(QStringLiteral("\"ca\\fe\n\u0001%1").arg(i));
                                    list.append(QStringLiteral("caf\"e"));
                                    return list;
                                }()),
             {"", "Zoë"}},
            {"bitwise AND not equal to zero includes nil",
             "Project",
             Predicate::compare(Expression::bitAnd(Expression::keyPath("flags"), 4), Op::notEqual,
                                Expression::constant(0)),
             {"Café", "Zoë", "cafe", "Élan"}},
            {"bitwise AND equal to zero leaves nil out",
             "Project",
             Predicate::compare(Expression::bitAnd(Expression::keyPath("flags"), 4), Op::equal,
                                Expression::constant(0)),
             {"", "elan"}},
            {"NOT of a comparison with nil inside",
             "Project",
             Predicate::negate(Predicate::compare("count", Op::greater, 0)),
             {"Café", "Zoë", "Élan"}},
            {"OR",
             "Project",
             Predicate::compare("count", Op::less, 0) ||
                 Predicate::compare("name", Op::equal, QStringLiteral("")),
             {"", "Zoë"}},
            {"to-one path",
             "Project",
             Predicate::compare("group.name", Op::equal, QStringLiteral("G")),
             {"Élan"}},
            {"to-one path to nil",
             "Project",
             Predicate::compare("group.name", Op::equal, QVariant()),
             {"", "Café", "Zoë", "cafe", "elan"},
             false},
            {"two to-one steps",
             "Task",
             Predicate::compare("project.group.name", Op::beginsWith, QStringLiteral("G")),
             {"t0", "t1", "t2"}},
            {"to-many count",
             "Project",
             Predicate::compare(Expression::count("tasks"), Op::greater, Expression::constant(2)),
             {"Élan"}},
            {"to-many count of zero",
             "Project",
             Predicate::compare(Expression::count("tasks"), Op::equal, Expression::constant(0)),
             {"", "Café", "Zoë", "cafe", "elan"}},
            {"sub-query count",
             "Project",
             Predicate::compare(
                 Expression::subqueryCount("tasks", Predicate::compare("count", Op::greaterOrEqual, 1) &&
                                                        Predicate::kindOf("TimedTask")),
                 Op::equal, Expression::constant(1)),
             {"Élan"}},
            {"to-many count of a relationship only some kinds have",
             "Node",
             Predicate::compare(Expression::count("projects"), Op::equal, Expression::constant(0)) ||
                 Predicate::compare(Expression::count("projects"), Op::equal, Expression::constant(1)),
             {"G"}},
            {"to-many count of a relationship only some kinds have, not equal",
             "Node",
             Predicate::compare(Expression::count("projects"), Op::notEqual, Expression::constant(1)),
             {"", "Café", "Zoë", "cafe", "elan", "t0", "t1", "t2", "Élan"}},
            {"NaN equals no number",
             "Project",
             Predicate::compare("count", Op::notEqual, std::nan("")),
             {"", "Café", "Zoë", "cafe", "elan", "Élan"},
             false},
            {"an integer past 2^53 against a float",
             "Task",
             Predicate::compare("count", Op::equal, double(qint64(1) << 53)),
             {"t1"},
             false},
            {"bitwise AND against a fraction",
             "Project",
             Predicate::compare(Expression::bitAnd(Expression::keyPath("flags"), 4), Op::notEqual,
                                Expression::constant(3.5)),
             {"", "Café", "Zoë", "cafe", "elan", "Élan"}},
            {"entity kind", "Task", Predicate::kindOf("FixedTask"), {"t2"}},
            {"object equality",
             "Task",
             Predicate::compare("project", Op::notEqual, QVariant()),
             {"t0", "t1", "t2"}},
            {"constant false", "Project", Predicate::value(false), {}},
        };
    }

protected:
    static Fixture* fixture;
};

Fixture* PredicateTest::fixture = nullptr;

TEST_P(PredicateTest, StoreAndMemoryAgree) {
    const Case testCase = cases()[size_t(GetParam())];
    SCOPED_TRACE(testCase.sentence);
    auto context = fixture->newContext(ObjectContext::ConcurrencyType::mainQueue);
    FetchRequest request(testCase.entity);
    request.predicate = testCase.predicate;
    EXPECT_EQ(sortedNames(context->fetch(request)), testCase.expected);
    const auto condition =
        PredicateTranslator(fixture->store->model())
            .translate(testCase.predicate, *fixture->store->model().entity(testCase.entity));
    EXPECT_EQ(condition && condition->exact, testCase.inStore);

    QList<ManagedObject*> matching;
    for (ManagedObject* object : context->fetch(FetchRequest(testCase.entity))) {
        if (testCase.predicate.evaluate(object))
            matching.append(object);
    }
    EXPECT_EQ(sortedNames(matching), testCase.expected);

    auto changed = fixture->newContext(ObjectContext::ConcurrencyType::mainQueue);
    for (ManagedObject* object : changed->fetch(FetchRequest(QStringLiteral("Node"))))
        object->setValue(QStringLiteral("amount"), 1.5);
    EXPECT_EQ(sortedNames(changed->fetch(request)), testCase.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PredicateTest, ::testing::Range(0, int(PredicateTest::cases().size())));
