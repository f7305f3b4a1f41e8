#include "app/Classes/settings/HistoricWorkingTime.h"
#include "app/Classes/team/APIClient.h"

namespace {

int roleValue(bool isAdmin) {
    return static_cast<int>(isAdmin ? TeamMember::Role::admin : TeamMember::Role::user);
}

} // namespace

void APIClient::createUser(const QString& name, const QString& email, bool isAdmin,
                           UpdateCompletion completion) {
    const QJsonObject params{
        {QStringLiteral("name"), name},
        {QStringLiteral("email"), email},
        {QStringLiteral("role"), roleValue(isAdmin)},
    };
    requestServer(QStringLiteral("v1/user"), HTTPMethod::POST, params, {},
                  [completion](int status, const std::optional<QJsonObject>& reply) {
                      completion(TeamAPITeamUpdateResponse::createReply(status, reply));
                  });
}

void APIClient::updateUser(const UserChanges& changes, UpdateCompletion completion) {
    QJsonObject params{{QStringLiteral("id"), changes.id}};
    if (changes.name)
        params.insert(QStringLiteral("name"), *changes.name);
    if (changes.email)
        params.insert(QStringLiteral("email"), *changes.email);
    if (changes.password)
        params.insert(QStringLiteral("password"), *changes.password);
    if (changes.isAdmin)
        params.insert(QStringLiteral("role"), roleValue(*changes.isAdmin));
    if (changes.activated)
        params.insert(QStringLiteral("activated"), static_cast<int>(*changes.activated));
    if (changes.workingTimes)
        params.insert(QStringLiteral("working_times"), *changes.workingTimes);
    if (changes.historicWorkingTimes)
        params.insert(QStringLiteral("historic_working_times"),
                      HistoricWorkingTime::encodeStored(*changes.historicWorkingTimes));
    requestServer(QStringLiteral("v1/user"), HTTPMethod::PUT, params, {},
                  [completion](int status, const std::optional<QJsonObject>& reply) {
                      completion(TeamAPITeamUpdateResponse::updateReply(status, reply));
                  });
}

void APIClient::deleteUser(const QString& id, FlagCompletion completion) {
    requestServer(QStringLiteral("v1/user"), HTTPMethod::DELETE, QJsonObject{{QStringLiteral("id"), id}}, {},
                  [completion](int status, const std::optional<QJsonObject>&) { completion(status == 200); });
}

void APIClient::resendActivation(const QString& email, const std::optional<QString>& teamID,
                                 FlagCompletion completion) {
    sendEmailRequest(
        email, teamID, QStringLiteral("v1/resend_activation"),
        [completion](int status, const std::optional<QJsonObject>&) { completion(status == 200); });
}

void APIClient::requestPasswordReminder(const QString& email, const std::optional<QString>& teamID,
                                        LoginCompletion completion) {
    using Status = TeamAPILoginResponse::Status;
    sendEmailRequest(email, teamID, QStringLiteral("v1/pw_reminder"),
                     [completion](int status, const std::optional<QJsonObject>& reply) {
                         if (status == 200) {
                             completion({Status::success, {}});
                             return;
                         }
                         const auto teams =
                             status == 401 && reply ? TeamAPILoginResponse::teams(*reply) : std::nullopt;
                         completion(teams ? TeamAPILoginResponse::Result{Status::multipleTeams, *teams}
                                          : TeamAPILoginResponse::Result{Status::invalid, {}});
                     });
}

void APIClient::sendEmailRequest(const QString& email, const std::optional<QString>& teamID,
                                 const QString& endPoint, Completion completion) {
    QJsonObject params{{QStringLiteral("email"), email}};
    if (teamID)
        params.insert(QStringLiteral("team_id"), *teamID);
    requestServer(endPoint, HTTPMethod::POST, params, {}, std::move(completion));
}

void APIClient::registerDeviceToken(const QString& token, FlagCompletion completion) {
    const QJsonObject params{
        {QStringLiteral("device_token"), token},
        {QStringLiteral("type"), 0},
    };
    requestServer(QStringLiteral("v1/device_token"), HTTPMethod::PUT, params, {},
                  [completion](int status, const std::optional<QJsonObject>&) {
                      if (completion)
                          completion(status == 200);
                  });
}
