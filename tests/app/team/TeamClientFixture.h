#pragma once

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/OAuth2Handler.h"

#include "team/TestKeyring.h"
#include "team/TestTeamServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <memory>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// The REST client against the test's team server, with its tokens in the test's own
// Secret Service, a store in a temporary folder, Berlin time, a German locale and version
// 3.2.1. `journal` records the client's state changes in order, with their data.
class TeamClientFixture : public ::testing::Test {
protected:
    using Change = APIClient::ClientStateChange;

    void SetUp() override {
        ASSERT_EQ(keyring.failure().toStdString(), "");
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        QCoreApplication::setApplicationVersion(QStringLiteral("3.2.1"));
        const UserDefaults defaults(dataHome.filePath(QStringLiteral("defaults.ini")));
        session = std::make_shared<TeamSession>(defaults);
        model = std::make_unique<DataModel>(std::make_shared<LocalPreferences>(defaults), session);
        bool loaded = false;
        model->coreDataCoordinator().setupCoreDataStack([&] { loaded = true; });
        ASSERT_TRUE(loaded);
        makeClient();
    }
    void TearDown() override {
        client.reset();
        model.reset();
        QCoreApplication::setApplicationVersion(QString());
        qputenv("XDG_DATA_HOME", previousDataHome);
    }

    // A new client, as after a restart; the keychain and the session stay.
    void makeClient() {
        client.reset();
        client = std::make_unique<APIClient>(
            server.baseURL(), model.get(), session.get(),
            std::make_unique<OAuth2Handler>(QStringLiteral("velt3_client"), QString(), server.baseURL()));
        for (Change change : {Change::noInternet, Change::auth, Change::backend, Change::minClientVersion,
                              Change::maintenanceMode, Change::logout, Change::login}) {
            client->addObserver(
                &observer,
                [this, change](EventProtocol*, const QVariant& data) {
                    journal << QStringLiteral("%1:%2").arg(static_cast<int>(change)).arg(data.toString());
                },
                change);
        }
    }

    // Signed in as `memberID` with a token pair the server gave.
    void signIn(const QString& memberID, int role = 0) {
        const auto tokens = server.grantTokens(memberID);
        client->oauth2Handler().updateCredentials(tokens.first, tokens.second);
        session->setMember(TeamMember::decode(std::optional(memberJSON(memberID, memberID, 1, role))));
    }

    // Sends a request and waits for its completion: { status, reply }.
    std::pair<int, std::optional<QJsonObject>>
    request(const QString& endPoint, APIClient::HTTPMethod method = APIClient::HTTPMethod::POST,
            const std::optional<QJsonObject>& params = std::nullopt) {
        std::optional<std::pair<int, std::optional<QJsonObject>>> answer;
        client->requestServer(
            endPoint, method, params, {},
            [&](int status, const std::optional<QJsonObject>& reply) { answer.emplace(status, reply); });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return answer.has_value(); }, 20000));
        // Events follow the completion within the same turn of the event loop.
        QCoreApplication::processEvents();
        return answer.value_or(std::pair<int, std::optional<QJsonObject>>{0, std::nullopt});
    }

    // Waits until `value` holds something and hands it over.
    template <typename T> T await(const std::optional<T>& value, int timeoutMs = 20000) {
        EXPECT_TRUE(TestSupport::waitUntil([&] { return value.has_value(); }, timeoutMs));
        QCoreApplication::processEvents();
        return value.value_or(T());
    }

    TestKeyring keyring;
    TestSupport::TimeZoneGuard timeZone{"Europe/Berlin"};
    TestSupport::LocaleGuard locale{QLocale(QLocale::German, QLocale::Germany)};
    QTemporaryDir dataHome;
    QByteArray previousDataHome;
    TestTeamServer server;
    std::shared_ptr<TeamSession> session;
    std::unique_ptr<DataModel> model;
    std::unique_ptr<APIClient> client;
    QObject observer;
    QStringList journal;
};
