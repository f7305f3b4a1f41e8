#pragma once

#include "app/Classes/model/entities/DataFilter.h"
#include "platform/objectstore/Predicate.h"

#include <optional>

class GrandTotalSyncManager;
class TeamMemberList;
class TeamSession;
struct WorldFormatter;

// What the stored objects read of the application environment: the signed-in team session,
// the team's members, the shared formatters and the invoicing exchange. The data model sets
// the session; the environment sets the others once it has built them. Read on the threads
// of the object contexts, written at start-up.
namespace ModelEnvironment {

TeamSession* teamSession();
void setTeamSession(TeamSession* session);
TeamMemberList* membersModel();
void setMembersModel(TeamMemberList* model);
// Null until the environment has set its formatters.
const WorldFormatter* formatter();
void setFormatter(const WorldFormatter* formatter);
// The exchange with the invoicing application; null until the environment has made it.
GrandTotalSyncManager* grandTotalSyncManager();
void setGrandTotalSyncManager(GrandTotalSyncManager* manager);

// With `assigned` and a signed-in member: local objects, team objects assigned to the
// member and objects never synced; none otherwise.
std::optional<Predicate> assignedPredicate(const DataFilter& filter);
// "completedDate" absent for active objects, present for archived ones; none for all.
std::optional<Predicate> projectStatePredicate(ProjectState state);
// "key CONTAINS[cd] term" for each key path, joined by OR.
Predicate searchPredicate(const QStringList& keyPaths, const QString& term);
// Keeps the objects that match, in their order.
template <class T> QList<T*> filtered(const QList<T*>& objects, const QList<Predicate>& predicates) {
    if (predicates.isEmpty())
        return objects;
    const Predicate all = Predicate::allOf(predicates);
    QList<T*> result;
    for (T* object : objects) {
        if (all.evaluate(object))
            result.append(object);
    }
    return result;
}

} // namespace ModelEnvironment
