#include "PreferencesFixture.h"

#include "app/Classes/model/entities/Project.h"
#include "app/Classes/preferences/PreferencesSyncForm.h"
#include "app/Classes/sync/CloudKitCache.h"
#include "app/Classes/sync/CloudKitSync.h"
#include "app/Classes/sync/CloudSyncSetup.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/objectstore/ObjectContext.h"

#include "Plinth/Localization.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormTextInputCore.h"

#include "clouddb/TestCloudServer.h"
#include "team/TestKeyring.h"
#include "web/WebServers.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTimer>

#include <future>
#include <thread>

// The sync pane of a started world, a CouchDB server of the test's own with the user "anna"
// who is no administrator, and a Secret Service of the test's own.
class PreferencesSyncFormCloudTest : public PreferencesFixture {
protected:
    static constexpr int syncLimitMs = 120000;
    static constexpr const char* annasDatabase = "userdb-616e6e61";

    void SetUp() override {
        PreferencesFixture::SetUp();
        ASSERT_TRUE(keyring.failure().isEmpty()) << keyring.failure().toStdString();
        prepare(server);
    }

    // Anna and her database, made by the server's administrator.
    static void prepare(const TestCloudServer& couch) {
        ASSERT_TRUE(couch.failure().isEmpty()) << couch.failure().toStdString();
        ASSERT_EQ(couch.addUser(QStringLiteral("anna"), QStringLiteral("anna-pa55")), 201);
        ASSERT_EQ(couch.request("PUT", QLatin1String(annasDatabase)), 201);
    }
    static QString address(int port, const char* scheme = "http") {
        return QStringLiteral("%1://127.0.0.1:%2/").arg(QLatin1String(scheme)).arg(port);
    }

    CloudKitSync& cloud() const { return world->syncController().cloudKitSync(); }

    // Types the three fields and ticks the box; answers once the check has ended.
    bool tickWith(PreferencesSyncForm& form, const QString& server, const QString& user,
                  const QString& password) {
        dynamic_cast<FormTextInputCore&>(form.cloudServerElement()).textDidChange(server);
        dynamic_cast<FormTextInputCore&>(form.cloudUserElement()).textDidChange(user);
        dynamic_cast<FormTextInputCore&>(form.cloudPasswordElement()).textDidChange(password);
        dynamic_cast<FormCheckBoxCore&>(form.cloudSyncElement()).toggle();
        return checkEnded(form);
    }
    static bool checkEnded(PreferencesSyncForm& form) {
        return TestSupport::waitUntil([&] { return form.cloudConnectButton().enabled(); }, 30000);
    }
    bool syncEnded() const {
        bool ended = false;
        world->syncController().syncAll([&] { ended = true; });
        return TestSupport::waitUntil([&] { return ended; }, syncLimitMs);
    }
    // The names of the projects in anna's database on `couch`, sorted and joined by commas.
    static std::string projectsOn(const TestCloudServer& couch) {
        QByteArray answer;
        couch.request("GET", QLatin1String(annasDatabase) + QStringLiteral("/_all_docs?include_docs=true"),
                      {}, &answer);
        QStringList names;
        for (const QJsonValue& row :
             QJsonDocument::fromJson(answer).object().value(QStringLiteral("rows")).toArray()) {
            const QJsonObject doc = row.toObject().value(QStringLiteral("doc")).toObject();
            if (doc.value(QStringLiteral("recordType")).toString() == Project::entityName())
                names.append(
                    doc.value(QStringLiteral("fields")).toObject().value(QStringLiteral("name")).toString());
        }
        names.sort();
        return names.join(QStringLiteral(", ")).toStdString();
    }
    void addProject(const QString& name) {
        Project* project = model().createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), name);
        ASSERT_TRUE(model().coreDataCoordinator().viewContext()->save());
    }

    TestKeyring keyring;
    TestCloudServer server;
};

TEST_F(PreferencesSyncFormCloudTest, syncComesOnOnlyOnceTheServerAcceptedTheUserAndSaysPlainlyWhatIsWrong) {
    PlainWebServer web;
    SelfSignedServer tls;
    const int stopped = TestCloudServer::freePort();
    const QString fingerprint =
        QString::fromLatin1(tls.certificate().digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    const struct {
        const char* sentence;
        QString server;
        const char* user;
        const char* password;
        QString shown;
    } cases[] = {
        {"no address", QString(), "anna", "anna-pa55", localized(QStringLiteral("CloudSyncSetupNoAddress"))},
        {"plain http to another machine", QStringLiteral("http://couch.example.org:5984/"), "anna",
         "anna-pa55", localized(QStringLiteral("CloudSyncSetupInsecureAddress"))},
        {"no user name", address(server.port()), " ", "anna-pa55",
         localized(QStringLiteral("CloudSyncSetupNoUser"))},
        {"a wrong password", address(server.port()), "anna", "anna-pa56",
         localized(QStringLiteral("CloudSyncSetupWrongPassword"))},
        {"an empty password field with none kept", address(server.port()), "anna", "",
         localized(QStringLiteral("CloudSyncSetupNoKeptPassword"))},
        {"a stopped server", address(stopped), "anna", "anna-pa55",
         localized(QStringLiteral("CloudSyncSetupNotReachable"))
             .arg(QStringLiteral("127.0.0.1:%1").arg(stopped), QStringLiteral("Connection refused"))},
        {"a plain web server", address(web.port()), "anna", "anna-pa55",
         localized(QStringLiteral("CloudSyncSetupNotCouchDB"))
             .arg(QStringLiteral("127.0.0.1:%1").arg(web.port()), QStringLiteral("HTTP 404, text/html"))},
    };
    const auto form = std::make_unique<PreferencesSyncForm>(environment(), factory());
    for (const auto& c : cases) {
        ASSERT_TRUE(tickWith(*form, c.server, QLatin1String(c.user), QLatin1String(c.password)))
            << c.sentence;
        EXPECT_EQ(form->cloudSetupElement().value(), c.shown) << c.sentence;
        EXPECT_FALSE(form->cloudSyncElement().value()) << c.sentence;
        EXPECT_NE(local().cloudSyncState(), 1) << c.sentence;
        EXPECT_FALSE(cloud().enabled()) << c.sentence;
        EXPECT_TRUE(local().cloudSyncServerURL().isEmpty()) << c.sentence << ": nothing is kept";
    }
    // Which certificate is not trusted, so that the user can compare it with the server's.
    ASSERT_TRUE(
        tickWith(*form, address(tls.port(), "https"), QStringLiteral("anna"), QStringLiteral("anna-pa55")));
    const QString refused = form->cloudSetupElement().value();
    EXPECT_TRUE(refused.contains(fingerprint)) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("couch.velt.test"))) << refused.toStdString();
    EXPECT_FALSE(form->cloudSyncElement().value());

    ASSERT_TRUE(tickWith(*form, address(server.port()), QStringLiteral("anna"), QStringLiteral("anna-pa55")));
    EXPECT_EQ(form->cloudSetupElement().value(), QString());
    EXPECT_TRUE(form->cloudSyncElement().value());
    EXPECT_EQ(local().cloudSyncState(), 1);
    EXPECT_TRUE(cloud().enabled());
    EXPECT_EQ(local().cloudSyncServerURL(), address(server.port()));
    EXPECT_EQ(local().cloudSyncUserName(), QStringLiteral("anna"));
    LockedKeychainStore keychain(QStringLiteral("example.velt.Velt3."));
    EXPECT_EQ(keychain.get(QStringLiteral("CloudSyncPassword")), QStringLiteral("anna-pa55"));
    EXPECT_FALSE(TestSupport::readFile(home.filePath(QStringLiteral("defaults.ini"))).contains("anna-pa55"));
    EXPECT_TRUE(form->cloudPasswordElement().value().isEmpty()) << "the password is not left in the field";
}

TEST_F(PreferencesSyncFormCloudTest, anotherServerStartsAfreshAndGetsEverythingOfThisMachine) {
    addProject(QStringLiteral("Harbour survey"));
    const auto form = std::make_unique<PreferencesSyncForm>(environment(), factory());
    ASSERT_TRUE(tickWith(*form, address(server.port()), QStringLiteral("anna"), QStringLiteral("anna-pa55")));
    ASSERT_TRUE(form->cloudSyncElement().value()) << form->cloudSetupElement().value().toStdString();
    ASSERT_TRUE(syncEnded());
    EXPECT_EQ(projectsOn(server), "Harbour survey");
    ASSERT_TRUE(cloud().localCache().serverChangeToken().has_value());

    // The new server knows nothing of what the first one holds: an empty password field
    // keeps the password the Secret Service has.
    TestCloudServer other;
    prepare(other);
    addProject(QStringLiteral("Lighthouse"));
    dynamic_cast<FormTextInputCore&>(form->cloudServerElement()).textDidChange(address(other.port()));
    dynamic_cast<FormButtonCore&>(form->cloudConnectButton()).click();
    ASSERT_TRUE(checkEnded(*form));
    EXPECT_EQ(form->cloudSetupElement().value(), QString());
    EXPECT_TRUE(form->cloudSyncElement().value());
    ASSERT_TRUE(syncEnded());
    EXPECT_EQ(projectsOn(other), "Harbour survey, Lighthouse");
    EXPECT_EQ(projectsOn(server), "Harbour survey") << "the old server is left alone";
    EXPECT_FALSE(cloud().lastSyncStatus().has_value())
        << cloud().lastSyncStatus().value_or(QString()).toStdString();
}

TEST_F(PreferencesSyncFormCloudTest, theWindowGoesOnWhileTheSecretServiceWaitsForTheUserToUnlockTheKeyring) {
    const auto form = std::make_unique<PreferencesSyncForm>(environment(), factory());
    const struct {
        const char* sentence;
        std::function<void()> act;
    } cases[] = {
        {"a typed password is kept",
         [&] {
             dynamic_cast<FormTextInputCore&>(form->cloudServerElement())
                 .textDidChange(address(server.port()));
             dynamic_cast<FormTextInputCore&>(form->cloudUserElement()).textDidChange(QStringLiteral("anna"));
             dynamic_cast<FormTextInputCore&>(form->cloudPasswordElement())
                 .textDidChange(QStringLiteral("anna-pa55"));
             dynamic_cast<FormCheckBoxCore&>(form->cloudSyncElement()).toggle();
         }},
        {"an empty field uses the kept password",
         [&] { dynamic_cast<FormButtonCore&>(form->cloudConnectButton()).click(); }},
    };
    for (const auto& c : cases) {
        // The keyring lets the answers go after half a second of the window's own timer, as a
        // user answering its unlock prompt; a window that waits for the Secret Service never
        // gets there, and a watchdog lets them go after ten seconds.
        ASSERT_TRUE(keyring.holdAnswers()) << c.sentence;
        int ticks = 0;
        bool checkingShown = false;
        QTimer window;
        QObject::connect(&window, &QTimer::timeout, [&] {
            checkingShown = checkingShown || form->cloudSetupElement().value() ==
                                                 localized(QStringLiteral("PreferencesCloudSyncChecking"));
            if (++ticks == 10)
                keyring.releaseAnswers();
        });
        window.start(50);
        std::promise<void> ended;
        std::atomic_bool watchdogReleased = false;
        std::thread watchdog([&, finished = ended.get_future()] {
            if (finished.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
                watchdogReleased = true;
                keyring.releaseAnswers();
            }
        });
        c.act();
        const bool checked = checkEnded(*form);
        ended.set_value();
        watchdog.join();
        ASSERT_TRUE(checked) << c.sentence;
        EXPECT_FALSE(watchdogReleased) << c.sentence << ": the window stopped while the keyring was held";
        EXPECT_TRUE(checkingShown) << c.sentence;
        EXPECT_EQ(form->cloudSetupElement().value(), QString()) << c.sentence;
        EXPECT_TRUE(form->cloudSyncElement().value()) << c.sentence;
        EXPECT_TRUE(cloud().enabled()) << c.sentence;
        EXPECT_EQ(cloud().cloudKitCoordinator().container().configuration().password,
                  QStringLiteral("anna-pa55"))
            << c.sentence;
    }
    EXPECT_EQ(
        LockedKeychainStore(QStringLiteral("example.velt.Velt3.")).get(QStringLiteral("CloudSyncPassword")),
        QStringLiteral("anna-pa55"));
}

TEST_F(PreferencesSyncFormCloudTest, withoutASecretServiceOnTheDesktopSyncStaysOffAndSaysSo) {
    // A session bus of the test's own on which no Secret Service runs or can be started.
    const QString config = home.filePath(QStringLiteral("bus.conf"));
    QFile configFile(config);
    ASSERT_TRUE(configFile.open(QIODevice::WriteOnly));
    configFile.write("<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir=/tmp</listen>"
                     "<auth>EXTERNAL</auth><policy context=\"default\">"
                     "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                     "<allow own=\"*\"/></policy></busconfig>");
    configFile.close();
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return daemon.canReadLine(); }, 10000));
    const QString name = QStringLiteral("without-secrets");
    {
        const QDBusConnection bus =
            QDBusConnection::connectToBus(QString::fromUtf8(daemon.readLine()).trimmed(), name);
        ASSERT_TRUE(bus.isConnected());
        CloudSyncSetup setup(cloud(), local(), bus);
        std::optional<std::optional<QString>> answer;
        setup.connect(address(server.port()), QStringLiteral("anna"), QStringLiteral("anna-pa55"),
                      [&](std::optional<QString> problem) { answer = problem; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return answer.has_value(); }, 30000));
        EXPECT_EQ(answer->value_or(QString()), localized(QStringLiteral("CloudSyncSetupNoSecretService")));
        EXPECT_TRUE(local().cloudSyncServerURL().isEmpty());
        EXPECT_FALSE(cloud().enabled());
    }
    QDBusConnection::disconnectFromBus(name);
    daemon.terminate();
    daemon.waitForFinished();
}
