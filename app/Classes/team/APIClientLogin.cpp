#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/APIClientPrivate.h"
#include "Plinth/DeviceIdentifier.h"
#include "Plinth/Logger.h"

namespace {

using Status = TeamAPILoginResponse::Status;

std::optional<QString> text(const std::optional<QJsonObject>& reply, const char* key) {
    const QJsonValue value = reply ? reply->value(QLatin1String(key)) : QJsonValue();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

TeamAPILoginResponse::Result refusal(const std::optional<QJsonObject>& reply) {
    if (!reply)
        return {Status::invalid, {}};
    if (const auto teams = TeamAPILoginResponse::teams(*reply))
        return {Status::multipleTeams, *teams};
    const QString error = text(reply, "error").value_or(QString());
    if (error == QLatin1String("disabled"))
        return {Status::disabled, {}};
    if (error == QLatin1String("not_activated"))
        return {Status::notActivated, {}};
    return {Status::invalid, {}};
}

} // namespace

void APIClient::login(const QString& username, const QString& password, const std::optional<QString>& teamID,
                      LoginCompletion completion) {
    logout(true);
    QJsonObject params{
        {QStringLiteral("username"), username},
        {QStringLiteral("password"), password},
        {QStringLiteral("grant_type"), QStringLiteral("password")},
        {QStringLiteral("unique_id"), DeviceIdentifier::uniqueID()},
    };
    if (teamID)
        params.insert(QStringLiteral("team_id"), *teamID);
    std::weak_ptr<int> life = d->life;
    requestServer(
        QStringLiteral("v1/login"), HTTPMethod::POST, params, {},
        [this, life, completion](int status, const std::optional<QJsonObject>& reply) {
            if (!life.lock())
                return;
            if (status == 401) {
                completion(refusal(reply));
                return;
            }
            const auto accessToken = text(reply, "access_token");
            const auto refreshToken = text(reply, "refresh_token");
            const auto teamName = text(reply, "team_name");
            const auto userID = text(reply, "user_id");
            if (status != 200 || !accessToken || !refreshToken || !teamName || !userID) {
                completion({Status::invalid, {}});
                return;
            }
            d->oauth2Handler->updateCredentials(accessToken, refreshToken);
            fetchTeamMember(
                *userID, [this, life, completion, teamName](const std::optional<TeamMember>& member) {
                    if (!life.lock())
                        return;
                    if (!member) {
                        completion({Status::invalid, {}});
                        return;
                    }
                    completeLogin(*teamName, member, [completion] { completion({Status::success, {}}); });
                });
        });
}

QUrl APIClient::beginAuthorizationCodeLogin() {
    d->pendingSignIn.emplace();
    return d->pendingSignIn->authorizationURL(d->endpointURL, d->oauth2Handler->clientID());
}

bool APIClient::login(const QString& code, const QString& state) {
    if (!d->pendingSignIn || !d->pendingSignIn->matches(state)) {
        LOG_TO_FILE(QStringLiteral("login callback refused: no sign-in of this program has its state"));
        return false;
    }
    const AuthorizationCodeSignIn signIn = *std::exchange(d->pendingSignIn, std::nullopt);
    logout(true);
    const QJsonObject params{
        {QStringLiteral("code"), code},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("redirect_uri"), AuthorizationCodeSignIn::redirectURI()},
        {QStringLiteral("unique_id"), DeviceIdentifier::uniqueID()},
        {QStringLiteral("code_verifier"), signIn.codeVerifier()},
    };
    std::weak_ptr<int> life = d->life;
    requestServer(QStringLiteral("v1/access_token"), HTTPMethod::POST, params, {},
                  [this, life](int status, const std::optional<QJsonObject>& reply) {
                      const auto accessToken = text(reply, "access_token");
                      const auto refreshToken = text(reply, "refresh_token");
                      if (!life.lock() || status != 200 || !accessToken || !refreshToken)
                          return;
                      d->oauth2Handler->updateCredentials(accessToken, refreshToken);
                      fetchTeamMember(QStringLiteral("me"),
                                      [this, life](const std::optional<TeamMember>& member) {
                                          // The first sync reply brings the team's name.
                                          if (life.lock() && member)
                                              completeLogin(QString(), member, {});
                                      });
                  });
    return true;
}

void APIClient::completeLogin(const QString& teamName, const std::optional<TeamMember>& member,
                              std::function<void()> completion) {
    d->teamSession->setMember(member);
    d->teamSession->setTeamName(teamName);
    d->teamSession->save();
    std::weak_ptr<int> life = d->life;
    d->model->coreDataCoordinator().save([this, life, completion = std::move(completion)] {
        if (!life.lock())
            return;
        performAction(ClientStateChange::login);
        if (completion)
            completion();
    });
}

void APIClient::setLogoutHandler(std::function<void()> handler) {
    d->logoutHandler = std::move(handler);
}

void APIClient::logout(bool silent) {
    cancelAllRequests();
    d->oauth2Handler->updateCredentials(std::nullopt, std::nullopt);
    d->teamSession->clear();
    if (TeamMemberList* members = ModelEnvironment::membersModel()) {
        members->setMembers({});
        members->setLastRefreshDate(QDateTime());
    }
    d->model->localPreferences().setAdminViewMode(AdminViewMode::all);
    if (d->logoutHandler)
        d->logoutHandler();
    d->model->performAction(DataModel::Event::preferencesChanged);
    if (!silent)
        performAction(ClientStateChange::logout);
}
