#pragma once

#include <functional>

class AnalyticsTracker;
class APIClient;
class DataModel;
class TeamMembersModel;
class TeamSession;
struct WorldFormatter;

// What the team's screen and dialogs work with: the team server's client, the session and
// the member list, the usage figures, and a way to start a full sync.
struct TeamFormServices {
    DataModel& model;
    APIClient& apiClient;
    TeamSession& teamSession;
    TeamMembersModel& membersModel;
    const WorldFormatter& formatter;
    AnalyticsTracker* analytics = nullptr;
    // Starts a full sync; the completion may be empty.
    std::function<void(std::function<void()> completion)> syncAll;
    // Signs out through the application's logout screen.
    std::function<void()> logout;
};
