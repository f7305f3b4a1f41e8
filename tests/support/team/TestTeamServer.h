#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>

// A team server on 127.0.0.1 for the tests, speaking the team server's end points: password
// and code sign-in, token refresh, members, team renaming and the sync with its revisions,
// for the accounts a test adds, and the push end point with the team's latest revision. Any
// reply can be scripted ahead, with a delay.
// Like a production server, it packs its replies with gzip for a client that accepts it.
class TestTeamServer {
public:
    struct Seen {
        QByteArray method;
        QByteArray path;                      // as sent, percent-encoding included
        QByteArray query;                     // after "?", empty when none
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QJsonObject json() const;
        QByteArray header(const char* name) const { return headers.value(QByteArray(name).toLower()); }
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
    };

    static constexpr const char* clientID = "velt3_client";

    TestTeamServer();
    ~TestTeamServer();
    TestTeamServer(const TestTeamServer&) = delete;
    TestTeamServer& operator=(const TestTeamServer&) = delete;

    // "http://127.0.0.1:<port>/".
    QString baseURL() const;

    // A member who signs in with the member's "email" and `password`; the team is the
    // member's "team_id" with the name `teamName`.
    void addAccount(const QJsonObject& member, const QString& password, const QString& teamName);
    // A token pair for the member, as a sign-in would give it: { access, refresh }.
    QPair<QString, QString> grantTokens(const QString& memberID);
    // Every access token given so far is refused from now on (refresh tokens stay good).
    void expireAccessTokens();
    // The browser half of a code sign-in: the member signed in on the server's page, which
    // sends back a code for the given PKCE challenge.
    QString authorize(const QString& memberID, const QString& codeChallenge);
    // The refresh reply waits until this many more requests were refused with 401 (at most
    // 10 s), and half a second longer for the client to read the last refusal.
    void holdRefreshUntilRefusals(int refusals);
    // The member's role from now on, in the member requests and the sync replies.
    void setRole(const QString& memberID, int role);
    // The team's name and minimum client version as the sync replies report them.
    void setTeamName(const QString& teamID, const QString& name);
    void setMinClientVersion(const QString& teamID, const QString& version);
    QJsonObject storedSyncObject(const QString& type, const QString& id) const;

    // Replies for "METHOD /path" (path without query), used in order before the server's
    // own answers.
    void script(const QByteArray& methodAndPath, const QList<Reply>& replies);

    // The most requests that the server was answering at the same time.
    int maxInFlight() const;
    QList<Seen> requests() const;
    QList<Seen> requests(const QByteArray& methodAndPath) const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// A member record in the server's JSON form.
QJsonObject memberJSON(const QString& id, const QString& name, int activated = 1, int role = 0,
                       const QString& teamID = QStringLiteral("t-1"));
