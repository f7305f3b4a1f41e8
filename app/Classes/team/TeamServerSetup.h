#pragma once

#include "app/Classes/team/TeamServerCheck.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class APIClient;
class LocalPreferences;

// Takes a team server's address as the user typed it: refuses one the password may not
// travel to, asks it whether it is a team server, and once it is, keeps it as this machine's
// setting and points the client at it. The sign-in form and the sync pane both set the
// server this way.
class TeamServerSetup {
public:
    TeamServerSetup(LocalPreferences& preferences, APIClient& client);
    ~TeamServerSetup();

    // What keeps `address`, as typed, from being asked at all (none, or one a password may not
    // travel to), localised; nothing when it may be asked.
    static std::optional<QString> refusal(const QString& address);
    // Calls back once, on the main thread: with nothing when the address is in use, else with
    // what is wrong, localised. An address refused outright is answered before the call returns.
    void use(const QString& address, std::function<void(const std::optional<QString>& problem)> done);

private:
    LocalPreferences& m_preferences;
    APIClient& m_client;
    TeamServerCheck m_check;
    // Held weakly by a check under way: an answer after the setup is gone does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
