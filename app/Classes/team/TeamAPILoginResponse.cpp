#include "app/Classes/team/TeamAPILoginResponse.h"

#include <QtCore/QJsonArray>

std::optional<QList<TeamAPILoginResponse::Team>> TeamAPILoginResponse::teams(const QJsonObject& reply) {
    const QJsonValue list = reply.value(QStringLiteral("teams"));
    if (!list.isArray())
        return std::nullopt;
    QList<Team> teams;
    for (const QJsonValue& item : list.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        const QJsonObject object = item.toObject();
        for (const QJsonValue& value : object)
            if (!value.isString())
                return std::nullopt;
        const QJsonValue id = object.value(QStringLiteral("team_id"));
        const QJsonValue name = object.value(QStringLiteral("team_name"));
        if (id.isString() && name.isString())
            teams.append({id.toString(), name.toString()});
    }
    return teams;
}
