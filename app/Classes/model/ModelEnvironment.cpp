#include "app/Classes/model/ModelEnvironment.h"

#include "app/Classes/model/team/TeamSession.h"

#include <atomic>

namespace {

std::atomic<TeamSession*> g_teamSession{nullptr};
std::atomic<TeamMemberList*> g_membersModel{nullptr};
std::atomic<const WorldFormatter*> g_formatter{nullptr};
std::atomic<GrandTotalSyncManager*> g_grandTotalSyncManager{nullptr};

} // namespace

namespace ModelEnvironment {

TeamSession* teamSession() {
    return g_teamSession;
}

void setTeamSession(TeamSession* session) {
    g_teamSession = session;
}

TeamMemberList* membersModel() {
    return g_membersModel;
}

void setMembersModel(TeamMemberList* model) {
    g_membersModel = model;
}

const WorldFormatter* formatter() {
    return g_formatter;
}

void setFormatter(const WorldFormatter* formatter) {
    g_formatter = formatter;
}

GrandTotalSyncManager* grandTotalSyncManager() {
    return g_grandTotalSyncManager;
}

void setGrandTotalSyncManager(GrandTotalSyncManager* manager) {
    g_grandTotalSyncManager = manager;
}

std::optional<Predicate> assignedPredicate(const DataFilter& filter) {
    if (filter.adminViewMode != AdminViewMode::assigned)
        return std::nullopt;
    TeamSession* session = teamSession();
    if (!session || !session->member())
        return std::nullopt;
    using Op = Predicate::Operator;
    const Predicate assignedTeamObject =
        (Predicate::compare(QStringLiteral("source"), Op::equal, int(SourceType::team)) &&
         Predicate::compare(QStringLiteral("uniqueID"), Op::in, session->member()->assigned())) ||
        Predicate::compare(QStringLiteral("revision"), Op::equal, 0);
    return assignedTeamObject ||
           Predicate::compare(QStringLiteral("source"), Op::equal, int(SourceType::local));
}

std::optional<Predicate> projectStatePredicate(ProjectState state) {
    using Op = Predicate::Operator;
    switch (state) {
    case ProjectState::active:
        return Predicate::compare(QStringLiteral("completedDate"), Op::equal, QVariant());
    case ProjectState::archive:
        return Predicate::compare(QStringLiteral("completedDate"), Op::notEqual, QVariant());
    case ProjectState::all:
        break;
    }
    return std::nullopt;
}

Predicate searchPredicate(const QStringList& keyPaths, const QString& term) {
    QList<Predicate> any;
    for (const QString& keyPath : keyPaths) {
        any.append(Predicate::compare(keyPath, Predicate::Operator::contains, term,
                                      Predicate::caseInsensitive | Predicate::diacriticInsensitive));
    }
    return Predicate::anyOf(any);
}

} // namespace ModelEnvironment
