#pragma once

#include "app/Classes/model/team/TeamMember.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

// Asks the team server for one member; the team's client answers. The data model asks it
// for the signed-in member after a migration.
class TeamMemberFetcher {
public:
    virtual ~TeamMemberFetcher() = default;

    // `id` is a member's identifier or "me".
    virtual void fetchTeamMember(const QString& id,
                                 std::function<void(const std::optional<TeamMember>& member)> completion) = 0;
};
