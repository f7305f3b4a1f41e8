#pragma once

#include <QtCore/QJsonObject>

#include <optional>

// The outcome of creating a team. The two fields are independent: a 200 reply may name
// an error too, and the form decides.
struct TeamAPITeamCreateResponse {
    enum class ErrorType {
        teamName, // "invalid_team_name"
        name,     // "invalid_name"
        email,    // "invalid_email"
    };

    static TeamAPITeamCreateResponse reply(int status, const std::optional<QJsonObject>& reply);

    bool success = false;
    // None without an "error" text or with one that names no case.
    std::optional<ErrorType> error;

    bool operator==(const TeamAPITeamCreateResponse& other) const = default;
};
