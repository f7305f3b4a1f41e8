#include "TestTeamServer.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>

#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace {

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString groupOf(const QString& type) {
    static const QStringList project{"Project",       "ProjectCategory",  "TimedTask",  "TimedSubTask",
                                     "FixedRateTask", "FixedRateSubTask", "MileageTask"};
    static const QStringList time{"TimedTaskRecord", "FixedRateTaskRecord", "MileageTaskRecord",
                                  "NonWorkingRecord"};
    return project.contains(type) ? QStringLiteral("project")
           : time.contains(type)  ? QStringLiteral("time")
                                  : QString();
}

} // namespace

QJsonObject TestTeamServer::Seen::json() const {
    return QJsonDocument::fromJson(body).object();
}

QJsonObject memberJSON(const QString& id, const QString& name, int activated, int role,
                       const QString& teamID) {
    return QJsonObject{
        {"id", id},
        {"team_id", teamID},
        {"name", name},
        {"email", id + QStringLiteral("@example.org")},
        {"activated", activated},
        {"role", role},
        {"assigned", QJsonArray()},
        {"working_times", "0,28800,28800,28800,28800,28800,0"},
    };
}

struct TestTeamServer::State {
    struct Account {
        QJsonObject member;
        QString password;
    };
    struct SyncEntry {
        QString type;
        QString id;
        QJsonObject dictionary;
        bool deleted = false;
        int revision = 0;
    };

    httplib::Server server;
    int port = 0;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable refusalsChanged;
    QList<Seen> seen;
    QHash<QByteArray, QList<Reply>> scripted;
    QList<Account> accounts;
    QHash<QString, QString> teamNames;
    QHash<QString, QString> minClientVersions;
    QHash<QString, QString> accessTokens;          // token to member id
    QHash<QString, QString> refreshTokens;         // token to member id
    QHash<QString, QPair<QString, QString>> codes; // code to member id and challenge
    int tokenCounter = 0;
    int inFlight = 0;
    int maxInFlight = 0;
    int refusals = 0;
    int holdRefreshUntil = 0;
    QHash<QString, int> revisions;                // team to its latest revision
    QHash<QString, QString> lastSyncTokens;       // team to the sync that wrote its latest revision
    QHash<QString, QList<SyncEntry>> syncEntries; // team to its objects

    QJsonObject memberOf(const QString& id) const {
        for (const Account& account : accounts)
            if (account.member.value("id").toString() == id)
                return account.member;
        return {};
    }

    QPair<QString, QString> grant(const QString& memberID) {
        ++tokenCounter;
        const QString access = QStringLiteral("access-%1").arg(tokenCounter);
        const QString refresh = QStringLiteral("refresh-%1").arg(tokenCounter);
        accessTokens.insert(access, memberID);
        refreshTokens.insert(refresh, memberID);
        return {access, refresh};
    }

    bool clientAuthenticated(const Seen& request) const {
        return request.header("Authorization") == "Basic " + QByteArray(clientID).append(':').toBase64();
    }

    // The member of the request's Bearer token, or empty.
    QString bearer(const Seen& request) const {
        const QByteArray authorization = request.header("Authorization");
        if (!authorization.startsWith("Bearer "))
            return {};
        return accessTokens.value(QString::fromUtf8(authorization.mid(7)));
    }

    void refuse(httplib::Response& response) {
        ++refusals;
        refusalsChanged.notify_all();
        response.status = 401;
        response.set_content(
            json({{"error", "invalid_token"}, {"error_description", "The access token is invalid"}})
                .toStdString(),
            "application/json");
    }

    static void answer(httplib::Response& response, int status, const QJsonObject& body) {
        response.status = status;
        response.set_content(json(body).toStdString(), "application/json");
    }

    QJsonObject tokenReply(const QString& memberID) {
        const auto tokens = grant(memberID);
        return {{"access_token", tokens.first}, {"refresh_token", tokens.second}};
    }

    void login(const Seen& request, httplib::Response& response) {
        const QJsonObject body = request.json();
        if (!clientAuthenticated(request))
            return answer(response, 401, {{"error", "invalid_client"}});
        QList<Account> matching;
        for (const Account& account : accounts) {
            if (account.member.value("email") == body.value("username") &&
                account.password == body.value("password").toString() &&
                (!body.contains("team_id") || account.member.value("team_id") == body.value("team_id")))
                matching.append(account);
        }
        if (matching.isEmpty())
            return answer(response, 401, {{"error", "invalid_grant"}});
        if (matching.size() > 1) {
            QJsonArray teams;
            for (const Account& account : matching) {
                const QString team = account.member.value("team_id").toString();
                teams.append(QJsonObject{{"team_id", team}, {"team_name", teamNames.value(team)}});
            }
            return answer(response, 401, {{"error", "invalid_grant"}, {"teams", teams}});
        }
        const QJsonObject member = matching.first().member;
        if (member.value("activated").toInt() == -1)
            return answer(response, 401, {{"error", "disabled"}});
        if (member.value("activated").toInt() == 0)
            return answer(response, 401, {{"error", "not_activated"}});
        QJsonObject reply = tokenReply(member.value("id").toString());
        reply.insert("team_name", teamNames.value(member.value("team_id").toString()));
        reply.insert("user_id", member.value("id"));
        answer(response, 200, reply);
    }

    void accessToken(const Seen& request, httplib::Response& response) {
        const QJsonObject body = request.json();
        const auto code = codes.take(body.value("code").toString());
        const QByteArray challenge =
            QCryptographicHash::hash(body.value("code_verifier").toString().toLatin1(),
                                     QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        if (!clientAuthenticated(request) || code.first.isEmpty() || code.second.toLatin1() != challenge ||
            body.value("redirect_uri") != QLatin1String("velt://login") ||
            body.value("grant_type") != QLatin1String("authorization_code"))
            return answer(response, 400, {{"error", "invalid_grant"}});
        answer(response, 200, tokenReply(code.first));
    }

    void refresh(const Seen& request, httplib::Response& response, std::unique_lock<std::mutex>& lock) {
        if (refusals < holdRefreshUntil) {
            refusalsChanged.wait_for(lock, std::chrono::seconds(10),
                                     [this] { return refusals >= holdRefreshUntil; });
            // Gives the client time to read the last refusal before the new tokens arrive.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            lock.lock();
        }
        const QString memberID = refreshTokens.take(request.json().value("refresh_token").toString());
        if (!clientAuthenticated(request) || memberID.isEmpty())
            return answer(response, 400, {{"error", "invalid_grant"}});
        answer(response, 200, tokenReply(memberID));
    }

    void members(const Seen& request, httplib::Response& response, const QString& memberID) {
        const QString team = memberOf(memberID).value("team_id").toString();
        const QByteArray prefix = "/v1/team/members/";
        if (request.path.startsWith(prefix)) {
            const QString id = QUrl::fromPercentEncoding(request.path.mid(prefix.size()));
            QJsonObject member = memberOf(id == QLatin1String("me") ? memberID : id);
            if (member.isEmpty() || member.value("team_id").toString() != team)
                return answer(response, 404, {{"data", QJsonValue::Null}});
            member.insert("is_me", member.value("id").toString() == memberID);
            return answer(response, 200, {{"data", member}});
        }
        QJsonArray list;
        for (const Account& account : accounts) {
            if (account.member.value("team_id").toString() == team) {
                QJsonObject member = account.member;
                member.insert("is_me", member.value("id").toString() == memberID);
                list.append(member);
            }
        }
        answer(response, 200, {{"data", list}});
    }

    void renameTeam(const Seen& request, httplib::Response& response, const QString& memberID) {
        const QJsonObject member = memberOf(memberID);
        if (member.value("role").toInt() != 99)
            return answer(response, 403, {{"error", "not_allowed"}});
        teamNames.insert(member.value("team_id").toString(), request.json().value("name").toString());
        answer(response, 200, {});
    }

    // Stores the request's changes under new revisions and answers with the changes after
    // the client's revision that this request did not bring, at most `max_sync_revisions`.
    // The sync token names the sync that wrote the latest revision in the push end point.
    void sync(const Seen& request, httplib::Response& response, const QString& memberID) {
        const QJsonObject body = request.json();
        QJsonObject member = memberOf(memberID);
        const QString team = member.value("team_id").toString();
        QList<SyncEntry>& entries = syncEntries[team];
        int& revision = revisions[team];
        const int since = body.value("revision").toString().toInt();
        const int firstOwn = revision + 1;
        for (const char* key : {"project_updates", "time_updates"}) {
            for (const QJsonValue& value : body.value(QLatin1String(key)).toArray()) {
                const QJsonObject update = value.toObject();
                const QString type = update.value("type").toString();
                const QString id = update.value("id").toString();
                entries.removeIf([&](const SyncEntry& e) { return e.type == type && e.id == id; });
                entries.append({type, id, update, false, ++revision});
            }
        }
        for (const char* group : {"project", "time"}) {
            for (const QJsonValue& id :
                 body.value(QLatin1String(group) + QStringLiteral("_deletions")).toArray()) {
                for (SyncEntry& entry : entries) {
                    if (entry.id == id.toString() && groupOf(entry.type) == QLatin1String(group)) {
                        entry.deleted = true;
                        entry.revision = ++revision;
                    }
                }
            }
        }
        if (revision >= firstOwn)
            lastSyncTokens.insert(team, body.value("sync_token").toString());
        QList<SyncEntry> changes;
        for (const SyncEntry& entry : entries)
            if (entry.revision > since && entry.revision < firstOwn)
                changes.append(entry);
        std::sort(changes.begin(), changes.end(),
                  [](const SyncEntry& a, const SyncEntry& b) { return a.revision < b.revision; });
        const int limit = body.value("max_sync_revisions").toInt(500);
        const qsizetype remaining = std::max<qsizetype>(0, changes.size() - limit);
        if (remaining > 0)
            changes = changes.mid(0, limit);
        QJsonObject reply{{"revision", QString::number(remaining > 0 ? changes.last().revision : revision)}};
        QJsonObject lists{{"project_updates", QJsonArray()},
                          {"time_updates", QJsonArray()},
                          {"project_deletions", QJsonArray()},
                          {"time_deletions", QJsonArray()}};
        for (const SyncEntry& entry : changes) {
            const QString key = groupOf(entry.type) + (entry.deleted ? "_deletions" : "_updates");
            QJsonArray list = lists.value(key).toArray();
            list.append(entry.deleted ? QJsonObject{{"id", entry.id}, {"type", entry.type}}
                                      : entry.dictionary);
            lists.insert(key, list);
        }
        for (auto it = lists.begin(); it != lists.end(); ++it)
            reply.insert(it.key(), it.value());
        reply.insert("follow_up_sync", remaining > 0);
        reply.insert("follow_up_count", int((remaining + limit - 1) / limit));
        member.insert("is_me", true);
        reply.insert("user", member);
        QJsonObject teamObject{{"name", teamNames.value(team)}};
        if (minClientVersions.contains(team))
            teamObject.insert("min_client_version", minClientVersions.value(team));
        reply.insert("team", teamObject);
        answer(response, 200, reply);
    }

    // The team's latest revision and the sync that wrote it, as a push would announce it.
    void push(httplib::Response& response, const QString& memberID) {
        const QString team = memberOf(memberID).value("team_id").toString();
        QJsonObject reply{{"revision", QString::number(revisions.value(team))}};
        if (lastSyncTokens.contains(team))
            reply.insert("sync_token", lastSyncTokens.value(team));
        answer(response, 200, reply);
    }

    void handle(const httplib::Request& raw, httplib::Response& response) {
        {
            std::lock_guard lock(mutex);
            maxInFlight = std::max(maxInFlight, ++inFlight);
        }
        answerRequest(raw, response);
        std::lock_guard lock(mutex);
        --inFlight;
    }

    void answerRequest(const httplib::Request& raw, httplib::Response& response) {
        Seen request;
        request.method = QByteArray::fromStdString(raw.method);
        const QByteArray target = QByteArray::fromStdString(raw.target);
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        for (const auto& [name, value] : raw.headers)
            request.headers.insert(QByteArray::fromStdString(name).toLower(),
                                   QByteArray::fromStdString(value));
        request.body = QByteArray::fromStdString(raw.body);

        std::unique_lock lock(mutex);
        seen.append(request);
        const QByteArray key = request.method + ' ' + request.path;
        if (!scripted.value(key).isEmpty()) {
            const Reply reply = scripted[key].takeFirst();
            if (reply.status == 401)
                refuse(response);
            lock.unlock();
            if (reply.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            response.status = reply.status;
            if (!reply.body.isEmpty())
                response.set_content(reply.body.toStdString(), "application/json");
            return;
        }
        if (key == "POST /v1/login")
            return login(request, response);
        if (key == "POST /v1/access_token")
            return accessToken(request, response);
        if (key == "POST /v1/refresh_token")
            return refresh(request, response, lock);
        const QString memberID = bearer(request);
        if (memberID.isEmpty())
            return refuse(response);
        if (request.method == "GET" && request.path.startsWith("/v1/team/members"))
            return members(request, response, memberID);
        if (key == "PUT /v1/team")
            return renameTeam(request, response, memberID);
        if (key == "POST /v1/sync")
            return sync(request, response, memberID);
        if (key == "GET /v1/push")
            return push(response, memberID);
        answer(response, 404, {{"error", "not_found"}});
    }
};

TestTeamServer::TestTeamServer() : m_state(std::make_unique<State>()) {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        m_state->handle(request, response);
    };
    m_state->server.Get(".*", handler);
    m_state->server.Post(".*", handler);
    m_state->server.Put(".*", handler);
    m_state->server.Delete(".*", handler);
    m_state->port = m_state->server.bind_to_any_port("127.0.0.1");
    m_state->thread = std::thread([this] { m_state->server.listen_after_bind(); });
}

TestTeamServer::~TestTeamServer() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->holdRefreshUntil = 0;
        m_state->refusalsChanged.notify_all();
    }
    m_state->server.stop();
    m_state->thread.join();
}

QString TestTeamServer::baseURL() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_state->port);
}

void TestTeamServer::addAccount(const QJsonObject& member, const QString& password, const QString& teamName) {
    std::lock_guard lock(m_state->mutex);
    m_state->accounts.append({member, password});
    m_state->teamNames.insert(member.value("team_id").toString(), teamName);
}

QPair<QString, QString> TestTeamServer::grantTokens(const QString& memberID) {
    std::lock_guard lock(m_state->mutex);
    return m_state->grant(memberID);
}

void TestTeamServer::expireAccessTokens() {
    std::lock_guard lock(m_state->mutex);
    m_state->accessTokens.clear();
}

QString TestTeamServer::authorize(const QString& memberID, const QString& codeChallenge) {
    std::lock_guard lock(m_state->mutex);
    const QString code = QStringLiteral("code-%1").arg(++m_state->tokenCounter);
    m_state->codes.insert(code, {memberID, codeChallenge});
    return code;
}

void TestTeamServer::holdRefreshUntilRefusals(int refusals) {
    std::lock_guard lock(m_state->mutex);
    m_state->holdRefreshUntil = m_state->refusals + refusals;
}

void TestTeamServer::setRole(const QString& memberID, int role) {
    std::lock_guard lock(m_state->mutex);
    for (State::Account& account : m_state->accounts)
        if (account.member.value("id").toString() == memberID)
            account.member.insert("role", role);
}

void TestTeamServer::setTeamName(const QString& teamID, const QString& name) {
    std::lock_guard lock(m_state->mutex);
    m_state->teamNames.insert(teamID, name);
}

void TestTeamServer::setMinClientVersion(const QString& teamID, const QString& version) {
    std::lock_guard lock(m_state->mutex);
    m_state->minClientVersions.insert(teamID, version);
}

QJsonObject TestTeamServer::storedSyncObject(const QString& type, const QString& id) const {
    std::lock_guard lock(m_state->mutex);
    for (const auto& entries : std::as_const(m_state->syncEntries))
        for (const auto& entry : entries)
            if (entry.type == type && entry.id == id)
                return entry.dictionary;
    return {};
}

void TestTeamServer::script(const QByteArray& methodAndPath, const QList<Reply>& replies) {
    std::lock_guard lock(m_state->mutex);
    m_state->scripted[methodAndPath] += replies;
}

int TestTeamServer::maxInFlight() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->maxInFlight;
}

QList<TestTeamServer::Seen> TestTeamServer::requests() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->seen;
}

QList<TestTeamServer::Seen> TestTeamServer::requests(const QByteArray& methodAndPath) const {
    QList<Seen> matching;
    for (const Seen& request : requests())
        if (request.method + ' ' + request.path == methodAndPath)
            matching.append(request);
    return matching;
}
