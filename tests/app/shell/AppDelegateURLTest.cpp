#include "AppDelegateFixture.h"

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/plugins/JavaScriptHelper.h"
#include "app/Classes/plugins/PluginAuthorization.h"
#include "app/Classes/plugins/PluginSecrets.h"
#include "app/Classes/preferences/PreferencesViewController.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/LockedKeychainStore.h"
#include "app/Classes/team/OAuth2Handler.h"
#include "app/Classes/teamscreen/LoginForm.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementHintText.h"

#include "BrowserStub.h"

#include "team/TestKeyring.h"
#include "team/TestTeamServer.h"

#include <QtCore/QUrlQuery>
#include <QtGui/QDesktopServices>

namespace {

// The program after its start-up, signed out, with a team server of the test's own.
class AppDelegateURLTest : public AppDelegateFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(keyring.failure().toStdString(), "");
        defaults().set(LocalPreferences::key(QStringLiteral("teamServerURL")), server.baseURL());
        AppDelegateFixture::SetUp();
        launch();
    }

    TestKeyring keyring;
    TestTeamServer server;
};

} // namespace

TEST_F(AppDelegateURLTest, eachCommandShowsWhatItNames) {
    struct Case {
        const char* url;
        MainScreen screen;
        std::optional<QString> popover;
        bool keepsURL;
    };
    const Case cases[] = {
        {"velt://time_entry/E-7", MainScreen::records, std::nullopt, true},
        {"velt://projects/P-1", MainScreen::projects, std::nullopt, true},
        {"velt://team", MainScreen::projects, localized(QStringLiteral("TeamLoginHeadline")), true},
        {"velt://login", MainScreen::projects, localized(QStringLiteral("TeamLoginHeadline")), false},
        // Words in a query or a path choose nothing: no sign-in starts.
        {"velt://projects?next=login&code=x", MainScreen::projects, std::nullopt, true},
        {"velt://show_timers", MainScreen::projects, std::nullopt, true},
        {"velt://", MainScreen::projects, std::nullopt, true},
        // The previous version's call-back imports only what this run asked for: unasked, it
        // is used up and changes nothing.
        {"velt://group_backup_done", MainScreen::projects, std::nullopt, false},
        // The invoicing application's offer names no file here: refused, the URL used up.
        {"velt://grandtotal/offer", MainScreen::projects, std::nullopt, false},
        // A plug-in's authorisation this program did not begin: refused, the URL used up.
        {"velt://export/lexoffice?code=c&state=s", MainScreen::projects, std::nullopt, false},
    };
    for (const Case& c : cases) {
        delegate->showScreen(MainScreen::statistics);
        delegate->showScreen(MainScreen::projects);
        delegate->handleURLEvent(QString::fromUtf8(c.url));
        EXPECT_EQ(delegate->currentScreen(), c.screen) << c.url;
        EXPECT_EQ(popoverTitle(), c.popover) << c.url;
        EXPECT_EQ(world->lastURL().has_value(), c.keepsURL) << c.url;
    }
    EXPECT_TRUE(server.requests().isEmpty());

    // The preferences window takes a URL naming the plug-ins: it opens on their tab.
    delegate->handleURLEvent(QStringLiteral("velt://preferences/plugins"));
    auto* preferences =
        dynamic_cast<PreferencesViewController*>(delegate->detachedWindow(MainScreen::preferences));
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->selectedTab(), PreferencesViewController::plugins);
    EXPECT_EQ(world->lastURL(), std::nullopt);
    delegate->handleURLEvent(QStringLiteral("velt://preferences"));
    // A text that is no URL leaves the last one as it was.
    for (const char* text : {"", "not a url", "velt://proj ects/%zz"}) {
        delegate->handleURLEvent(QString::fromUtf8(text));
        EXPECT_EQ(world->lastURL(), QUrl(QStringLiteral("velt://preferences"))) << text;
    }
}

// Links of the program's own scheme that a form opens (e.g. "Install more plug-ins…") stay in
// this process instead of going to the desktop.
TEST_F(AppDelegateURLTest, theProgramsOwnLinksOpenedAnywhereReachIt) {
    EXPECT_TRUE(QDesktopServices::openUrl(QUrl(QStringLiteral("velt://preferences/plugins"))));
    auto* preferences =
        dynamic_cast<PreferencesViewController*>(delegate->detachedWindow(MainScreen::preferences));
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->selectedTab(), PreferencesViewController::plugins);
}

TEST_F(AppDelegateURLTest, onlyTheCallbackOfTheSignInTheFormBeganSignsInAndAnyOtherIsRefusedWithANotice) {
    server.addAccount(memberJSON(QStringLiteral("m-9"), QStringLiteral("Ada"), 1, 99), QStringLiteral("pw"),
                      QStringLiteral("Team A"));
    const auto shownNotice = [&]() -> std::optional<QString> {
        auto* form = dynamic_cast<LoginForm*>(popoverForm().get());
        if (!form || form->errorHint().isHidden())
            return std::nullopt;
        return form->errorHint().value();
    };
    const QString refused = localized(QStringLiteral("TeamLoginCallbackRefused"));
    // Without a sign-in begun here every code is refused: a sign-in form takes the place of
    // another form and says so, and one already open says so again.
    delegate->showScreen(MainScreen::teamCreate);
    std::shared_ptr<Form> first;
    for (const char* url : {"velt://login?code=c-1", "velt://login?code=c-1&state=s"}) {
        delegate->handleURLEvent(QString::fromUtf8(url));
        EXPECT_FALSE(world->lastURL().has_value()) << url;
        EXPECT_EQ(shownNotice(), refused) << url;
        if (!first)
            first = popoverForm();
        EXPECT_EQ(popoverForm(), first) << url;
    }

    // The form that says so begins one in the browser.
    const auto form = std::dynamic_pointer_cast<LoginForm>(popoverForm());
    ASSERT_NE(form, nullptr);
    BrowserStub browser;
    form->loginInBrowser();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return browser.opened.size() == 1; }, 20000))
        << form->errorHint().value().toStdString();
    const QUrlQuery begun(browser.opened.first());
    const QString state = begun.queryItemValue(QStringLiteral("state"));
    const QString code =
        server.authorize(QStringLiteral("m-9"), begun.queryItemValue(QStringLiteral("code_challenge")));

    // A link from elsewhere, with the code but another state or none, is used up and refused.
    for (const QString& url : {QStringLiteral("velt://login?code=%1&state=forged").arg(code),
                               QStringLiteral("velt://login?code=%1").arg(code)}) {
        delegate->handleURLEvent(url);
        EXPECT_FALSE(world->lastURL().has_value());
        EXPECT_EQ(shownNotice(), refused) << url.toStdString();
    }
    TestSupport::spinFor(100);
    EXPECT_TRUE(server.requests("POST /v1/access_token").isEmpty()) << "no code was sent";
    EXPECT_FALSE(world->teamSession().member().has_value());

    delegate->handleURLEvent(QStringLiteral("velt://login?code=%1&state=%2").arg(code, state));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return world->teamSession().member().has_value(); }, 10000));
    EXPECT_EQ(world->teamSession().member()->id(), QStringLiteral("m-9"));
    // The administrator's sign-in shows the team.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return delegate->currentScreen() == MainScreen::team; }));
}

TEST_F(AppDelegateURLTest, aPluginsAuthorisationKeepsItsCodeForThatPluginAndShowsTheExport) {
    const QString state = PluginAuthorization::begin(QStringLiteral("invoices"));
    delegate->handleURLEvent(QStringLiteral("velt://export/lexoffice?code=&state=%1").arg(state));
    TestSupport::spinFor(50);
    EXPECT_EQ(delegate->detachedWindow(MainScreen::exportData), nullptr) << "no code, no export window";
    EXPECT_FALSE(world->lastURL().has_value());

    const QString again = PluginAuthorization::begin(QStringLiteral("invoices"));
    delegate->handleURLEvent(
        QStringLiteral("velt://export/lexoffice?code=first&code=second&state=%1").arg(again));
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        return delegate->detachedWindow(MainScreen::exportData) != nullptr;
    })) << "the export window opens again";
    EXPECT_FALSE(world->lastURL().has_value());
    LockedKeychainStore secrets(pluginKeychainPrefix(QStringLiteral("invoices")));
    EXPECT_EQ(secrets.get(PluginAuthorization::codeKey()), QStringLiteral("first"));
}

TEST_F(AppDelegateURLTest, theNotificationButtonsOpenStopAndShow) {
    Project* project = world->model().createProject(SourceType::local);
    auto* task = static_cast<TimedTask*>(world->model().createTask(project, TaskType::timed));
    ATaskRecord* record = world->timeTracker().start(task);
    ASSERT_NE(record, nullptr);
    Clock::advanceForTesting(3600);

    delegate->window()->hide();
    delegate->userNotificationAction(NotificationController::Action::openVelt, {});
    EXPECT_TRUE(delegate->window()->isVisible());

    delegate->userNotificationAction(NotificationController::Action::stopTimer, {});
    EXPECT_TRUE(world->model().runningRecords(TaskType::all).isEmpty());
    EXPECT_EQ(record->value(QStringLiteral("timeEnd")).toDateTime(), Clock::now());
    delegate->userNotificationAction(NotificationController::Action::stopTimer, {});

    delegate->userNotificationAction(NotificationController::Action::showEntry, {{"uniqueID", "E-42"}});
    EXPECT_EQ(delegate->currentScreen(), MainScreen::records);
    EXPECT_EQ(world->lastURL(), QUrl(QStringLiteral("velt://time_entry/E-42")));
    delegate->userNotificationAction(NotificationController::Action::showEntry, {{"uniqueID", 42}});
    EXPECT_EQ(world->lastURL(), QUrl(QStringLiteral("velt://time_entry/")));
}

TEST_F(AppDelegateURLTest, thePushTokenGoesToTheTeamServerOnlyWhileSignedIn) {
    EXPECT_EQ(AppDelegate::deviceTokenText(QByteArray::fromHex("00ff0a10")), QStringLiteral("00ff0a10"));
    const QByteArray token = QByteArray::fromHex("0102abcdef");
    delegate->didRegisterForRemoteNotifications(token);
    TestSupport::spinFor(100);
    EXPECT_TRUE(server.requests().isEmpty());

    server.script("PUT /v1/device_token", {{200, "{}"}});
    const auto tokens = server.grantTokens(QStringLiteral("m-1"));
    world->apiClient().oauth2Handler().updateCredentials(tokens.first, tokens.second);
    world->teamSession().setMember(member(TeamMember::Role::user));
    delegate->didRegisterForRemoteNotifications(token);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !server.requests("PUT /v1/device_token").isEmpty(); }));
    EXPECT_EQ(server.requests("PUT /v1/device_token").first().json().value("device_token").toString(),
              QStringLiteral("0102abcdef"));
}
