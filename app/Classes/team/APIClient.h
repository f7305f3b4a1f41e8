#pragma once

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/model/team/TeamMemberFetcher.h"
#include "app/Classes/settings/HistoricWorkingTime.h"
#include "app/Classes/team/TeamAPILoginResponse.h"
#include "app/Classes/team/TeamAPITeamCreateResponse.h"
#include "app/Classes/team/TeamAPITeamUpdateResponse.h"
#include "Plinth/EventProtocol.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

class DataModel;
class OAuth2Handler;
class TeamSession;

// The one way to the team server. Requests go out one at a time through the token
// handler; every request ends in exactly one call of its completion, on the main thread,
// with the HTTP status (-1001 without a reply) and the reply's JSON object, if any. Failed
// replies are then announced to the whole program as state changes.
class APIClient : public EventProtocol, public TeamMemberFetcher {
public:
    // Raw values are the HTTP statuses that usually cause them.
    enum class ClientStateChange : quint64 {
        noInternet = 1, // no reply at all; data: the error text
        auth = 401,     // authorization refused with no tokens left; data: "401[, description]"
        backend = 500,  // any other failed status; data: the error text
        minClientVersion = 406,
        maintenanceMode = 423,
        logout = 999,
        login = 1000,
    };
    enum class HTTPMethod { GET, POST, PUT, DELETE };

    static constexpr int noReplyStatus = -1001;

    using Completion = std::function<void(int status, const std::optional<QJsonObject>& reply)>;
    using Progress = std::function<void(double fraction)>;
    using LoginCompletion = std::function<void(const TeamAPILoginResponse::Result& result)>;
    using UpdateCompletion = std::function<void(const TeamAPITeamUpdateResponse& response)>;
    using FlagCompletion = std::function<void(bool success)>;

    // `endpointURL` ends with "/"; the model and the session live as long as the client.
    // Create it on the main thread.
    APIClient(QString endpointURL, DataModel* model, TeamSession* teamSession,
              std::unique_ptr<OAuth2Handler> oauth2Handler);
    ~APIClient() override;

    QString endpointURL() const;
    // Points this client and its token handler at another team server (empty: none). Call
    // on the main thread, signed out: the tokens of one server mean nothing to another.
    void setEndpointURL(const QString& endpointURL);
    OAuth2Handler& oauth2Handler() const;
    TeamSession& teamSession() const;

    // `endPoint` is appended to the base URL as it is. GET sends `params` as a form query
    // (keys sorted, booleans 1 and 0, lists as key[]=value), the other methods as a JSON
    // body. May be called from any thread.
    void requestServer(const QString& endPoint, HTTPMethod method, const std::optional<QJsonObject>& params,
                       Progress progress, Completion completion);
    // Ends every request not yet answered as one without a reply.
    void cancelAllRequests();

    // Sign-in and sign-out. Both sign-ins first sign out silently; a completed one stores
    // the member and team name in the session, saves the store and announces `login`.
    void login(const QString& username, const QString& password, const std::optional<QString>& teamID,
               LoginCompletion completion);
    // Begins a sign-in in the web browser: the address to open there, carrying a new
    // `state` and PKCE challenge. The server sends the browser back to "velt://login".
    QUrl beginAuthorizationCodeLogin();
    // Completes the browser sign-in with the callback's code and state. A callback that does
    // not return the state of the sign-in begun here is refused: false, and nothing is sent.
    bool login(const QString& code, const QString& state);
    // Cancels all requests, forgets tokens, session and members, resets the team view and
    // tells every screen to reload; unless silent, announces `logout`.
    void logout(bool silent);
    // Runs at every sign-out, silent or not, before the screens reload: the application
    // resets the filters that may name the team's data there.
    void setLogoutHandler(std::function<void()> handler);

    // Member accounts.
    struct UserChanges {
        QString id;
        std::optional<QString> name = std::nullopt;
        std::optional<QString> email = std::nullopt;
        std::optional<QString> password = std::nullopt;
        std::optional<bool> isAdmin = std::nullopt;
        std::optional<TeamMember::ActiveState> activated = std::nullopt;
        std::optional<QString> workingTimes = std::nullopt;
        std::optional<QList<HistoricWorkingTime>> historicWorkingTimes = std::nullopt;
    };
    void createUser(const QString& name, const QString& email, bool isAdmin, UpdateCompletion completion);
    // Sends the id and only the given changes.
    void updateUser(const UserChanges& changes, UpdateCompletion completion);
    void deleteUser(const QString& id, FlagCompletion completion);
    void resendActivation(const QString& email, const std::optional<QString>& teamID,
                          FlagCompletion completion);
    void requestPasswordReminder(const QString& email, const std::optional<QString>& teamID,
                                 LoginCompletion completion);
    // `token` as lower-case hexadecimal text.
    void registerDeviceToken(const QString& token, FlagCompletion completion = {});

    // The team as a whole.
    void createTeam(const QString& name, const QString& email, const QString& teamName, bool newsletter,
                    std::function<void(const TeamAPITeamCreateResponse& response)> completion);
    // On success the session's team name changes before the completion runs.
    void renameTeam(const QString& name, FlagCompletion completion);
    // `id` is a member's identifier or "me".
    void fetchTeamMember(const QString& id,
                         std::function<void(const std::optional<TeamMember>& member)> completion) override;
    // Members that do not decode are left out; a reply without a list gives none.
    void fetchTeamMembers(std::function<void(const QList<TeamMember>& members)> completion);
    // Member identifier to the unique identifiers of the items the member shall have; only
    // identifiers of objects in the view context are sent. Call on the main thread.
    void assignProjects(const QHash<QString, QSet<QString>>& assignments, FlagCompletion completion);

    // One round of the team sync.
    using SyncDeletion = CoreDataSaveMonitor::Deletion;
    struct SyncReply {
        bool success = false;
        std::optional<QString> revision;
        // Project updates, then time updates, as sync dictionaries.
        QList<QJsonObject> updates;
        // Objects with "id" and "type": project deletions, then time deletions.
        QList<QJsonObject> deletions;
        std::optional<QJsonObject> user;
        bool followUpSync = false;
        int followUpCount = 0;
    };
    // Records of the signed-in member travel with the member's id and come back as the local
    // user's; a reply's team name and minimum client version go to the session.
    void sync(const std::optional<QString>& revision, const QList<QJsonObject>& updates,
              const QList<SyncDeletion>& deletions, const QString& syncToken, bool moreComing,
              Progress progress, std::function<void(const SyncReply& reply)> completion);

private:
    struct Private;
    struct Request;

    void send(const std::shared_ptr<Request>& request);
    void sendNext();
    void didReceive(const std::shared_ptr<Request>& request);
    void finish(const std::shared_ptr<Request>& request, int status, const QByteArray& body,
                const QString& error, bool failed);
    void announceFailure(const QString& endPoint, int status, const std::optional<QJsonObject>& reply,
                         const QString& error);
    void sendEmailRequest(const QString& email, const std::optional<QString>& teamID, const QString& endPoint,
                          Completion completion);
    void completeLogin(const QString& teamName, const std::optional<TeamMember>& member,
                       std::function<void()> completion);

    std::unique_ptr<Private> d;
};
