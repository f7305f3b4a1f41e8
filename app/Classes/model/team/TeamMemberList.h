#pragma once

#include "app/Classes/model/team/TeamMember.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>

// The team's members as last fetched, and when: what the stored objects read of the team.
// The members model fetches them from the team server.
class TeamMemberList {
public:
    // Active members first, then those not yet activated, then disabled ones; by name
    // (case-sensitive) within each.
    QList<TeamMember> members() const { return m_members; }
    void setMembers(const QList<TeamMember>& members) { m_members = members; }
    // When the last fetch started; an invalid time means never, so the next refresh fetches.
    QDateTime lastRefreshDate() const { return m_lastRefreshDate; }
    void setLastRefreshDate(const QDateTime& date) { m_lastRefreshDate = date; }

protected:
    QDateTime m_lastRefreshDate;
    QList<TeamMember> m_members;
};
