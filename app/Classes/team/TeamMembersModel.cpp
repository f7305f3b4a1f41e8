#include "app/Classes/team/TeamMembersModel.h"

#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/APIClient.h"
#include "platform/dispatch/MainQueue.h"
#include "Plinth/Clock.h"

#include <algorithm>

namespace {

int stateOrder(TeamMember::ActiveState state) {
    switch (state) {
    case TeamMember::ActiveState::active:
        return 0;
    case TeamMember::ActiveState::notActived:
        return 1;
    case TeamMember::ActiveState::disabled:
        return 2;
    }
    return 3;
}

void sortMembers(QList<TeamMember>& members) {
    std::stable_sort(members.begin(), members.end(), [](const TeamMember& a, const TeamMember& b) {
        if (a.activated() != b.activated())
            return stateOrder(a.activated()) < stateOrder(b.activated());
        return a.name() < b.name();
    });
}

} // namespace

TeamMembersModel::TeamMembersModel(APIClient* apiClient, TeamSession* teamSession)
    : m_apiClient(apiClient), m_teamSession(teamSession) {}

void TeamMembersModel::refresh(bool force, Completion completion) {
    if (completion)
        m_completionHandlers << std::move(completion);
    const auto& member = m_teamSession->member();
    if (!member || member->role() != TeamMember::Role::admin) {
        deliverMembers();
        return;
    }
    if (m_isRefreshing)
        return;
    const QDateTime now = Clock::now();
    const bool fresh =
        m_lastRefreshDate.isValid() && now <= m_lastRefreshDate.addMSecs(qint64(m_maxCacheTime * 1000));
    if (!force && fresh && !m_members.isEmpty()) {
        deliverMembers();
        return;
    }
    m_lastRefreshDate = now;
    m_isRefreshing = true;
    std::weak_ptr<int> life = m_life;
    m_apiClient->fetchTeamMembers([this, life](const QList<TeamMember>& members) {
        if (life.lock())
            didFetch(members);
    });
}

void TeamMembersModel::didFetch(QList<TeamMember> members) {
    m_isRefreshing = false;
    sortMembers(members);
    m_members = std::move(members);
    deliverMembers();
}

void TeamMembersModel::deliverMembers() {
    if (!MainQueue::isMainThread()) {
        std::weak_ptr<int> life = m_life;
        MainQueue::async([this, life] {
            if (life.lock())
                deliverMembers();
        });
        return;
    }
    const QList<Completion> handlers = std::exchange(m_completionHandlers, {});
    for (const Completion& handler : handlers)
        handler(m_members);
    performAction(Event::updated);
}
