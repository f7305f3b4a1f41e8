#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The outcome of a password login or a password reminder.
struct TeamAPILoginResponse {
    struct Team {
        QString id;
        QString name;
        bool operator==(const Team& other) const = default;
    };
    enum class Status {
        // The account belongs to several teams and none was chosen: `teams` lists them.
        multipleTeams,
        success,
        // Wrong e-mail or password, an unreadable reply, or any unexpected status.
        invalid,
        disabled,
        notActivated,
    };
    struct Result {
        Status status = Status::invalid;
        QList<Team> teams;
        bool operator==(const Result& other) const = default;
    };

    // The teams of a refusal: one per object of "teams" holding the texts "team_id" and
    // "team_name", in list order; none unless "teams" is a list of objects whose values
    // are all texts.
    static std::optional<QList<Team>> teams(const QJsonObject& reply);

    Result result;
};
