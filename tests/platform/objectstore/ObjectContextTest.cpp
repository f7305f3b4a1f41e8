#include "objectstore/TestModel.h"

#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/SaveNotification.h"
#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/UndoManager.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtCore/QTimeZone>

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <tuple>

using namespace TestModel;

namespace {

QStringList names(const QList<ManagedObject*>& objects) {
    QStringList list;
    for (const ManagedObject* object : objects)
        list.append(object->value(QStringLiteral("name")).toString());
    return list;
}

QList<ManagedObject*> fetchAll(ObjectContext& context, const QString& entity,
                               std::optional<Predicate> predicate = std::nullopt) {
    FetchRequest request(entity);
    request.predicate = predicate;
    request.sortDescriptors = {SortDescriptor(QStringLiteral("name"))};
    return context.fetch(request);
}

} // namespace

class ObjectContextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fixture.store); }

    // Projects "Alpha" (in group "G") with timed task "T1" (sub-task "T1a" with an entry)
    // and fixed task "F1" (two entries), all saved.
    void buildOutline() {
        ObjectContext& c = *fixture.view;
        ManagedObject* group = insert(c, QStringLiteral("Group"), QStringLiteral("G"));
        ManagedObject* project = insert(c, QStringLiteral("Project"), QStringLiteral("Alpha"));
        project->setToOne(QStringLiteral("group"), group);
        ManagedObject* timed = insert(c, QStringLiteral("TimedTask"), QStringLiteral("T1"));
        timed->setToOne(QStringLiteral("project"), project);
        ManagedObject* sub = insert(c, QStringLiteral("TimedTask"), QStringLiteral("T1a"));
        sub->setToOne(QStringLiteral("parent"), timed);
        ManagedObject* fixed = insert(c, QStringLiteral("FixedTask"), QStringLiteral("F1"));
        fixed->setToOne(QStringLiteral("project"), project);
        for (auto [task, note] : {std::pair{sub, "a"}, {fixed, "b"}, {fixed, "c"}}) {
            ManagedObject* entry = c.insertObject(QStringLiteral("TimedEntry"));
            entry->setValue(QStringLiteral("note"), QString::fromLatin1(note));
            entry->setToOne(QStringLiteral("task"), task);
        }
        StoreError error;
        ASSERT_TRUE(c.save(&error)) << qPrintable(error.description());
    }

    Fixture fixture;
};

TEST_F(ObjectContextTest, FetchOfAnAbstractEntityReturnsEverySubEntity) {
    buildOutline();
    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(names(fetchAll(*reader, QStringLiteral("Task"))), (QStringList{"F1", "T1", "T1a"}));
    EXPECT_EQ(names(fetchAll(*reader, QStringLiteral("TimedTask"))), (QStringList{"T1", "T1a"}));
    EXPECT_EQ(names(fetchAll(*reader, QStringLiteral("Node"))),
              (QStringList{"Alpha", "F1", "G", "T1", "T1a"}));
    FetchRequest own(QStringLiteral("Task"));
    own.includesSubentities = false;
    EXPECT_TRUE(reader->fetch(own).isEmpty());

    // The objects come back as their own classes.
    for (ManagedObject* task : fetchAll(*reader, QStringLiteral("Task")))
        EXPECT_NE(dynamic_cast<Task*>(task), nullptr);
    EXPECT_NE(dynamic_cast<TimedTask*>(fetchAll(*reader, QStringLiteral("TimedTask")).first()), nullptr);
    EXPECT_EQ(reader->count(FetchRequest(QStringLiteral("Entry"))), 3);
}

// A count with a limit counts up to it, whether the store answers or unsaved changes call
// for the objects.
TEST_F(ObjectContextTest, ACountWithALimitCountsUpToIt) {
    buildOutline();
    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    ManagedObject* fixed = fetchAll(*reader, QStringLiteral("FixedTask")).first();
    const Predicate ofFixed =
        Predicate::compare(QStringLiteral("task"), Predicate::Operator::equal, QVariant::fromValue(fixed));
    const auto entries = [&](int limit, std::optional<Predicate> predicate) {
        FetchRequest request(QStringLiteral("Entry"));
        request.predicate = predicate;
        request.fetchLimit = limit;
        return reader->count(request);
    };
    const struct {
        int limit;
        std::optional<Predicate> predicate;
        int stored;
        int withUnsaved;
    } cases[] = {
        {0, std::nullopt, 3, 4}, {1, std::nullopt, 1, 1}, {2, std::nullopt, 2, 2},
        {9, std::nullopt, 3, 4}, {1, ofFixed, 1, 1},      {9, ofFixed, 2, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entries(c.limit, c.predicate), c.stored) << "limit " << c.limit;
    reader->insertObject(QStringLiteral("TimedEntry"))->setToOne(QStringLiteral("task"), fixed);
    for (const auto& c : cases)
        EXPECT_EQ(entries(c.limit, c.predicate), c.withUnsaved) << "limit " << c.limit << ", one unsaved";
}

// A limited, sorted fetch in a context with unsaved changes reads a few rows more than the
// limit, not the table, and still lists what the objects in memory say.
TEST_F(ObjectContextTest, ALimitedFetchWithUnsavedChangesReadsOnlyAFewRowsMore) {
    const QDateTime base(QDate(2024, 2, 29), QTime(8, 0), QTimeZone::utc());
    for (int i = 0; i < 50; ++i) {
        ManagedObject* entry = fixture.view->insertObject(QStringLiteral("TimedEntry"));
        entry->setValue(QStringLiteral("start"), base.addSecs(3600 * i));
        entry->setValue(QStringLiteral("note"), QString::number(i));
    }
    ASSERT_TRUE(fixture.view->save());
    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    const auto entry = [&](int note) {
        FetchRequest request(QStringLiteral("Entry"));
        request.predicate =
            Predicate::compare(QStringLiteral("note"), Predicate::Operator::equal, QString::number(note));
        return reader->fetch(request).value(0);
    };
    FetchRequest earliest(QStringLiteral("Entry"));
    earliest.sortDescriptors = {SortDescriptor(QStringLiteral("start"))};
    earliest.fetchLimit = 3;
    const auto notes = [&] {
        QStringList found;
        for (const ManagedObject* object : reader->fetch(earliest))
            found.append(object->value(QStringLiteral("note")).toString());
        return found;
    };
    EXPECT_EQ(notes(), (QStringList{"0", "1", "2"}));

    // The first one deleted, the second moved to the end, the 41st to the front, a new one
    // between the third and the fourth.
    reader->deleteObject(entry(0));
    entry(1)->setValue(QStringLiteral("start"), base.addDays(30));
    entry(40)->setValue(QStringLiteral("start"), base.addSecs(-3600));
    ManagedObject* added = reader->insertObject(QStringLiteral("TimedEntry"));
    added->setValue(QStringLiteral("start"), base.addSecs(3600 * 2 + 1800));
    added->setValue(QStringLiteral("note"), QStringLiteral("new"));
    EXPECT_EQ(notes(), (QStringList{"40", "2", "new"}));
    EXPECT_LT(reader->registeredCount(), 20);
}

// Which owners have members, asked of the store for all of them at once, of the members
// already read, or of unsaved changes.
TEST_F(ObjectContextTest, OwnersWithMembersCountSavedAndUnsavedMembers) {
    buildOutline();
    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    const QList<ManagedObject*> tasks = fetchAll(*reader, QStringLiteral("Task"));
    ASSERT_EQ(names(tasks), (QStringList{"F1", "T1", "T1a"}));
    ManagedObject* f1 = tasks[0];
    ManagedObject* t1 = tasks[1];
    ManagedObject* t1a = tasks[2];
    const auto owners = [&] {
        QStringList found;
        for (const ManagedObject* owner : reader->ownersWithMembers(tasks, QStringLiteral("entries")))
            found.append(owner->value(QStringLiteral("name")).toString());
        found.sort();
        return found;
    };
    EXPECT_EQ(owners(), (QStringList{"F1", "T1a"}));
    // What is read already answers for itself; a key that is no to-many answers nothing.
    EXPECT_EQ(f1->toMany(QStringLiteral("entries")).size(), 2);
    EXPECT_EQ(owners(), (QStringList{"F1", "T1a"}));
    EXPECT_TRUE(reader->ownersWithMembers(tasks, QStringLiteral("name")).isEmpty());

    reader->deleteObject(t1a->toMany(QStringLiteral("entries")).first());
    reader->insertObject(QStringLiteral("TimedEntry"))->setToOne(QStringLiteral("task"), t1);
    ManagedObject* fresh = insert(*reader, QStringLiteral("FixedTask"), QStringLiteral("F2"));
    EXPECT_EQ(owners(), (QStringList{"F1", "T1"}));
    reader->insertObject(QStringLiteral("TimedEntry"))->setToOne(QStringLiteral("task"), fresh);
    EXPECT_TRUE(reader->ownersWithMembers({fresh}, QStringLiteral("entries")).contains(fresh));
}

TEST_F(ObjectContextTest, InversesAreKeptInMemoryAndReadBackFromTheStore) {
    buildOutline();
    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    ManagedObject* project = fetchAll(*reader, QStringLiteral("Project")).first();
    EXPECT_EQ(names(project->toMany(QStringLiteral("tasks"))), (QStringList{"T1", "F1"}));
    ManagedObject* fixed = fetchAll(*reader, QStringLiteral("FixedTask")).first();
    EXPECT_EQ(fixed->toOne(QStringLiteral("project")), project);
    EXPECT_EQ(fixed->toMany(QStringLiteral("entries")).size(), 2);

    // Moving a task updates both loaded sets at once and tells their observers.
    ManagedObject* other = insert(*reader, QStringLiteral("Project"), QStringLiteral("Beta"));
    EXPECT_TRUE(other->toMany(QStringLiteral("tasks")).isEmpty());
    QList<QString> seen;
    project->addObserver(QStringLiteral("tasks"), [&](ManagedObject*, const QString& key,
                                                      const QVariant& oldValue, const QVariant&) {
        seen.append(key + QStringLiteral(":") + QString::number(oldValue.value<ObjectList>().size()));
    });
    fixed->setToOne(QStringLiteral("project"), other);
    EXPECT_EQ(names(project->toMany(QStringLiteral("tasks"))), (QStringList{"T1"}));
    EXPECT_EQ(names(other->toMany(QStringLiteral("tasks"))), (QStringList{"F1"}));
    EXPECT_EQ(seen, (QStringList{"tasks:1"}));
    EXPECT_TRUE(project->isUpdated());

    // A set loaded after the unsaved move sees it too.
    auto third = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    ManagedObject* task = fetchAll(*third, QStringLiteral("FixedTask")).first();
    ManagedObject* beta = insert(*third, QStringLiteral("Project"), QStringLiteral("Beta"));
    task->setToOne(QStringLiteral("project"), beta);
    ManagedObject* alpha = fetchAll(*third, QStringLiteral("Project"),
                                    Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal,
                                                       QStringLiteral("Alpha")))
                               .first();
    EXPECT_EQ(names(alpha->toMany(QStringLiteral("tasks"))), (QStringList{"T1"}));
}

// A save forgets what its objects changed, and nothing else they hold: the observers and
// loaded sets of one, the next change of another.
TEST_F(ObjectContextTest, ASaveForgetsTheChangesOnlyAndTheNextChangeStartsAfresh) {
    buildOutline();
    ObjectContext& c = *fixture.view;
    ManagedObject* project = fetchAll(c, QStringLiteral("Project")).first();
    ManagedObject* group = fetchAll(c, QStringLiteral("Group")).first();
    EXPECT_EQ(names(project->toMany(QStringLiteral("tasks"))), (QStringList{"T1", "F1"}));
    QStringList seen;
    project->addObserver(QStringLiteral("name"),
                         [&](ManagedObject*, const QString&, const QVariant&, const QVariant& value) {
                             seen.append(value.toString());
                         });
    project->setValue(QStringLiteral("name"), QStringLiteral("Beta"));
    group->setValue(QStringLiteral("name"), QStringLiteral("H"));
    ASSERT_TRUE(c.save());
    for (const ManagedObject* object : {project, group}) {
        EXPECT_FALSE(object->isUpdated());
        EXPECT_TRUE(object->changedKeys().isEmpty());
        EXPECT_FALSE(object->isKeyChanged(object->entity().indexOf(QStringLiteral("name"))));
    }

    ManagedObject* task = insert(c, QStringLiteral("TimedTask"), QStringLiteral("T2"));
    task->setToOne(QStringLiteral("project"), project);
    project->setValue(QStringLiteral("name"), QStringLiteral("Gamma"));
    EXPECT_EQ(names(project->toMany(QStringLiteral("tasks"))), (QStringList{"T1", "F1", "T2"}));
    EXPECT_EQ(seen, (QStringList{"Beta", "Gamma"}));
    EXPECT_EQ(project->changedKeys(), (QStringList{"name", "tasks"}));

    group->setValue(QStringLiteral("count"), 3);
    EXPECT_EQ(group->changedKeys(), QStringList{"count"});
    EXPECT_TRUE(group->isUpdated());
}

// Observers that remove themselves or others, or add new ones, while a write calls them:
// that write calls the observers the key had when it began, each to its end.
TEST_F(ObjectContextTest, AWriteCallsTheObserversTheKeyHadWhenItBegan) {
    ObjectContext& c = *fixture.view;
    ManagedObject* project = insert(c, QStringLiteral("Project"), QStringLiteral("Alpha"));
    QStringList calls;
    int second = 0;
    int added = 0;
    const QString capture = QStringLiteral("captured state outlives the removal");
    const int first =
        project->addObserver(QStringLiteral("name"), [&, capture](ManagedObject* object, const QString&,
                                                                  const QVariant&, const QVariant& value) {
            object->removeObserver(first);
            object->removeObserver(second);
            if (added == 0) {
                added =
                    object->addObserver(QStringLiteral("name"), [&](ManagedObject*, const QString&,
                                                                    const QVariant&, const QVariant& later) {
                        calls.append(QStringLiteral("added:") + later.toString());
                    });
            }
            // Runs on after its own removal with what it captured.
            calls.append(QStringLiteral("first:") + value.toString() + QStringLiteral(":") +
                         QString::number(capture.size()));
        });
    second = project->addObserver(
        QStringLiteral("name"), [&](ManagedObject*, const QString&, const QVariant&, const QVariant& value) {
            calls.append(QStringLiteral("second:") + value.toString());
        });
    project->addObserver(QStringLiteral("count"),
                         [&](ManagedObject*, const QString&, const QVariant&, const QVariant&) {
                             calls.append(QStringLiteral("count"));
                         });

    project->setValue(QStringLiteral("name"), QStringLiteral("Beta"));
    project->setValue(QStringLiteral("name"), QStringLiteral("Gamma"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first:Beta:") + QString::number(capture.size()),
                                  QStringLiteral("second:Beta"), QStringLiteral("added:Gamma")}));
}

TEST_F(ObjectContextTest, DeleteRulesCascadeThroughSeveralLevelsAndNullifyTheRest) {
    buildOutline();
    ObjectContext& c = *fixture.view;
    ManagedObject* project = fetchAll(c, QStringLiteral("Project")).first();
    ManagedObject* group = fetchAll(c, QStringLiteral("Group")).first();
    c.deleteObject(project);

    // Project -> tasks -> sub-tasks -> entries go; the group stays with no projects.
    EXPECT_TRUE(fetchAll(c, QStringLiteral("Task")).isEmpty());
    EXPECT_TRUE(fetchAll(c, QStringLiteral("Entry")).isEmpty());
    EXPECT_TRUE(group->toMany(QStringLiteral("projects")).isEmpty());
    EXPECT_EQ(c.deletedObjects().size(), 7);
    ASSERT_TRUE(c.save());

    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(reader->count(FetchRequest(QStringLiteral("Node"))), 1);
    EXPECT_EQ(reader->count(FetchRequest(QStringLiteral("Entry"))), 0);

    // Deleting the group nullifies the project's side instead.
    ManagedObject* g = insert(*reader, QStringLiteral("Group"), QStringLiteral("H"));
    ManagedObject* p = insert(*reader, QStringLiteral("Project"), QStringLiteral("P"));
    p->setToOne(QStringLiteral("group"), g);
    ASSERT_TRUE(reader->save());
    reader->deleteObject(g);
    ASSERT_TRUE(reader->save());
    auto last = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    const auto projects = fetchAll(*last, QStringLiteral("Project"));
    ASSERT_EQ(projects.size(), 1);
    EXPECT_EQ(projects.first()->toOne(QStringLiteral("group")), nullptr);
}

TEST_F(ObjectContextTest, NullIsKeptApartFromZeroFalseAndEmptyText) {
    ObjectContext& c = *fixture.view;
    ManagedObject* empty = c.insertObject(QStringLiteral("Group"));
    ManagedObject* zero = c.insertObject(QStringLiteral("Group"));
    zero->setValue(QStringLiteral("name"), QStringLiteral(""));
    zero->setValue(QStringLiteral("count"), 0);
    zero->setValue(QStringLiteral("amount"), 0.0);
    zero->setValue(QStringLiteral("flag"), false);
    zero->setValue(QStringLiteral("data"), QByteArray());
    ASSERT_TRUE(c.save());
    const qint64 emptyPk = empty->objectID().pk;

    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    for (const char* key : {"name", "count", "amount", "flag", "data"}) {
        SCOPED_TRACE(key);
        const QString k = QString::fromLatin1(key);
        const auto nil = fetchAll(*reader, QStringLiteral("Group"),
                                  Predicate::compare(k, Predicate::Operator::equal, QVariant()));
        ASSERT_EQ(nil.size(), 1);
        EXPECT_EQ(nil.first()->objectID().pk, emptyPk);
        EXPECT_FALSE(nil.first()->value(k).isValid());
        const auto set = fetchAll(*reader, QStringLiteral("Group"),
                                  Predicate::compare(k, Predicate::Operator::notEqual, QVariant()));
        ASSERT_EQ(set.size(), 1);
        EXPECT_TRUE(set.first()->value(k).isValid());
    }
    ManagedObject* stored =
        fetchAll(*reader, QStringLiteral("Group"),
                 Predicate::compare(QStringLiteral("count"), Predicate::Operator::equal, 0))
            .first();
    EXPECT_EQ(stored->value(QStringLiteral("name")).typeId(), QMetaType::QString);
    EXPECT_EQ(stored->value(QStringLiteral("flag")), QVariant(false));
    EXPECT_EQ(stored->value(QStringLiteral("count")), QVariant(qint64(0)));
    // "count != 1" holds for NULL as it does in memory.
    EXPECT_EQ(fetchAll(*reader, QStringLiteral("Group"),
                       Predicate::compare(QStringLiteral("count"), Predicate::Operator::notEqual, 1))
                  .size(),
              2);
}

TEST_F(ObjectContextTest, FetchesSeeUnsavedInsertsChangesAndDeletes) {
    buildOutline();
    ObjectContext& c = *fixture.view;
    const Predicate startsWithT =
        Predicate::compare(QStringLiteral("name"), Predicate::Operator::beginsWith, QStringLiteral("T"));
    EXPECT_EQ(names(fetchAll(c, QStringLiteral("Task"), startsWithT)), (QStringList{"T1", "T1a"}));

    insert(c, QStringLiteral("FixedTask"), QStringLiteral("T9"));
    fetchAll(c, QStringLiteral("FixedTask")).first()->setValue(QStringLiteral("name"), QStringLiteral("Tx"));
    c.deleteObject(fetchAll(c, QStringLiteral("TimedTask"), startsWithT).first());
    // T1 went with its sub-task T1a; F1 is now Tx; T9 is new.
    EXPECT_EQ(names(fetchAll(c, QStringLiteral("Task"), startsWithT)), (QStringList{"T9", "Tx"}));
    EXPECT_EQ(c.count(FetchRequest(QStringLiteral("Task"))), 2);

    FetchRequest limited(QStringLiteral("Task"));
    limited.sortDescriptors = {SortDescriptor(QStringLiteral("name"), false)};
    limited.fetchLimit = 1;
    EXPECT_EQ(names(c.fetch(limited)), (QStringList{"Tx"}));

    // An unsaved change that stops matching hides the object.
    fetchAll(c, QStringLiteral("FixedTask"),
             Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal, QStringLiteral("Tx")))
        .first()
        ->setValue(QStringLiteral("name"), QStringLiteral("Z"));
    EXPECT_EQ(names(fetchAll(c, QStringLiteral("Task"), startsWithT)), (QStringList{"T9"}));
}

// Values read from the rows agree with the objects, whether the store answers them (a
// context without changes) or unsaved changes call for the objects: a date gives its
// milliseconds, a to-one its target's key, and a key the entity lacks, a to-many, a key no
// entity has and a value not set give nothing.
TEST_F(ObjectContextTest, FetchedValuesAgreeWithStoredAndUnsavedObjects) {
    buildOutline();
    ObjectContext& view = *fixture.view;
    ManagedObject* t1 = fetchAll(view, QStringLiteral("TimedTask")).first();
    t1->setValue(QStringLiteral("rate"), 12.5);
    ASSERT_TRUE(view.save());
    const QString project = QString::number(t1->toOne(QStringLiteral("project"))->objectID().pk);
    const Predicate startsWithT =
        Predicate::compare(QStringLiteral("name"), Predicate::Operator::beginsWith, QStringLiteral("T"));
    auto rows = [](ObjectContext& context, const Predicate& predicate) {
        FetchRequest request(QStringLiteral("Task"));
        request.predicate = predicate;
        QStringList found;
        for (const StoredValues& row :
             context.fetchValues(request, {QStringLiteral("name"), QStringLiteral("rate"),
                                           QStringLiteral("project"), QStringLiteral("subtasks")})) {
            QStringList parts{row.entityName};
            for (const QVariant& value : row.values)
                parts.append(value.isValid() ? value.toString() : QStringLiteral("-"));
            found.append(parts.join(QLatin1Char(' ')));
        }
        found.sort();
        return found;
    };

    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(rows(*reader, startsWithT),
              (QStringList{"TimedTask T1 12.5 " + project + " -", "TimedTask T1a - - -"}));

    insert(view, QStringLiteral("FixedTask"), QStringLiteral("T9"));
    fetchAll(view, QStringLiteral("TimedTask")).last()->setValue(QStringLiteral("name"), QStringLiteral("X"));
    EXPECT_EQ(rows(view, startsWithT),
              (QStringList{"FixedTask T9 - - -", "TimedTask T1 12.5 " + project + " -"}));
}

TEST_F(ObjectContextTest, RowsReadAsValuesAgreeWithStoredAndUnsavedObjects) {
    buildOutline();
    ObjectContext& view = *fixture.view;
    ManagedObject* t1 = fetchAll(view, QStringLiteral("TimedTask")).first();
    const QDateTime due(QDate(2024, 3, 9), QTime(8, 30), QTimeZone::utc());
    t1->setValue(QStringLiteral("rate"), 12.5);
    t1->setValue(QStringLiteral("count"), 3);
    t1->setValue(QStringLiteral("flag"), true);
    t1->setValue(QStringLiteral("due"), due);
    ASSERT_TRUE(view.save());
    const QString t1Row = QStringLiteral("TimedTask 3 12.5 1 %1 %2 - -")
                              .arg(due.toMSecsSinceEpoch())
                              .arg(t1->toOne(QStringLiteral("project"))->objectID().pk);
    const Predicate startsWithT =
        Predicate::compare(QStringLiteral("name"), Predicate::Operator::beginsWith, QStringLiteral("T"));
    auto rows = [](ObjectContext& context, const Predicate& predicate) {
        FetchRequest request(QStringLiteral("Task"));
        request.predicate = predicate;
        QStringList found;
        const QStringList keys{QStringLiteral("count"),   QStringLiteral("rate"),
                               QStringLiteral("flag"),    QStringLiteral("due"),
                               QStringLiteral("project"), QStringLiteral("subtasks"),
                               QStringLiteral("nothing")};
        StoreError error;
        const bool read = context.readRows(
            request, keys,
            [&](const StoredRow& row) {
                QStringList parts{row.entityName()};
                for (int key = 0; key < keys.size(); ++key) {
                    if (keys[key] == QLatin1String("rate")) {
                        parts.append(row.has(key) ? QString::number(row.real(key)) : QStringLiteral("-"));
                        continue;
                    }
                    const std::optional<qint64> value = row.optionalInteger(key);
                    EXPECT_EQ(value.has_value(), row.has(key)) << qPrintable(keys[key]);
                    EXPECT_EQ(value.value_or(0), row.integer(key)) << qPrintable(keys[key]);
                    parts.append(value ? QString::number(*value) : QStringLiteral("-"));
                }
                found.append(parts.join(QLatin1Char(' ')));
            },
            &error);
        EXPECT_TRUE(read) << qPrintable(error.description());
        found.sort();
        return found;
    };

    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(rows(*reader, startsWithT), (QStringList{"TimedTask - - - - - - -", t1Row}));

    insert(view, QStringLiteral("FixedTask"), QStringLiteral("T9"))->setValue(QStringLiteral("count"), 9);
    fetchAll(view, QStringLiteral("TimedTask")).last()->setValue(QStringLiteral("name"), QStringLiteral("X"));
    EXPECT_EQ(rows(view, startsWithT), (QStringList{"FixedTask 9 - - - - - -", t1Row}));

    // Beside an unsaved object, the stored rows are still read as values only.
    insert(*reader, QStringLiteral("FixedTask"), QStringLiteral("T5"))->setValue(QStringLiteral("count"), 5);
    const qsizetype registered = reader->registeredCount();
    EXPECT_EQ(rows(*reader, startsWithT),
              (QStringList{"FixedTask 5 - - - - - -", "TimedTask - - - - - - -", t1Row}));
    EXPECT_EQ(reader->registeredCount(), registered);
}

// Readers may skip has(): a value not stored reads as 0 and as a null text, a stored empty
// text as an empty one.
TEST_F(ObjectContextTest, RowsReadAsValuesAnswerZeroAndNoTextWhereNothingIsStored) {
    ObjectContext& view = *fixture.view;
    view.insertObject(QStringLiteral("FixedTask"))->setValue(QStringLiteral("count"), 4);
    insert(view, QStringLiteral("FixedTask"), QString())->setValue(QStringLiteral("count"), 7);
    ASSERT_TRUE(view.save());
    FetchRequest request(QStringLiteral("FixedTask"));
    const QStringList keys{QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("due"),
                           QStringLiteral("count")};
    QStringList found;
    ASSERT_TRUE(fixture.newContext(ObjectContext::ConcurrencyType::mainQueue)
                    ->readRows(request, keys, [&](const StoredRow& row) {
                        const QString name = row.text(0);
                        found.append(QStringLiteral("%1 %2 %3 %4 %5")
                                         .arg(row.integer(3))
                                         .arg(name.isNull() ? QStringLiteral("null")
                                                            : QStringLiteral("\"%1\"").arg(name))
                                         .arg(row.real(1))
                                         .arg(row.integer(2))
                                         .arg(row.has(0)));
                    }));
    found.sort();
    EXPECT_EQ(found, (QStringList{"4 null 0 0 0", "7 \"\" 0 0 1"}));
}

// Many rows of two entities in turn, with empty, long and non-ASCII texts: each row reads its
// own values, also as texts, whatever rows were read before it.
TEST_F(ObjectContextTest, ManyRowsReadAsValuesEachKeepTheirOwnValues) {
    ObjectContext& view = *fixture.view;
    constexpr int kTasks = 600;
    auto nameOf = [](int i) {
        switch (i % 3) {
        case 0:
            return QString();
        case 1:
            return QStringLiteral("Überstunden %1").arg(i);
        default:
            return QStringLiteral("task %1 ").arg(i) + QString(i % 50, QLatin1Char('x'));
        }
    };
    for (int i = 0; i < kTasks; ++i) {
        const bool timed = i % 2 == 0;
        ManagedObject* task =
            view.insertObject(timed ? QStringLiteral("TimedTask") : QStringLiteral("FixedTask"));
        task->setValue(QStringLiteral("name"), i % 3 == 0 ? QStringLiteral("") : nameOf(i));
        task->setValue(QStringLiteral("count"), i);
        if (timed)
            task->setValue(QStringLiteral("rate"), i + 0.25);
    }
    ASSERT_TRUE(view.save());

    const QStringList keys{QStringLiteral("name"), QStringLiteral("count"), QStringLiteral("rate")};
    QMap<qint64, QString> found;
    ASSERT_TRUE(fixture.newContext(ObjectContext::ConcurrencyType::mainQueue)
                    ->readRows(FetchRequest(QStringLiteral("Task")), keys, [&](const StoredRow& row) {
                        const QString name = row.text(0);
                        found.insert(row.integer(1),
                                     QStringLiteral("%1|%2|%3|%4|%5")
                                         .arg(row.entityName(), name.isNull() ? QStringLiteral("null") : name,
                                              row.text(1), row.has(2) ? row.text(2) : QStringLiteral("-"))
                                         .arg(row.real(2)));
                    }));
    ASSERT_EQ(found.size(), kTasks);
    for (int i = 0; i < kTasks; ++i) {
        const bool timed = i % 2 == 0;
        const QString rate = timed ? QString::number(i + 0.25) : QStringLiteral("-");
        EXPECT_EQ(found.value(i), QStringLiteral("%1|%2|%3|%4|%5")
                                      .arg(timed ? QStringLiteral("TimedTask") : QStringLiteral("FixedTask"),
                                           nameOf(i), QString::number(i), rate)
                                      .arg(timed ? i + 0.25 : 0.0))
            << i;
    }
}

// A lookup by unique identifier after each change, as a sync batch makes them: the unsaved
// objects are found by the value they hold now, however it came to change after the first
// lookup, in identity order, and never once they are deleted or saved.
TEST_F(ObjectContextTest, LookupsByTextFollowEveryChangeOfTheUnsavedObjects) {
    buildOutline();
    ObjectContext& c = *fixture.view;
    c.setUndoManager(std::make_unique<UndoManager>());
    auto byID = [&c](const QString& entity, const QString& id) {
        FetchRequest request(entity);
        request.predicate = Predicate::compare(QStringLiteral("uniqueID"), Predicate::Operator::equal, id) &&
                            Predicate::compare(QStringLiteral("count"), Predicate::Operator::notEqual, 5);
        return names(c.fetch(request));
    };
    ManagedObject* alpha = fetchAll(c, QStringLiteral("Project")).first();
    alpha->setValue(QStringLiteral("uniqueID"), QStringLiteral("P"));
    EXPECT_EQ(byID(QStringLiteral("Node"), QStringLiteral("P")), (QStringList{"Alpha"}));

    ManagedObject* first = insert(c, QStringLiteral("TimedTask"), QStringLiteral("N1"));
    EXPECT_EQ(byID(QStringLiteral("Task"), QStringLiteral("A")), QStringList());
    first->setValue(QStringLiteral("uniqueID"), QStringLiteral("A"));
    ManagedObject* second = insert(c, QStringLiteral("FixedTask"), QStringLiteral("N2"));
    second->setValue(QStringLiteral("uniqueID"), QStringLiteral("A"));
    EXPECT_EQ(byID(QStringLiteral("Task"), QStringLiteral("A")), (QStringList{"N1", "N2"}));
    EXPECT_EQ(byID(QStringLiteral("FixedTask"), QStringLiteral("A")), (QStringList{"N2"}));
    EXPECT_EQ(byID(QStringLiteral("Entry"), QStringLiteral("A")), QStringList());

    first->setValue(QStringLiteral("uniqueID"), QStringLiteral("B"));
    alpha->setValue(QStringLiteral("uniqueID"), QStringLiteral("A"));
    second->setValue(QStringLiteral("count"), 5);
    EXPECT_EQ(byID(QStringLiteral("Node"), QStringLiteral("A")), (QStringList{"Alpha"}));
    EXPECT_EQ(byID(QStringLiteral("Node"), QStringLiteral("B")), (QStringList{"N1"}));
    EXPECT_EQ(byID(QStringLiteral("Node"), QStringLiteral("P")), QStringList());

    c.undoManager()->beginUndoGrouping();
    c.deleteObject(first);
    c.deleteObject(alpha);
    c.undoManager()->endUndoGrouping();
    EXPECT_EQ(byID(QStringLiteral("Node"), QStringLiteral("B")), QStringList());
    EXPECT_EQ(byID(QStringLiteral("Node"), QStringLiteral("A")), QStringList());
    c.undoManager()->undo();
    EXPECT_EQ(byID(QStringLiteral("Node"), QStringLiteral("B")), (QStringList{"N1"}));
    EXPECT_EQ(byID(QStringLiteral("Node"), QStringLiteral("A")), (QStringList{"Alpha"}));

    ASSERT_TRUE(c.save());
    first->setValue(QStringLiteral("uniqueID"), QStringLiteral("C"));
    EXPECT_EQ(byID(QStringLiteral("Task"), QStringLiteral("B")), QStringList());
    EXPECT_EQ(byID(QStringLiteral("Task"), QStringLiteral("C")), (QStringList{"N1"}));
    EXPECT_EQ(byID(QStringLiteral("Node"), QStringLiteral("A")), (QStringList{"Alpha"}));
}

// The objects along prefetched key paths are read with the fetch: they are there after their
// rows left the file, a registered one keeps its unsaved values, and a nil step ends a path.
TEST_F(ObjectContextTest, PrefetchedKeyPathsAreReadWithTheFetch) {
    buildOutline();
    auto context = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    fetchAll(*context, QStringLiteral("FixedTask"))
        .first()
        ->setValue(QStringLiteral("name"), QStringLiteral("F1*"));
    context->insertObject(QStringLiteral("TimedEntry"))
        ->setValue(QStringLiteral("note"), QStringLiteral("d"));
    FetchRequest request(QStringLiteral("Entry"));
    request.sortDescriptors = {SortDescriptor(QStringLiteral("note"))};
    request.relationshipKeyPathsForPrefetching = {QStringLiteral("task.parent.project"),
                                                  QStringLiteral("task.project.group")};
    const QList<ManagedObject*> entries = context->fetch(request);

    SqliteConnection connection;
    ASSERT_TRUE(connection.open(fixture.storePath(), false));
    ASSERT_TRUE(connection.execute(QStringLiteral("DELETE FROM adata")));
    auto name = [](const ManagedObject* object) {
        return object ? object->value(QStringLiteral("name")).toString() : QStringLiteral("-");
    };
    auto step = [](const ManagedObject* object, const char* key) {
        return object ? object->toOne(QString::fromLatin1(key)) : nullptr;
    };
    QStringList paths;
    for (const ManagedObject* entry : entries) {
        const ManagedObject* task = step(entry, "task");
        paths.append(QStringList{entry->value(QStringLiteral("note")).toString(), name(task),
                                 name(step(task, "parent")), name(step(step(task, "parent"), "project")),
                                 name(step(step(task, "project"), "group"))}
                         .join(QLatin1Char(' ')));
    }
    EXPECT_EQ(paths, (QStringList{"a T1a T1 Alpha -", "b F1* - - G", "c F1* - - G", "d - - - -"}));
}

TEST_F(ObjectContextTest, PrefetchedToManyRelationshipsHoldWhatEachOwnerWouldReadAlone) {
    buildOutline();
    auto context = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    QList<ManagedObject*> tasks = fetchAll(*context, QStringLiteral("Task"));
    ASSERT_EQ(names(tasks), (QStringList{"F1", "T1", "T1a"}));
    ManagedObject* fixed = tasks[0];
    ManagedObject* timed = tasks[1];
    // Unsaved: the stored sub-task moves to F1, F1 gains a new one, and a new task has none.
    tasks[2]->setToOne(QStringLiteral("parent"), fixed);
    insert(*context, QStringLiteral("FixedTask"), QStringLiteral("F1b"))
        ->setToOne(QStringLiteral("parent"), fixed);
    tasks.append(insert(*context, QStringLiteral("TimedTask"), QStringLiteral("N")));
    context->prefetchToMany(tasks, QStringLiteral("subtasks"));
    context->prefetchToMany(tasks, QStringLiteral("entries"));

    // What was read stays: the store has nothing left to read.
    SqliteConnection connection;
    ASSERT_TRUE(connection.open(fixture.storePath(), false));
    ASSERT_TRUE(connection.execute(QStringLiteral("DELETE FROM adata")));
    ASSERT_TRUE(connection.execute(QStringLiteral("DELETE FROM record")));
    auto sortedNames = [](const QList<ManagedObject*>& objects, const char* key) {
        QStringList list;
        for (const ManagedObject* object : objects)
            list.append(object->value(QString::fromLatin1(key)).toString());
        list.sort();
        return list;
    };
    EXPECT_EQ(sortedNames(fixed->toMany(QStringLiteral("subtasks")), "name"), (QStringList{"F1b", "T1a"}));
    EXPECT_TRUE(timed->toMany(QStringLiteral("subtasks")).isEmpty());
    EXPECT_TRUE(tasks.last()->toMany(QStringLiteral("subtasks")).isEmpty());
    EXPECT_EQ(sortedNames(fixed->toMany(QStringLiteral("entries")), "note"), (QStringList{"b", "c"}));
    EXPECT_EQ(sortedNames(tasks[2]->toMany(QStringLiteral("entries")), "note"), (QStringList{"a"}));
}

// With no stored row holding the relationship, the prefetch answers from one look at its
// column: every owner reads an empty set, an unsaved member still counts, and a stored member
// made later by another context is found by the next prefetch.
TEST_F(ObjectContextTest, APrefetchOfARelationshipNoStoredRowHoldsReadsEmptySetsAndUnsavedMembers) {
    buildOutline();
    fetchAll(*fixture.view, QStringLiteral("TimedTask"))[1]->setToOne(QStringLiteral("parent"), nullptr);
    ASSERT_TRUE(fixture.view->save());
    auto context = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    QList<ManagedObject*> tasks = fetchAll(*context, QStringLiteral("Task"));
    ASSERT_EQ(names(tasks), (QStringList{"F1", "T1", "T1a"}));
    insert(*context, QStringLiteral("FixedTask"), QStringLiteral("F1b"))
        ->setToOne(QStringLiteral("parent"), tasks[0]);
    context->prefetchToMany(tasks, QStringLiteral("subtasks"));
    EXPECT_EQ(names(tasks[0]->toMany(QStringLiteral("subtasks"))), QStringList{"F1b"});
    EXPECT_TRUE(tasks[1]->toMany(QStringLiteral("subtasks")).isEmpty());
    EXPECT_TRUE(tasks[2]->toMany(QStringLiteral("subtasks")).isEmpty());

    auto other = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    const QList<ManagedObject*> stored = fetchAll(*other, QStringLiteral("Task"));
    stored[2]->setToOne(QStringLiteral("parent"), stored[1]);
    ASSERT_TRUE(other->save());
    auto later = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    const QList<ManagedObject*> again = fetchAll(*later, QStringLiteral("Task"));
    later->prefetchToMany(again, QStringLiteral("subtasks"));
    EXPECT_EQ(names(again[1]->toMany(QStringLiteral("subtasks"))), QStringList{"T1a"});
    EXPECT_TRUE(again[0]->toMany(QStringLiteral("subtasks")).isEmpty());
}

// Rows that repeat a text share it in memory: each still reads as its own row, NULL apart
// from "", and a change to one object's text leaves the others as they were.
TEST_F(ObjectContextTest, TextsRepeatedByConsecutiveRowsStayTheirOwn) {
    const QVariant notes[] = {QStringLiteral("same"),
                              QStringLiteral("same"),
                              QStringLiteral(""),
                              QStringLiteral(""),
                              QVariant(),
                              QStringLiteral(""),
                              QStringLiteral("é"),
                              QStringLiteral("é"),
                              QStringLiteral("e"),
                              QStringLiteral("samE"),
                              QStringLiteral("same")};
    const QDateTime first(QDate(2024, 3, 1), QTime(9, 0), QTimeZone::utc());
    int minute = 0;
    for (const QVariant& note : notes) {
        ManagedObject* entry = fixture.view->insertObject(QStringLiteral("TimedEntry"));
        entry->setValue(QStringLiteral("note"), note);
        entry->setValue(QStringLiteral("start"), first.addSecs(60 * minute++));
    }
    ASSERT_TRUE(fixture.view->save());

    auto read = [](const QList<ManagedObject*>& entries) {
        QStringList texts;
        for (const ManagedObject* entry : entries) {
            const QVariant note = entry->value(QStringLiteral("note"));
            texts.append(note.isValid() ? QLatin1Char('"') + note.toString() + QLatin1Char('"')
                                        : QStringLiteral("nil"));
        }
        return texts;
    };
    const QStringList stored{"\"same\"", "\"same\"", "\"\"",  "\"\"",     "nil",     "\"\"",
                             "\"é\"",    "\"é\"",    "\"e\"", "\"samE\"", "\"same\""};
    auto context = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    FetchRequest request(QStringLiteral("Entry"));
    request.sortDescriptors = {SortDescriptor(QStringLiteral("start"))};
    const QList<ManagedObject*> entries = context->fetch(request);
    EXPECT_EQ(read(entries), stored);

    entries[0]->setValue(QStringLiteral("note"), QStringLiteral("changed"));
    entries[2]->setValue(QStringLiteral("note"), QVariant());
    QStringList changed = stored;
    changed[0] = QStringLiteral("\"changed\"");
    changed[2] = QStringLiteral("nil");
    EXPECT_EQ(read(entries), changed);
    EXPECT_EQ(read(fixture.newContext(ObjectContext::ConcurrencyType::mainQueue)->fetch(request)), stored);
}

// Objects given in order stay as they are, ties too; any object out of place, in any key,
// moves, NULL before every value ascending and after every value descending.
TEST_F(ObjectContextTest, SortingPlacesNullsAndKeepsTiesForEveryKindOfKey) {
    ObjectContext& c = *fixture.view;
    const QDateTime day(QDate(2024, 2, 29), QTime(12, 0), QTimeZone::utc());
    struct Values {
        const char* name;
        QVariant count;
        QVariant due;
        QVariant amount;
    };
    const Values values[] = {{"a", 1, day.addDays(1), 2.5},
                             {"b", QVariant(), day, -1.0},
                             {"c", 2, day, 2.5},
                             {"d", 1, day, QVariant()},
                             {"e", 2, QVariant(), 10.0}};
    QHash<QChar, ManagedObject*> objects;
    for (const Values& v : values) {
        ManagedObject* group = insert(c, QStringLiteral("Group"), QString::fromLatin1(v.name));
        group->setValue(QStringLiteral("count"), v.count);
        group->setValue(QStringLiteral("due"), v.due);
        group->setValue(QStringLiteral("amount"), v.amount);
        objects.insert(QLatin1Char(v.name[0]), group);
    }
    const SortDescriptor count(QStringLiteral("count"));
    const SortDescriptor countDown(QStringLiteral("count"), false);
    const SortDescriptor due(QStringLiteral("due"));
    const SortDescriptor dueDown(QStringLiteral("due"), false);
    const SortDescriptor amountDown(QStringLiteral("amount"), false);
    const SortDescriptor byName = SortDescriptor::localizedCaseInsensitive(QStringLiteral("name"));
    struct Case {
        QList<SortDescriptor> descriptors;
        const char* given;
        const char* sorted;
    };
    const Case cases[] = {
        {{count}, "badce", "badce"},      {{count}, "abdce", "badce"},
        {{countDown}, "bcead", "ceadb"},  {{countDown}, "ceadb", "ceadb"},
        {{count, due}, "badec", "bdaec"}, {{count, dueDown}, "badce", "badce"},
        {{amountDown}, "dacbe", "eacbd"}, {{count, byName}, "bdaec", "badce"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.given);
        QList<ManagedObject*> list;
        for (const char* name = test.given; *name; ++name)
            list.append(objects.value(QLatin1Char(*name)));
        SortDescriptor::sort(list, test.descriptors);
        EXPECT_EQ(names(list).join(QString()), QString::fromLatin1(test.sorted));
    }
}

// Stored rows come in the descriptors' order whatever order they are read in, ties in the
// order of their keys; an object the context held before the fetch comes first among its ties.
TEST_F(ObjectContextTest, FetchedRowsAreInTheDescriptorsOrderWithTiesByKey) {
    const QDateTime first(QDate(2024, 3, 30), QTime(23, 0), QTimeZone::utc());
    const QVariant starts[] = {first.addDays(1), QVariant(), first, first, first.addDays(1)};
    QList<ObjectID> ids;
    for (int i = 0; i < 5; ++i) {
        ManagedObject* entry = fixture.view->insertObject(QStringLiteral("TimedEntry"));
        entry->setValue(QStringLiteral("note"), QStringLiteral("e%1").arg(i + 1));
        entry->setValue(QStringLiteral("start"), starts[i]);
        ids.append(entry->objectID());
    }
    ASSERT_TRUE(fixture.view->save());

    const auto fetched = [](ObjectContext& context, bool ascending, std::optional<Predicate> predicate) {
        FetchRequest request(QStringLiteral("Entry"));
        request.predicate = predicate;
        request.sortDescriptors = {SortDescriptor(QStringLiteral("start"), ascending)};
        QStringList notes;
        for (const ManagedObject* entry : context.fetch(request))
            notes.append(entry->value(QStringLiteral("note")).toString());
        return notes.join(QLatin1Char(' '));
    };
    const Predicate fromFirst =
        Predicate::compare(QStringLiteral("start"), Predicate::Operator::greaterOrEqual, first);
    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(fetched(*reader, true, std::nullopt), QStringLiteral("e2 e3 e4 e1 e5"));
    EXPECT_EQ(fetched(*reader, false, std::nullopt), QStringLiteral("e1 e5 e3 e4 e2"));
    EXPECT_EQ(fetched(*fixture.newContext(ObjectContext::ConcurrencyType::mainQueue), false, fromFirst),
              QStringLiteral("e1 e5 e3 e4"));

    auto holder = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    ASSERT_TRUE(holder->existingObject(ids[4]));
    EXPECT_EQ(fetched(*holder, true, fromFirst), QStringLiteral("e3 e4 e5 e1"));
}

namespace {

// Puts a missing count back when read, as the program's settings repair themselves.
class Counter : public ManagedObject {
    VELT_ENTITY(Counter)
public:
    void awakeFromFetch() override {
        if (!value(QStringLiteral("count")).isValid())
            setValue(QStringLiteral("count"), 0);
    }
};

} // namespace

// The rows come in the order of their stored counts; the count repaired on reading puts
// its object elsewhere.
TEST(ObjectContextOrderTest, ObjectsRepairedAsTheyAreReadAreInTheOrderOfTheirRepairedValues) {
    auto model = std::make_shared<ObjectModel>(QStringLiteral("Counters_1"), 1);
    model->addEntity<Counter>()
        .attribute(QStringLiteral("name"), AttributeType::string)
        .attribute(QStringLiteral("count"), AttributeType::integer);
    Fixture fixture(model);
    ASSERT_TRUE(fixture.store);
    for (const auto& [name, count] : {std::pair{"missing", QVariant()}, {"below", -1}, {"above", 1}})
        insert(*fixture.view, QStringLiteral("Counter"), QString::fromLatin1(name))
            ->setValue(QStringLiteral("count"), count);
    ASSERT_TRUE(fixture.view->save());

    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    FetchRequest request(QStringLiteral("Counter"));
    request.sortDescriptors = {SortDescriptor(QStringLiteral("count"))};
    EXPECT_EQ(names(reader->fetch(request)), (QStringList{"below", "missing", "above"}));
}

TEST_F(ObjectContextTest, LocalisedCaseInsensitiveOrderPlacesNonAsciiNamesByTheLanguage) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ObjectContext& c = *fixture.view;
    for (const QString& name : {QStringLiteral("zebra"), QStringLiteral("Äpfel"), QStringLiteral("apfel"),
                                QStringLiteral("Öl"), QStringLiteral("Ozean"), QStringLiteral("Birne")})
        insert(c, QStringLiteral("Group"), name);
    ASSERT_TRUE(c.save());
    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    FetchRequest request(QStringLiteral("Group"));
    request.sortDescriptors = {SortDescriptor::localizedCaseInsensitive(QStringLiteral("name"))};
    const QStringList sorted = names(reader->fetch(request));
    QLocale::setDefault(previous);
    EXPECT_EQ(sorted, (QStringList{"apfel", "Äpfel", "Birne", "Öl", "Ozean", "zebra"}));

    // The plain order is by code point: capitals, then small letters, then umlauts.
    request.sortDescriptors = {SortDescriptor(QStringLiteral("name"))};
    EXPECT_EQ(names(reader->fetch(request)),
              (QStringList{"Birne", "Ozean", "apfel", "zebra", "Äpfel", "Öl"}));
}

TEST_F(ObjectContextTest, BackgroundSaveMergesIntoTheViewContextWhereUnsavedValuesWin) {
    buildOutline();
    ObjectContext& view = *fixture.view;
    ManagedObject* project = fetchAll(view, QStringLiteral("Project")).first();
    EXPECT_EQ(project->toMany(QStringLiteral("tasks")).size(), 2);
    project->setValue(QStringLiteral("count"), 7);
    QStringList observed;
    project->addObserver(QStringLiteral("name"),
                         [&](ManagedObject*, const QString&, const QVariant&, const QVariant& value) {
                             observed.append(value.toString());
                         });

    auto background = fixture.newContext(ObjectContext::ConcurrencyType::privateQueue);
    // The save queues the merge here before it returns: waiting for the merge alone could
    // read `saved` before the background thread has set it.
    bool saved = false;
    background->performAndWait([&] {
        FetchRequest request(QStringLiteral("Project"));
        ManagedObject* other = background->fetch(request).first();
        other->setValue(QStringLiteral("name"), QStringLiteral("Renamed"));
        other->setValue(QStringLiteral("count"), 99);
        ManagedObject* task = background->insertObject(QStringLiteral("TimedTask"));
        task->setValue(QStringLiteral("name"), QStringLiteral("T2"));
        task->setToOne(QStringLiteral("project"), other);
        saved = background->save();
    });
    ASSERT_TRUE(saved);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !observed.isEmpty(); }));
    EXPECT_EQ(project->value(QStringLiteral("name")).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(observed, (QStringList{"Renamed"}));
    EXPECT_EQ(project->value(QStringLiteral("count")), QVariant(qint64(7)));
    EXPECT_EQ(names(project->toMany(QStringLiteral("tasks"))), (QStringList{"T1", "F1", "T2"}));
    EXPECT_TRUE(project->isUpdated());
    ASSERT_TRUE(view.save());

    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    ManagedObject* stored = fetchAll(*reader, QStringLiteral("Project")).first();
    EXPECT_EQ(stored->value(QStringLiteral("name")).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(stored->value(QStringLiteral("count")), QVariant(qint64(7)));
}

TEST_F(ObjectContextTest, MergedDeletionLeavesTheLoadedSets) {
    buildOutline();
    ObjectContext& view = *fixture.view;
    ManagedObject* project = fetchAll(view, QStringLiteral("Project")).first();
    ASSERT_EQ(project->toMany(QStringLiteral("tasks")).size(), 2);
    auto background = fixture.newContext(ObjectContext::ConcurrencyType::privateQueue);
    background->performAndWait([&] {
        background->deleteObject(background->fetch(FetchRequest(QStringLiteral("FixedTask"))).first());
        ASSERT_TRUE(background->save());
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return project->toMany(QStringLiteral("tasks")).size() == 1; }));
    EXPECT_EQ(names(fetchAll(view, QStringLiteral("Task"))), (QStringList{"T1", "T1a"}));
    EXPECT_EQ(view.count(FetchRequest(QStringLiteral("Entry"))), 1);
}

// A background context released from inside one of its own blocks while another context's
// save has already queued a merge behind that block: the merge finds the context gone and
// does nothing, rather than merging into freed memory.
TEST_F(ObjectContextTest, AMergeQueuedForAContextReleasedOnItsOwnThreadDoesNothing) {
    buildOutline();
    for (int round = 0; round < 5; ++round) {
        ObjectContext* background =
            fixture.newContext(ObjectContext::ConcurrencyType::privateQueue).release();
        background->performAndWait(
            [&] { ASSERT_EQ(fetchAll(*background, QStringLiteral("Project")).size(), 1); });
        QPointer<QThread> thread(background->thread());
        // The thread waits until the release and the merge are both queued behind each other.
        std::promise<void> bothQueued;
        std::shared_future<void> queued = bothQueued.get_future().share();
        background->perform([queued] { queued.wait(); });
        background->perform([background] { delete background; });
        fetchAll(*fixture.view, QStringLiteral("Project")).first()->setValue(QStringLiteral("count"), round);
        ASSERT_TRUE(fixture.view->save());
        bothQueued.set_value();
        // The thread ends once its queued blocks are through, and its object goes after that.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return thread.isNull(); }));
    }
}

// Made on a pool worker, which runs no event loop, and released from one of its own blocks,
// as a background task's context is: its thread's object still goes once the thread ends,
// not when the worker retires.
TEST_F(ObjectContextTest, AContextMadeOnAWorkerAndReleasedOnItsOwnThreadTakesItsThreadAlong) {
    buildOutline();
    QThreadPool workers;
    ObjectContext* background = nullptr;
    workers.start(
        [&] { background = fixture.newContext(ObjectContext::ConcurrencyType::privateQueue).release(); });
    ASSERT_TRUE(workers.waitForDone(5000));
    ASSERT_TRUE(background);
    background->performAndWait(
        [&] { ASSERT_EQ(fetchAll(*background, QStringLiteral("Project")).size(), 1); });
    QPointer<QThread> thread(background->thread());
    background->perform([background] { delete background; });
    EXPECT_TRUE(TestSupport::waitUntil([&] { return thread.isNull(); }));
}

// Unsaved objects of the view context that name an object another context deleted: that
// context could not apply the delete rules to them, so the merge does, whether it runs by
// itself or is called with the save's notification. Nothing then saves a link to a row that
// is gone, nor an object that its owner's deletion takes along.
class UnsavedObjectsOfAMergedDeletionTest : public ObjectContextTest,
                                            public ::testing::WithParamInterface<std::tuple<int, bool>> {
public:
    struct Case {
        const char* sentence;
        // Makes the unsaved change in the view context; answers the unsaved object.
        std::function<ManagedObject*(ObjectContext& view)> change;
        const char* deletedEntity;
        const char* deletedName;
        // The key of the unsaved object that names the deleted one.
        const char* link;
        // The unsaved object goes with the deleted one; else it stays without the link.
        bool goes;
        QStringList storedNodes;
        QStringList storedEntries;
    };

    static ManagedObject* named(ObjectContext& context, const char* entity, const char* name) {
        const auto found = fetchAll(
            context, QLatin1String(entity),
            Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal, QLatin1String(name)));
        return found.isEmpty() ? nullptr : found.first();
    }
    static ManagedObject* newEntry(ObjectContext& context, ManagedObject* task, const char* note) {
        ManagedObject* entry = context.insertObject(QStringLiteral("TimedEntry"));
        entry->setValue(QStringLiteral("note"), QLatin1String(note));
        entry->setToOne(QStringLiteral("task"), task);
        return entry;
    }

    static const std::vector<Case>& cases() {
        static const std::vector<Case> all{
            {"a timer just started on a task deleted elsewhere goes with the task",
             [](ObjectContext& view) { return newEntry(view, named(view, "FixedTask", "F1"), "new"); },
             "FixedTask",
             "F1",
             "task",
             true,
             {"Alpha", "G", "T1", "T1a"},
             {"a"}},
            {"an unsaved sub-task goes with its deleted parent, and its own unsaved entry with it",
             [](ObjectContext& view) {
                 ManagedObject* sub = insert(view, QStringLiteral("TimedTask"), QStringLiteral("T1b"));
                 sub->setToOne(QStringLiteral("parent"), named(view, "TimedTask", "T1"));
                 newEntry(view, sub, "new");
                 return sub;
             },
             "TimedTask",
             "T1",
             "parent",
             true,
             {"Alpha", "F1", "G"},
             {"b", "c"}},
            {"a stored entry moved here to a task deleted elsewhere goes at the next save",
             [](ObjectContext& view) {
                 ManagedObject* entry =
                     fetchAll(view, QStringLiteral("Entry"),
                              Predicate::compare(QStringLiteral("note"), Predicate::Operator::equal,
                                                 QStringLiteral("a")))
                         .first();
                 entry->setToOne(QStringLiteral("task"), named(view, "FixedTask", "F1"));
                 return entry;
             },
             "FixedTask",
             "F1",
             "task",
             true,
             {"Alpha", "G", "T1", "T1a"},
             {}},
            {"an unsaved project of a group deleted elsewhere stays without the group",
             [](ObjectContext& view) {
                 ManagedObject* project = insert(view, QStringLiteral("Project"), QStringLiteral("Beta"));
                 project->setToOne(QStringLiteral("group"), named(view, "Group", "G"));
                 return project;
             },
             "Group",
             "G",
             "group",
             false,
             {"Alpha", "Beta", "F1", "T1", "T1a"},
             {"a", "b", "c"}},
        };
        return all;
    }
};

TEST_P(UnsavedObjectsOfAMergedDeletionTest, FollowTheDeleteRuleOfTheRelationship) {
    const auto [index, mergesByItself] = GetParam();
    const Case& c = cases()[size_t(index)];
    SCOPED_TRACE(c.sentence);
    buildOutline();
    ObjectContext& view = *fixture.view;
    view.setAutomaticallyMergesChanges(mergesByItself);
    ManagedObject* unsaved = c.change(view);
    ManagedObject* deletedHere = named(view, c.deletedEntity, c.deletedName);
    ASSERT_TRUE(unsaved && deletedHere);

    auto background = fixture.newContext(ObjectContext::ConcurrencyType::privateQueue);
    std::optional<SaveNotification> notification;
    background->addDidSaveObserver([&](const SaveNotification& saved) { notification = saved; });
    background->performAndWait([&] {
        background->deleteObject(named(*background, c.deletedEntity, c.deletedName));
        ASSERT_TRUE(background->save());
    });
    if (mergesByItself) {
        ASSERT_TRUE(TestSupport::waitUntil([&] { return deletedHere->isDeleted(); }));
    } else {
        ASSERT_TRUE(notification);
        view.mergeChanges(*notification);
        ASSERT_TRUE(deletedHere->isDeleted());
    }
    EXPECT_EQ(unsaved->isDeleted(), c.goes);
    if (!c.goes) {
        EXPECT_EQ(unsaved->toOne(QLatin1String(c.link)), nullptr);
    }
    StoreError error;
    ASSERT_TRUE(view.save(&error)) << qPrintable(error.description());

    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(names(fetchAll(*reader, QStringLiteral("Node"))), c.storedNodes);
    FetchRequest entries(QStringLiteral("Entry"));
    entries.sortDescriptors = {SortDescriptor(QStringLiteral("note"))};
    QStringList notes;
    for (ManagedObject* entry : reader->fetch(entries)) {
        notes.append(entry->value(QStringLiteral("note")).toString());
        EXPECT_NE(entry->toOne(QStringLiteral("task")), nullptr) << "entry " << notes.last().toStdString();
    }
    EXPECT_EQ(notes, c.storedEntries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsavedObjectsOfAMergedDeletionTest,
    ::testing::Combine(::testing::Range(0, int(UnsavedObjectsOfAMergedDeletionTest::cases().size())),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
        return "Case" + std::to_string(std::get<0>(info.param)) +
               (std::get<1>(info.param) ? "MergedByItself" : "MergedByCall");
    });

TEST_F(ObjectContextTest, AMergedDeletionTakesTheLocalChangesOfItsObjectAlong) {
    ObjectContext& view = *fixture.view;
    ManagedObject* group = insert(view, QStringLiteral("Group"), QStringLiteral("G"));
    ASSERT_TRUE(view.save());
    group->setValue(QStringLiteral("count"), 3);
    ASSERT_TRUE(view.hasChanges());

    auto background = fixture.newContext(ObjectContext::ConcurrencyType::privateQueue);
    background->performAndWait([&] {
        background->deleteObject(background->existingObject(group->objectID()));
        ASSERT_TRUE(background->save());
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return group->isDeleted(); }));
    // Nothing is left to save, so a save announces nothing.
    EXPECT_FALSE(view.hasChanges());
    int saves = 0;
    view.addWillSaveObserver([&](ObjectContext*) { ++saves; });
    EXPECT_TRUE(view.save());
    EXPECT_EQ(saves, 0);
}

TEST_F(ObjectContextTest, SaveNotificationsCarryTheChangesOnTheSavingThread) {
    ObjectContext& c = *fixture.view;
    ManagedObject* group = insert(c, QStringLiteral("Group"), QStringLiteral("G"));
    ASSERT_TRUE(c.save());
    int willSave = 0;
    QStringList changed;
    c.addWillSaveObserver([&](ObjectContext* context) {
        ++willSave;
        EXPECT_TRUE(context->hasChanges());
    });
    const int token = c.addDidSaveObserver([&](const SaveNotification& notification) {
        ASSERT_EQ(notification.updatedObjects.size(), 1);
        changed = notification.updated.front().changedKeys;
        EXPECT_EQ(notification.insertedObjects.size(), 1);
    });
    group->setValue(QStringLiteral("count"), 3);
    insert(c, QStringLiteral("Group"), QStringLiteral("H"));
    ASSERT_TRUE(c.save());
    EXPECT_EQ(willSave, 1);
    EXPECT_EQ(changed, (QStringList{"count"}));
    EXPECT_FALSE(c.hasChanges());
    c.removeSaveObserver(token);
}

TEST_F(ObjectContextTest, CacheWritesRegisterNoUndoAndACacheOnlySaveChangesNoObject) {
    ObjectContext& c = *fixture.view;
    c.setUndoManager(std::make_unique<UndoManager>());
    UndoManager* undo = c.undoManager();
    ManagedObject* group = insert(c, QStringLiteral("Group"), QStringLiteral("G"));
    ASSERT_TRUE(c.save());
    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    ManagedObject* other = fetchAll(*reader, QStringLiteral("Group")).first();
    ASSERT_FALSE(other->value(QStringLiteral("cache")).isValid());

    undo->beginUndoGrouping();
    group->setValue(QStringLiteral("cache"), QByteArray("{}"));
    undo->endUndoGrouping();
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(c.hasChanges());

    size_t changedObjects = 99;
    qsizetype updatedObjects = 99;
    std::vector<bool> cacheOnlyRows;
    const int token = c.addDidSaveObserver([&](const SaveNotification& notification) {
        changedObjects = notification.changedObjectCount();
        updatedObjects = notification.updatedObjects.size();
        cacheOnlyRows.clear();
        for (const SaveNotification::Row& row : notification.updated)
            cacheOnlyRows.push_back(row.cacheOnly);
    });
    ASSERT_TRUE(c.save());
    EXPECT_EQ(changedObjects, 0u);
    EXPECT_EQ(updatedObjects, 0);
    EXPECT_EQ(cacheOnlyRows, std::vector<bool>{true});
    // The row still reaches the other contexts.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return other->value(QStringLiteral("cache")).toByteArray() == QByteArray("{}"); }));

    // A save that also wrote an ordinary value counts the object, cache and all.
    group->setValue(QStringLiteral("cache"), QByteArray("[]"));
    group->setValue(QStringLiteral("count"), 2);
    ASSERT_TRUE(c.save());
    EXPECT_EQ(changedObjects, 1u);
    EXPECT_EQ(cacheOnlyRows, std::vector<bool>{false});
    c.removeSaveObserver(token);
    auto last = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(fetchAll(*last, QStringLiteral("Group")).first()->value(QStringLiteral("cache")),
              QVariant(QByteArray("[]")));
}

namespace {

// A group that may not be saved without a name.
class NamedGroup : public Group {
public:
    QList<ValidationFailure> validateForSave() override {
        if (value(QStringLiteral("name")).isValid())
            return {};
        return {ValidationFailure{this, QStringLiteral("name"), QVariant(), QStringLiteral("name missing")}};
    }
};

} // namespace

TEST(ObjectContextValidationTest, FailedValidationWritesNothingAndKeepsTheChanges) {
    auto model = makeModel();
    model->addEntity(QStringLiteral("NamedGroup"), QStringLiteral("Group"), [] { return new NamedGroup; });
    Fixture strict(model);
    ASSERT_TRUE(strict.store);
    ObjectContext& c = *strict.view;
    insert(c, QStringLiteral("Group"), QStringLiteral("fine"));
    ManagedObject* first = c.insertObject(QStringLiteral("NamedGroup"));

    StoreError error;
    EXPECT_FALSE(c.save(&error));
    EXPECT_EQ(error.code, StoreError::Code::validationFailed);
    ASSERT_EQ(error.failures.size(), 1);
    EXPECT_EQ(error.failures.first().object, first);
    EXPECT_EQ(error.failures.first().key, QStringLiteral("name"));
    EXPECT_TRUE(c.hasChanges());

    c.insertObject(QStringLiteral("NamedGroup"));
    EXPECT_FALSE(c.save(&error));
    EXPECT_EQ(error.code, StoreError::Code::multipleValidationErrors);
    EXPECT_EQ(error.failures.size(), 2);

    auto reader = strict.newContext(ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(reader->count(FetchRequest(QStringLiteral("Group"))), 0);
    for (ManagedObject* object : c.insertedObjects())
        object->setValue(QStringLiteral("name"), QStringLiteral("named"));
    EXPECT_TRUE(c.save(&error));
    EXPECT_EQ(reader->count(FetchRequest(QStringLiteral("Group"))), 3);
}

TEST_F(ObjectContextTest, DatesKeepTheirInstantAndObjectsTheirIdentityText) {
    ObjectContext& c = *fixture.view;
    ManagedObject* group = insert(c, QStringLiteral("Group"), QStringLiteral("G"));
    const QDateTime due(QDate(2024, 2, 29), QTime(23, 30, 15, 250), QTimeZone("Europe/Berlin"));
    group->setValue(QStringLiteral("due"), due);
    ASSERT_TRUE(c.save());
    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    ManagedObject* stored = reader->existingObject(group->objectID());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->value(QStringLiteral("due")).toDateTime(), due);
    EXPECT_EQ(stored->uriRepresentation(), QStringLiteral("x-velt://") + fixture.store->uuid() +
                                               QStringLiteral("/Group/p") +
                                               QString::number(group->objectID().pk));
    EXPECT_EQ(reader->existingObject(ObjectID{group->objectID().table, 999}), nullptr);
}

// Deleting everything reads no stored row into an object: the rows are gone from every read
// of the deleting context at once, and its save deletes them and names each with its values.
TEST_F(ObjectContextTest, DeletingAllObjectsHidesTheRowsAtOnceAndTheSaveNamesEveryRowItDeletes) {
    buildOutline();
    auto other = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    ManagedObject* seen = fetchAll(*other, QStringLiteral("Project")).value(0);
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->toMany(QStringLiteral("tasks")).size(), 2);
    const ObjectID alpha = seen->objectID();

    auto wiping = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    const QList<ManagedObject*> held = fetchAll(*wiping, QStringLiteral("TimedTask"));
    ASSERT_EQ(names(held), (QStringList{"T1", "T1a"}));
    StoreError refusal;
    EXPECT_FALSE(wiping->deleteAllObjects({QStringLiteral("Entry")}, &refusal))
        << "tasks lead into the entries";
    EXPECT_TRUE(refusal.isError());
    EXPECT_EQ(wiping->count(FetchRequest(QStringLiteral("Entry"))), 3);

    ASSERT_TRUE(wiping->deleteAllObjects({QStringLiteral("Node"), QStringLiteral("Entry")}));
    EXPECT_TRUE(held.first()->isDeleted() && held.last()->isDeleted())
        << "registered objects are deleted as such";
    EXPECT_TRUE(wiping->hasChanges());
    EXPECT_TRUE(fetchAll(*wiping, QStringLiteral("Node")).isEmpty());
    EXPECT_EQ(wiping->count(FetchRequest(QStringLiteral("Entry"))), 0);
    EXPECT_EQ(wiping->existingObject(alpha), nullptr);
    insert(*wiping, QStringLiteral("Project"), QStringLiteral("New"));
    EXPECT_EQ(names(fetchAll(*wiping, QStringLiteral("Node"))), QStringList{"New"});
    EXPECT_EQ(fetchAll(*other, QStringLiteral("Node")).size(), 5) << "nothing is gone before the save";

    std::optional<SaveNotification> saved;
    wiping->addDidSaveObserver([&](const SaveNotification& notification) { saved = notification; });
    StoreError error;
    ASSERT_TRUE(wiping->save(&error)) << qPrintable(error.description());
    ASSERT_TRUE(saved);
    QStringList deleted;
    for (const SaveNotification::Row& row : saved->deleted)
        deleted.append(row.value(row.entity->indexOf(QStringLiteral("name")) >= 0 ? QStringLiteral("name")
                                                                                  : QStringLiteral("note"))
                           .toString());
    deleted.sort();
    EXPECT_EQ(deleted, (QStringList{"Alpha", "F1", "G", "T1", "T1a", "a", "b", "c"}));
    EXPECT_EQ(QSet<ManagedObject*>(saved->deletedObjects.cbegin(), saved->deletedObjects.cend()),
              QSet<ManagedObject*>(held.cbegin(), held.cend()));
    EXPECT_EQ(names(saved->insertedObjects), QStringList{"New"});

    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(names(fetchAll(*reader, QStringLiteral("Node"))), QStringList{"New"});
    EXPECT_EQ(reader->count(FetchRequest(QStringLiteral("Entry"))), 0);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return seen->isDeleted(); })) << "the others merge the deletes";
    EXPECT_EQ(names(fetchAll(*wiping, QStringLiteral("Node"))), QStringList{"New"});
}

TEST_F(ObjectContextTest, AFailedSaveOfAllObjectsDeletedKeepsEveryRow) {
    buildOutline();
    auto wiping = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    ASSERT_TRUE(wiping->deleteAllObjects({QStringLiteral("Node"), QStringLiteral("Entry")}));
    insert(*wiping, QStringLiteral("Project"), QStringLiteral("New"));
    ASSERT_TRUE(refuseNewRows(fixture.storePath(), QStringLiteral("adata")));
    EXPECT_FALSE(wiping->save());

    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(names(fetchAll(*reader, QStringLiteral("Node"))),
              (QStringList{"Alpha", "F1", "G", "T1", "T1a"}));
    EXPECT_EQ(reader->count(FetchRequest(QStringLiteral("Entry"))), 3);
    EXPECT_EQ(names(fetchAll(*wiping, QStringLiteral("Node"))), QStringList{"New"}) << "nor in memory";

    ASSERT_TRUE(acceptNewRows(fixture.storePath(), QStringLiteral("adata")));
    ASSERT_TRUE(wiping->save());
    EXPECT_EQ(names(fetchAll(*reader, QStringLiteral("Node"))), QStringList{"New"});
    EXPECT_EQ(reader->count(FetchRequest(QStringLiteral("Entry"))), 0);
}
