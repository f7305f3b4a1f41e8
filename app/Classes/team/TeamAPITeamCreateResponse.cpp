#include "app/Classes/team/TeamAPITeamCreateResponse.h"

TeamAPITeamCreateResponse TeamAPITeamCreateResponse::reply(int status,
                                                           const std::optional<QJsonObject>& reply) {
    TeamAPITeamCreateResponse response{status == 200, std::nullopt};
    const QString error = reply ? reply->value(QStringLiteral("error")).toString() : QString();
    if (error == QLatin1String("invalid_team_name"))
        response.error = ErrorType::teamName;
    else if (error == QLatin1String("invalid_name"))
        response.error = ErrorType::name;
    else if (error == QLatin1String("invalid_email"))
        response.error = ErrorType::email;
    return response;
}
