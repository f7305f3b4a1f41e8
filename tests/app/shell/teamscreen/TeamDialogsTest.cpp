#include "TeamScreenFixture.h"

#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/teamscreen/CreateTeamForm.h"
#include "app/Classes/teamscreen/ForgotPasswordForm.h"
#include "app/Classes/teamscreen/LoginForm.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementTextInput.h"

#include "web/WebServers.h"

#include "../BrowserStub.h"

#include <QtCore/QUrlQuery>

namespace {

class TeamDialogsTest : public TeamScreenFixture {};

// A world started with no team server set up, as a new user has it.
class TeamSignInWithoutServerTest : public TeamScreenFixture {
protected:
    QString teamServerAddress() const override { return QString(); }

    // Signs in with the address typed and waits until the form has answered.
    void signIn(LoginForm& form, const QString& address) {
        type(form.serverInput(), address);
        type(form.emailInput(), QStringLiteral("m-1@example.org"));
        type(form.passwordInput(), QStringLiteral("pw"));
        form.login();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !form.loginButton().showProgress(); }, 20000));
    }
};

QByteArray teamsReply() {
    return R"({"error":"multiple_teams","teams":[{"team_id":"t-1","team_name":"<b>Crew</b>"},
              {"team_id":"t-2","team_name":"فريق 🚀"}]})";
}

} // namespace

TEST_F(TeamDialogsTest, aRefusedLoginShowsWhatTheServerSaid) {
    struct Case {
        int status;
        QByteArray body;
        const char* errorKey;
    };
    const Case cases[] = {
        {401, R"({"error":"invalid_grant"})", "TeamLoginError"},
        {401, R"({"error":"disabled"})", "TeamLoginErrorDisabled"},
        {401, R"({"error":"not_activated"})", "TeamLoginErrorNotActivated"},
        {500, R"({"access_tok)", "TeamLoginError"},
    };
    for (const Case& c : cases) {
        LoginForm form(services(), factory());
        server.script("POST /v1/login", {{c.status, c.body}});
        const int before = server.requests("POST /v1/login").size();
        form.login();
        awaitRequest("POST /v1/login", before + 1);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form.loginButton().showProgress(); }, 20000));
        EXPECT_FALSE(form.errorHint().isHidden()) << c.errorKey;
        EXPECT_EQ(form.errorHint().value(), localized(QLatin1String(c.errorKey)));
        EXPECT_FALSE(world->teamSession().member()) << "nothing stored from a refusal";
    }
}

TEST_F(TeamDialogsTest, severalTeamsOfferAChoiceThatOnlyAPickedTeamSends) {
    LoginForm form(services(), factory());
    EXPECT_TRUE(form.teamsInput().isHidden());
    for (int round = 1; round <= 2; ++round) {
        server.script("POST /v1/login", {{401, teamsReply()}});
        type(form.emailInput(), QStringLiteral("ada@example.org"));
        form.login();
        const QJsonObject sent = awaitRequest("POST /v1/login", round);
        EXPECT_FALSE(sent.contains("team_id")) << "the placeholder sends no team, round " << round;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form.teamsInput().isHidden(); }, 20000));
        TestSupport::waitUntil([&] { return !form.loginButton().showProgress(); }, 20000);
        EXPECT_EQ(form.errorHint().value(), localized(QStringLiteral("TeamLoginSelectTeam")));
        // Rebuilt, not extended: placeholder, separator, two teams, names as the server sent them.
        const QList<FormItem> items = form.teamsInput().items();
        ASSERT_EQ(items.size(), 4);
        EXPECT_FALSE(items.at(0).isEnabled());
        EXPECT_TRUE(items.at(1).isSeparator());
        EXPECT_EQ(items.at(2).name(), QStringLiteral("<b>Crew</b>"));
        EXPECT_EQ(items.at(3).value(), QStringLiteral("t-2"));
        EXPECT_EQ(form.teamsInput().selectedIndex(), 0);
    }
    dynamic_cast<FormDropDownCore&>(form.teamsInput()).choose(3);
    server.script("POST /v1/login", {{401, R"({"error":"invalid_grant"})"}});
    form.login();
    EXPECT_EQ(awaitRequest("POST /v1/login", 3).value("team_id").toString(), QStringLiteral("t-2"));
}

TEST_F(TeamDialogsTest, anAccountNotActivatedTurnsTheSecondButtonIntoAResend) {
    LoginForm form(services(), factory());
    server.script("POST /v1/login", {{401, R"({"error":"not_activated"})"}});
    type(form.emailInput(), QStringLiteral("new@example.org"));
    form.login();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form.shouldSendActivationMail(); }, 20000));
    EXPECT_EQ(form.forgotPasswordInput().title(),
              localized(QStringLiteral("TeamLoginResendActivationButton")));

    server.script("POST /v1/resend_activation", {{400, R"({"error":"unknown"})"}});
    click(form.forgotPasswordInput());
    EXPECT_EQ(awaitRequest("POST /v1/resend_activation").value("email").toString(),
              QStringLiteral("new@example.org"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form.forgotPasswordInput().showProgress(); }, 20000));
    EXPECT_EQ(form.errorHint().value(), localized(QStringLiteral("TeamLoginSelectTeam")));

    server.script("POST /v1/resend_activation", {{200, "{}"}});
    click(form.forgotPasswordInput());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return stateTitle(form).has_value(); }, 20000));
    EXPECT_EQ(stateTitle(form), localized(QStringLiteral("TeamTitle")));
}

TEST_F(TeamDialogsTest, aSuccessfulLoginSignsInAndCloses) {
    server.addAccount(memberJSON(QStringLiteral("m-1"), QStringLiteral("Ada"), 1, 99), QStringLiteral("pw"),
                      QStringLiteral("Crew"));
    LoginForm form(services(), factory());
    QObject receiver;
    int closed = 0;
    form.addObserver(
        &receiver, [&](EventProtocol*, const QVariant&) { ++closed; }, Form::Event::close);
    type(form.emailInput(), QStringLiteral("m-1@example.org"));
    type(form.passwordInput(), QStringLiteral("pw"));
    form.login();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closed == 1; }, 20000));
    ASSERT_TRUE(world->teamSession().member());
    EXPECT_EQ(world->teamSession().member()->id(), QStringLiteral("m-1"));
}

TEST_F(TeamDialogsTest, theBrowserSignInOpensTheServersPageForASignInBegunHereThatItsCodeCompletes) {
    server.addAccount(memberJSON(QStringLiteral("m-1"), QStringLiteral("Ada"), 1, 99), QStringLiteral("pw"),
                      QStringLiteral("Crew"));
    BrowserStub browser;
    LoginForm form(services(), factory());
    click(form.browserLoginButton());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return browser.opened.size() == 1; }, 20000));
    EXPECT_FALSE(form.browserLoginButton().showProgress());
    EXPECT_TRUE(form.errorHint().isHidden());
    const QUrl page = browser.opened.first();
    EXPECT_EQ(page.adjusted(QUrl::RemoveQuery).toString(), server.baseURL() + QStringLiteral("v1/authorize"));
    const QUrlQuery query(page);
    EXPECT_EQ(query.queryItemValue("response_type"), QStringLiteral("code"));
    EXPECT_EQ(query.queryItemValue("client_id"), QStringLiteral("velt3_client"));
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded), QStringLiteral("velt://login"));
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
    const QString state = query.queryItemValue("state");
    const QString challenge = query.queryItemValue("code_challenge");
    EXPECT_EQ(state.size(), 43);
    EXPECT_EQ(challenge.size(), 43);
    EXPECT_TRUE(server.requests("POST /v1/access_token").isEmpty()) << "nothing but the page before the code";

    // The user signs in on the page; the server sends the code back with the state, and only
    // the verifier behind the challenge gets the tokens for it.
    ASSERT_TRUE(world->apiClient().login(server.authorize(QStringLiteral("m-1"), challenge), state));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return world->teamSession().member().has_value(); }, 20000));
    EXPECT_EQ(world->teamSession().member()->id(), QStringLiteral("m-1"));
    EXPECT_EQ(server.requests("POST /v1/access_token").size(), 1);
}

TEST_F(TeamDialogsTest, aBrowserThatDoesNotStartLeavesTheAddressToOpenByHand) {
    BrowserStub unavailable(false);
    LoginForm form(services(), factory());
    form.loginInBrowser();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form.errorHint().isHidden(); }, 20000));
    const QString shown = form.errorHint().value();
    const QString prefix = localized(QStringLiteral("TeamLoginBrowserNotOpened")).arg(QString());
    ASSERT_TRUE(shown.startsWith(prefix)) << shown.toStdString();
    const QUrl page(shown.mid(prefix.size()));
    EXPECT_EQ(page.adjusted(QUrl::RemoveQuery).toString(), server.baseURL() + QStringLiteral("v1/authorize"));
    EXPECT_FALSE(QUrlQuery(page).queryItemValue("state").isEmpty());
    EXPECT_FALSE(form.browserLoginButton().showProgress());
}

TEST_F(TeamDialogsTest, thePasswordResetAnswersEachReply) {
    struct Case {
        int status;
        QByteArray body;
        std::optional<const char*> stateTitleKey;
        std::optional<const char*> errorKey;
        bool teams;
    };
    const Case cases[] = {
        {200, "{}", "TeamTitle", std::nullopt, false},
        {401, teamsReply(), std::nullopt, "TeamLoginSelectTeam", true},
        {400, R"({"error":"unknown_email"})", std::nullopt, "TeamResetPasswordInvalidEmail", false},
    };
    int sent = 0;
    for (const Case& c : cases) {
        ForgotPasswordForm form(services(), factory());
        server.script("POST /v1/pw_reminder", {{c.status, c.body}});
        type(form.emailInput(), QStringLiteral("ada@example.org"));
        form.sendReset();
        EXPECT_EQ(awaitRequest("POST /v1/pw_reminder", ++sent).value("email").toString(),
                  QStringLiteral("ada@example.org"));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form.sendButton().showProgress(); }, 20000));
        EXPECT_EQ(stateTitle(form),
                  c.stateTitleKey ? std::optional(localized(QLatin1String(*c.stateTitleKey))) : std::nullopt);
        if (c.errorKey) {
            EXPECT_EQ(form.errorHint().value(), localized(QLatin1String(*c.errorKey)));
        }
        EXPECT_EQ(form.teamsInput().isHidden(), !c.teams);
    }
}

TEST_F(TeamDialogsTest, aTeamIsCreatedOnlyWithTheTermsAccepted) {
    CreateTeamForm form(services(), factory());
    type(form.nameInput(), QStringLiteral("Ada"));
    type(form.emailInput(), QStringLiteral("ada@example.org"));
    type(form.teamNameInput(), QStringLiteral("Crew"));
    form.createTeam();
    EXPECT_EQ(form.errorHint().value(), localized(QStringLiteral("TeamCreateErrorTerms")));
    TestSupport::spinFor(100);
    EXPECT_TRUE(server.requests("POST /v1/team").isEmpty());

    struct Case {
        int status;
        QByteArray body;
        std::optional<const char*> errorKey;
    };
    const Case cases[] = {
        {400, R"({"error":"invalid_team_name"})", "TeamCreateErrorTeamName"},
        {400, R"({"error":"invalid_email"})", "TeamCreateErrorEmail"},
        {500, "", "TeamCreateErrorUnknown"},
        // A success that names an error too is a success.
        {200, R"({"error":"invalid_name"})", std::nullopt},
    };
    dynamic_cast<FormCheckBoxCore&>(form.termsCheckbox()).toggle();
    int sent = 0;
    for (const Case& c : cases) {
        server.script("POST /v1/team", {{c.status, c.body}});
        form.createTeam();
        const QJsonObject body = awaitRequest("POST /v1/team", ++sent);
        EXPECT_EQ(body.value("team_name").toString(), QStringLiteral("Crew"));
        EXPECT_EQ(body.value("newsletter").toBool(), false);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form.createButton().showProgress(); }, 20000));
        if (c.errorKey) {
            EXPECT_FALSE(form.errorHint().isHidden());
            EXPECT_EQ(form.errorHint().value(), localized(QLatin1String(*c.errorKey)));
        } else {
            EXPECT_EQ(stateTitle(form), localized(QStringLiteral("TeamCreateSuccessTitle")));
        }
    }
    EXPECT_FALSE(world->teamSession().member()) << "creating a team signs nobody in";
}

TEST_F(TeamDialogsTest, renamingNeedsFourCharactersAsTheUserSeesThem) {
    signIn(memberJSON(QStringLiteral("m-1"), QStringLiteral("Ada"), 1, 99));
    world->teamSession().setTeamName(std::nullopt);
    RenameTeamForm form(services(), factory());
    EXPECT_EQ(form.teamNameInput().value(), QString());
    EXPECT_FALSE(form.doneButton().enabled());
    struct Case {
        QString name;
        bool enabled;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), false},
        {QStringLiteral("abcd"), true},
        // Three flags are six code points and twelve UTF-16 units, yet three characters.
        {QStringLiteral("🇩🇪🇫🇷🇮🇹"), false},
        {QStringLiteral("e\u0301e\u0301e\u0301e\u0301"), true},
        // The blanks around a name are no part of it.
        {QStringLiteral("    "), false},
        {QStringLiteral("  abc  "), false},
        {QStringLiteral("  abcd  "), true},
    };
    for (const Case& c : cases) {
        type(form.teamNameInput(), c.name);
        // The field reports its change a moment after the typing.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return form.doneButton().enabled() == c.enabled; }))
            << c.name.toStdString();
    }
}

TEST_F(TeamDialogsTest, aRefusedRenameShowsTheErrorAndAnAcceptedOneCloses) {
    signIn(memberJSON(QStringLiteral("m-1"), QStringLiteral("Ada"), 1, 99));
    RenameTeamForm form(services(), factory());
    EXPECT_EQ(form.teamNameInput().value(), QStringLiteral("Crew"));
    QObject receiver;
    int closed = 0;
    form.addObserver(
        &receiver, [&](EventProtocol*, const QVariant&) { ++closed; }, Form::Event::close);
    type(form.teamNameInput(), QStringLiteral("Team Ω"));
    server.script("PUT /v1/team", {{400, R"({"error":"invalid_team_name"})"}});
    form.rename();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form.errorHint().isHidden(); }, 20000));
    EXPECT_EQ(form.errorHint().value(), localized(QStringLiteral("TeamCreateErrorTeamName")));
    EXPECT_EQ(world->teamSession().teamName(), QStringLiteral("Crew"));

    form.rename();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closed == 1; }, 20000));
    EXPECT_TRUE(form.errorHint().isHidden());
    EXPECT_EQ(world->teamSession().teamName(), QStringLiteral("Team Ω"));
}

TEST_F(TeamSignInWithoutServerTest, theFormSaysWhatKeepsAnAddressFromBeingUsedAndSendsNoAccountThere) {
    LoginForm form(services(), factory());
    EXPECT_EQ(form.serverInput().value(), QString());
    EXPECT_FALSE(form.errorHint().isHidden()) << "the form says at once that no team server is set up";
    EXPECT_EQ(form.errorHint().value(), localized(QStringLiteral("TeamServerMissing")));

    PlainWebServer plain;
    QString stopped;
    {
        PlainWebServer gone;
        stopped = gone.baseURL();
    }
    struct Case {
        QString address;
        QString error;
        int plainRequests;
    };
    const Case cases[] = {
        {QStringLiteral("  "), localized(QStringLiteral("TeamServerMissing")), 0},
        {QStringLiteral("team.example.org"), localized(QStringLiteral("TeamServerAddressRefused")), 0},
        {QStringLiteral("http://team.example.org/"), localized(QStringLiteral("TeamServerAddressRefused")),
         0},
        {QStringLiteral("ftp://127.0.0.1/"), localized(QStringLiteral("TeamServerAddressRefused")), 0},
        {plain.baseURL(),
         localized(QStringLiteral("TeamServerNotATeamServer")).arg(plain.baseURL(), QStringLiteral("404")),
         1},
    };
    for (const Case& c : cases) {
        signIn(form, c.address);
        EXPECT_EQ(form.errorHint().value(), c.error) << c.address.toStdString();
        EXPECT_EQ(plain.requestCount(), c.plainRequests)
            << "the check alone, no sign-in: " << c.address.toStdString();
    }
    signIn(form, stopped);
    EXPECT_TRUE(form.errorHint().value().startsWith(
        localized(QStringLiteral("TeamServerNotReachable")).arg(stopped, QString())))
        << form.errorHint().value().toStdString();

    BrowserStub browser;
    type(form.serverInput(), QStringLiteral("team.example.org"));
    form.loginInBrowser();
    EXPECT_EQ(form.errorHint().value(), localized(QStringLiteral("TeamServerAddressRefused")));
    EXPECT_TRUE(browser.opened.isEmpty()) << "no sign-in page of a refused address";

    EXPECT_EQ(world->localPreferences().teamServerURL(), QString()) << "no refused address is kept";
    EXPECT_EQ(world->apiClient().endpointURL(), QString());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(world->teamSession().member());
}

TEST_F(TeamSignInWithoutServerTest, aTeamServersAddressIsKeptAndSignedInTo) {
    server.addAccount(memberJSON(QStringLiteral("m-1"), QStringLiteral("Ada"), 1, 99), QStringLiteral("pw"),
                      QStringLiteral("Crew"));
    LoginForm form(services(), factory());
    const QString typed = QStringLiteral(" ") + server.baseURL().chopped(1);
    signIn(form, typed);
    ASSERT_TRUE(world->teamSession().member()) << form.errorHint().value().toStdString();
    EXPECT_EQ(world->teamSession().member()->id(), QStringLiteral("m-1"));
    EXPECT_EQ(world->localPreferences().teamServerURL(), typed.trimmed());
    EXPECT_EQ(world->apiClient().endpointURL(), server.baseURL());
    EXPECT_EQ(server.requests("POST /v1/refresh_token").size(), 1) << "checked before the sign-in";
    EXPECT_EQ(server.requests("POST /v1/login").size(), 1);
    EXPECT_EQ(LoginForm(services(), factory()).serverInput().value(), typed.trimmed())
        << "the next sign-in shows the address kept";
}
