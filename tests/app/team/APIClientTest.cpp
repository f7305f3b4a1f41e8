#include "app/Classes/team/APIClient.h"

#include "Plinth/Clock.h"

#include "TeamClientFixture.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QThread>

namespace {

using Method = APIClient::HTTPMethod;

class APIClientTest : public TeamClientFixture {
protected:
    // The state changes without their data.
    QStringList changes() const {
        QStringList codes;
        for (const QString& entry : journal)
            codes << entry.section(QLatin1Char(':'), 0, 0);
        return codes;
    }
};

struct ReplyCase {
    const char* sentence;
    int status;
    const char* body;
    int expectedStatus;
    bool bodyReachesCaller;
    QStringList changes;
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.sentence;
}

class APIClientReplies : public APIClientTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(APIClientReplies, theCallerGetsStatusAndBodyFirstAndThenTheProgramHearsOfFailures) {
    const ReplyCase& c = GetParam();
    server.script("POST /v1/anything", {{c.status, c.body}});
    std::optional<QStringList> journalAtCompletion;
    std::optional<int> status;
    std::optional<QJsonObject> reply;
    client->requestServer(QStringLiteral("v1/anything"), Method::POST, QJsonObject{{"k", 1}}, {},
                          [&](int s, const std::optional<QJsonObject>& r) {
                              journalAtCompletion = journal;
                              status = s;
                              reply = r;
                          });
    EXPECT_TRUE(await(journalAtCompletion).isEmpty()) << "the completion runs before any event";
    EXPECT_EQ(status, c.expectedStatus);
    EXPECT_EQ(reply.has_value(), c.bodyReachesCaller);
    EXPECT_EQ(changes(), c.changes);
    EXPECT_TRUE(server.requests("POST /v1/refresh_token").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    StatusAndBodyRules, APIClientReplies,
    ::testing::Values(
        ReplyCase{"a 400 with a JSON body is a success", 400, R"({"error":"invalid_name"})", 400, true, {}},
        ReplyCase{"a 200 with an empty body fails without an event", 200, "", 200, false, {}},
        ReplyCase{"a 204 with an empty body is a success", 204, "", 204, false, {}},
        ReplyCase{"a 201 with an empty body fails as a server error", 201, "", 201, false, {"500"}},
        ReplyCase{"a 200 whose body is no object is a success without body", 200, "[1,2]", 200, false, {}},
        ReplyCase{"a 500 with an HTML body", 500, "<html>oops</html>", 500, false, {"500"}},
        ReplyCase{"a 404 hands its error body on", 404, R"({"error":"x"})", 404, true, {"500"}},
        ReplyCase{"a 406 asks for a newer client", 406, R"({"min":"3.5"})", 406, true, {"406"}},
        ReplyCase{"a 423 is maintenance", 423, R"({"until":"later"})", 423, true, {"423"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(APIClientTest, aServerThatCannotBeReachedEndsTheRequestWithoutReply) {
    APIClient unreachable(QStringLiteral("http://127.0.0.1:1/"), model.get(), session.get(),
                          std::make_unique<OAuth2Handler>(QStringLiteral("velt3_client"), QString(),
                                                          QStringLiteral("http://127.0.0.1:1/")));
    QStringList events;
    unreachable.addObserver(
        &observer, [&](EventProtocol*, const QVariant&) { events << QStringLiteral("noInternet"); },
        Change::noInternet);
    std::optional<int> status;
    unreachable.requestServer(QStringLiteral("v1/team/members"), Method::GET, std::nullopt, {},
                              [&](int s, const std::optional<QJsonObject>& reply) {
                                  EXPECT_FALSE(reply);
                                  status = s;
                              });
    EXPECT_EQ(await(status), -1001);
    EXPECT_EQ(events, QStringList{QStringLiteral("noInternet")});
}

TEST_F(APIClientTest, withoutATeamServerNobodyIsAskedAndNoLostConnectionIsReported) {
    APIClient unset(QString(), model.get(), session.get(),
                    std::make_unique<OAuth2Handler>(QStringLiteral("velt3_client"), QString(), QString()));
    QStringList events;
    unset.addObserver(
        &observer, [&](EventProtocol*, const QVariant&) { events << QStringLiteral("noInternet"); },
        Change::noInternet);
    std::optional<int> status;
    unset.requestServer(QStringLiteral("v1/plugins"), Method::GET, std::nullopt, {},
                        [&](int s, const std::optional<QJsonObject>& reply) {
                            EXPECT_FALSE(reply);
                            status = s;
                        });
    EXPECT_EQ(await(status), -1001);
    EXPECT_TRUE(events.isEmpty());
}

struct UnauthorizedCase {
    const char* sentence;
    const char* endPoint;
    bool signedIn;
    const char* body;
    QStringList journal;
    bool staysSignedIn;
};

void PrintTo(const UnauthorizedCase& c, std::ostream* os) {
    *os << c.sentence;
}

class APIClientRefusals : public APIClientTest, public ::testing::WithParamInterface<UnauthorizedCase> {};

TEST_P(APIClientRefusals, aRefusalWithoutTokensEndsTheSessionExceptOnTheLoginEndPoints) {
    const UnauthorizedCase& c = GetParam();
    if (c.signedIn)
        session->setMember(TeamMember::decode(std::optional(memberJSON("m-1", "Ada"))));
    server.script("POST /" + QByteArray(c.endPoint), {{401, c.body}});
    const auto [status, reply] = request(QString::fromLatin1(c.endPoint));
    EXPECT_EQ(status, 401);
    EXPECT_EQ(journal, c.journal);
    EXPECT_EQ(session->member().has_value(), c.staysSignedIn);
}

INSTANTIATE_TEST_SUITE_P(
    TheUnauthorizedRule, APIClientRefusals,
    ::testing::Values(
        UnauthorizedCase{"the login end point reads its refusal itself",
                         "v1/login",
                         true,
                         R"({"error":"disabled"})",
                         {},
                         true},
        UnauthorizedCase{
            "so does the password reminder", "v1/pw_reminder", true, R"({"teams":[]})", {}, true},
        UnauthorizedCase{"signed out, only auth is announced",
                         "v1/access_token",
                         false,
                         R"({"error_description":"Code expired"})",
                         {"401:401, Code expired"},
                         false},
        UnauthorizedCase{"signed in, the session ends before logout and auth",
                         "v1/sync",
                         true,
                         R"({"error_description":"Token revoked"})",
                         {"999:", "401:401, Token revoked"},
                         false},
        UnauthorizedCase{
            "a body that is no JSON leaves the bare status", "v1/sync", false, "denied", {"401:401"}, false},
        UnauthorizedCase{"a description that is no text is left out",
                         "v1/sync",
                         false,
                         R"({"error_description":7})",
                         {"401:401"},
                         false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(APIClientTest, everyRequestCarriesExactlyTheStandardHeaders) {
    Clock::setNowForTesting(QDateTime(QDate(2024, 1, 10), QTime(9, 0), Qt::UTC));
    server.addAccount(memberJSON("m-1", "Ada"), "pw", "Team");
    request(QStringLiteral("v1/team/members"), Method::GET);
    signIn(QStringLiteral("m-1"));
    request(QStringLiteral("v1/team"), Method::PUT, QJsonObject{{"name", "New"}});
    Clock::setNowForTesting({});

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2);
    for (const auto& r : seen) {
        EXPECT_EQ(r.header("Accept"), "application/json");
        EXPECT_EQ(r.header("User-Agent"), "Velt 3/3.2.1/+0100");
        EXPECT_EQ(r.header("Accept-Language"), "de");
        EXPECT_EQ(r.header("Accept-Encoding"), "gzip");
    }
    EXPECT_EQ(seen[0].header("Authorization"), "Basic dmVsdDNfY2xpZW50Og==") << "base64 of velt3_client:";
    EXPECT_EQ(seen[0].header("Content-Type"), "") << "a GET has no body";
    EXPECT_TRUE(seen[1].header("Authorization").startsWith("Bearer access-"));
    EXPECT_EQ(seen[1].header("Content-Type"), "application/json");
    EXPECT_EQ(seen[1].json(), (QJsonObject{{"name", "New"}}));
}

TEST_F(APIClientTest, getSendsItsParametersAsASortedFormQueryAndTheOtherMethodsAsJSON) {
    const QJsonObject params{
        {"b", true}, {"a", "x y&z=/?"}, {"list", QJsonArray{"1", 2}}, {"n", 5}, {"f", 1.5}};
    request(QStringLiteral("v1/plugins"), Method::GET, params);
    request(QStringLiteral("v1/user"), Method::DELETE, QJsonObject{{"id", "m-2"}});
    request(QStringLiteral("v1/user"), Method::DELETE);

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].query, "a=x%20y%26z%3D/%3F&b=1&f=1.5&list%5B%5D=1&list%5B%5D=2&n=5");
    EXPECT_TRUE(seen[0].body.isEmpty());
    EXPECT_EQ(seen[1].method, "DELETE");
    EXPECT_EQ(seen[1].query, "");
    EXPECT_EQ(seen[1].json(), (QJsonObject{{"id", "m-2"}}));
    EXPECT_TRUE(seen[2].body.isEmpty()) << "no parameters, no body";
}

// The server packs its replies with gzip, as the client accepts it.
TEST_F(APIClientTest, aPackedReplyIsUnpackedAndProgressIsReportedOnTheMainThread) {
    QJsonArray items;
    for (int i = 0; i < 20000; ++i)
        items.append(QStringLiteral("item %1").arg(i));
    const QByteArray body = QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
    server.script("GET /v1/plugins", {{200, body}});
    QList<double> progress;
    bool offMainThread = false;
    std::optional<QJsonObject> reply;
    client->requestServer(
        QStringLiteral("v1/plugins"), Method::GET, std::nullopt,
        [&](double fraction) {
            offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            progress << fraction;
        },
        [&](int, const std::optional<QJsonObject>& r) { reply = r.value_or(QJsonObject()); });
    EXPECT_EQ(await(reply).value("items").toArray().size(), 20000);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 1.0);
    EXPECT_FALSE(offMainThread);
}

TEST_F(APIClientTest, requestsGoOutOneAtATimeAndCompleteInTheOrderTheyWereMade) {
    server.script("POST /v1/slow", {{200, "{\"n\":1}", 300}, {200, "{\"n\":2}", 100}, {200, "{\"n\":3}", 0}});
    QList<int> order;
    for (int i = 0; i < 3; ++i) {
        client->requestServer(
            QStringLiteral("v1/slow"), Method::POST, QJsonObject{{"i", i}}, {},
            [&](int, const std::optional<QJsonObject>& reply) { order << reply->value("n").toInt(); });
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (QList<int>{1, 2, 3}));
    EXPECT_EQ(server.maxInFlight(), 1);
}

TEST_F(APIClientTest, cancellingEndsTheRunningAndTheWaitingRequestsWithoutReply) {
    server.script("POST /v1/sync", {{200, "{}", 2000}});
    QList<int> statuses;
    for (int i = 0; i < 2; ++i) {
        client->requestServer(QStringLiteral("v1/sync"), Method::POST, QJsonObject{}, {},
                              [&](int status, const std::optional<QJsonObject>&) { statuses << status; });
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !server.requests().isEmpty(); }));
    client->cancelAllRequests();
    EXPECT_TRUE(statuses.isEmpty()) << "cancelled requests end after the caller's own steps";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return statuses.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(statuses, (QList<int>{-1001, -1001}));
    EXPECT_EQ(changes(), (QStringList{"1", "1"}));
    EXPECT_EQ(server.requests().size(), 1) << "the waiting request was never sent";
}

TEST_F(APIClientTest, aRequestMadeOnAnotherThreadCompletesOnTheMainThread) {
    std::optional<bool> onMainThread;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        client->requestServer(QStringLiteral("v1/team/members"), Method::GET, std::nullopt, {},
                              [&](int, const std::optional<QJsonObject>&) {
                                  onMainThread =
                                      QThread::currentThread() == QCoreApplication::instance()->thread();
                              });
    }));
    worker->start();
    worker->wait();
    EXPECT_TRUE(await(onMainThread));
}

} // namespace
