#pragma once

#include "app/Classes/model/team/TeamMemberList.h"
#include "Plinth/EventProtocol.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <functional>
#include <memory>

class APIClient;
class TeamSession;

// The team's members for an administrator, fetched at most once a day unless forced.
// Callers that ask while a fetch runs wait for it; every delivery calls the waiting callers
// in the order they asked and then announces `updated`, always on the main thread.
class TeamMembersModel : public EventProtocol, public TeamMemberList {
public:
    enum class Event : quint64 {
        updated = 0,
    };

    using Completion = std::function<void(const QList<TeamMember>& members)>;

    // The members are fetched through `apiClient`; both live as long as the model.
    TeamMembersModel(APIClient* apiClient, TeamSession* teamSession);

    // Non-administrators get the held list without a request; so does an administrator
    // whose non-empty list is at most `maxCacheTime()` seconds old, unless `force` is set.
    void refresh(bool force, Completion completion = {});

    double maxCacheTime() const { return m_maxCacheTime; }
    bool isRefreshing() const { return m_isRefreshing; }

private:
    void didFetch(QList<TeamMember> members);
    void deliverMembers();

    double m_maxCacheTime = 86400;
    APIClient* m_apiClient;
    TeamSession* m_teamSession;
    QList<Completion> m_completionHandlers;
    bool m_isRefreshing = false;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
