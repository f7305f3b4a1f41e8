#pragma once

#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectModel.h"
#include "platform/objectstore/ObjectStore.h"

#include <QtCore/QTemporaryDir>

#include <memory>

// A small model of the same shape as the program's: an abstract root "Node" with groups,
// projects and two kinds of task below it (one table), and entries of two kinds (timed ones
// and breaks) in a second table.
//   Group.projects  <->  Project.group     (nullify both ways)
//   Project.tasks   <->  Task.project      (cascade from the project)
//   Task.subtasks   <->  Task.parent       (cascade from the parent)
//   Task.entries    <->  Entry.task        (cascade from the task)
namespace TestModel {

class Node : public ManagedObject {
    VELT_ENTITY(Node)
};
class Group : public Node {
    VELT_ENTITY(Group)
};
class Project : public Node {
    VELT_ENTITY(Project)
};
class Task : public Node {
    VELT_ENTITY(Task)
};
class TimedTask : public Task {
    VELT_ENTITY(TimedTask)
};
class FixedTask : public Task {
    VELT_ENTITY(FixedTask)
};
class Entry : public ManagedObject {
    VELT_ENTITY(Entry)
};
class TimedEntry : public Entry {
    VELT_ENTITY(TimedEntry)
};
class BreakEntry : public Entry {
    VELT_ENTITY(BreakEntry)
};

// `version` 2 adds the attribute "colour" to Group; `upgrade` adds the step from 1 to 2,
// which fills it from "count".
std::shared_ptr<ObjectModel> makeModel(int version = 2, bool upgrade = true);

// A store in a temporary folder with a view context on the calling thread.
struct Fixture {
    explicit Fixture(std::shared_ptr<ObjectModel> model = makeModel());
    QString storePath() const;
    std::unique_ptr<ObjectContext> newContext(ObjectContext::ConcurrencyType type) const;

    QTemporaryDir folder;
    std::shared_ptr<ObjectStore> store;
    std::unique_ptr<ObjectContext> view;
};

ManagedObject* insert(ObjectContext& context, const QString& entity, const QString& name);

// Makes the store file refuse new rows of the table, as a failing writer would, so that
// the next save's transaction fails.
bool refuseNewRows(const QString& storePath, const QString& table);
// Takes the refusal back, as a writer that recovered.
bool acceptNewRows(const QString& storePath, const QString& table);

} // namespace TestModel
