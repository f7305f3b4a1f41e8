// Starts the real Velt3 program on an X server and a session bus of the test's own, on
// empty data and settings folders, and looks at it as a user would.

#include "support/TestSupport.h"
#include "support/XServer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtGui/QImage>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

namespace {

const QString kBusName = QStringLiteral("example.velt.Velt3-macOS");

// The program's environment: the test's display and bus, and folders of its own.
QProcessEnvironment programEnvironment(const XServer& server, const QTemporaryDir& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    return environment;
}

std::optional<QRect> mainWindow(const XServer& server, const QString& screen) {
    for (const auto& [name, frame] : server.viewableWindows())
        if (name.startsWith(screen) && name.endsWith(QStringLiteral("Velt3")))
            return frame;
    return std::nullopt;
}

// The folders of the program's environment, the runtime one private as the session's is.
bool makeFolders(const QTemporaryDir& home) {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        if (!QDir().mkpath(home.filePath(QString::fromLatin1(name))))
            return false;
    return QFile::setPermissions(home.filePath(QStringLiteral("XDG_RUNTIME_DIR")),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The number the query's first column answers on the database at `path`; -1 on an error.
qint64 countIn(const QString& path, const char* query) {
    sqlite3* db = nullptr;
    qint64 count = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kBusName, QStringLiteral("/example/velt/Velt3"),
                                       QStringLiteral("example.velt.Velt3.Application"), method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

} // namespace

TEST(Velt3SmokeTest, theCommandLineIsAnsweredWithoutADisplayOrARunningProgram) {
    struct Case {
        const char* sentence;
        QStringList arguments;
        QRegularExpression printed;
    };
    const Case cases[] = {
        {"the usage",
         {QStringLiteral("--help")},
         QRegularExpression(QStringLiteral("^Usage: Velt3 .*--version.*--intent list"),
                            QRegularExpression::DotMatchesEverythingOption)},
        // The version of the build and the source revision it was built from.
        {"the version",
         {QStringLiteral("--version")},
         QRegularExpression(QStringLiteral("^Velt3 %1 \\([^()\\s]+\\)\n$")
                                .arg(QRegularExpression::escape(QStringLiteral(VELT3_VERSION))))},
        {"the intents",
         {QStringLiteral("--intent"), QStringLiteral("list")},
         QRegularExpression(QStringLiteral("\n  StartTimer\n      category="))},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    for (const Case& c : cases) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VELT3_EXECUTABLE), c.arguments);
        ASSERT_TRUE(program.waitForFinished(30000)) << c.sentence;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.sentence;
        EXPECT_EQ(program.exitCode(), 0) << c.sentence;
        const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
        EXPECT_TRUE(c.printed.match(printed).hasMatch()) << c.sentence << ": " << printed.toStdString();
    }
    EXPECT_NE(QStringLiteral(VELT3_VERSION), QStringLiteral("0.0.0"));
}

TEST(Velt3SmokeTest, startsShowsItsWindowTakesURLsFromLaterStartsAndQuitsThroughItsBusName) {
    XServer server;
    ASSERT_TRUE(server.isRunning()) << "Xvfb is one of the packages the tests need";
    QTemporaryDir home;
    ASSERT_TRUE(makeFolders(home));
    QProcess program;
    program.setProcessEnvironment(programEnvironment(server, home));
    // Read at the end: the helper the program starts writes here too.
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.start(QStringLiteral(VELT3_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted());

    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kBusName).value(); },
        20000))
        << "the program owns its name on the session bus";
    EXPECT_TRUE(TestSupport::waitUntil(
        [] {
            return QDBusConnection::sessionBus()
                .interface()
                ->isServiceRegistered(QStringLiteral("example.velt.Velt3-MenubarHelper"))
                .value();
        },
        20000))
        << "the program starts its menu-bar helper";
    std::optional<QRect> frame;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (frame = mainWindow(server, QStringLiteral("Projects"))).has_value(); }, 20000))
        << "the main window shows the projects once the store has loaded";
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("XDG_DATA_HOME/Velt3/Velt3.data"))));

    // Not blank: the toolbar, the menu and the screen's name draw in several colours (the
    // window may show before its first paint has reached the screen).
    const auto colourCount = [&](const QImage& shot) {
        std::set<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                colours.insert(shot.pixel(x, y) & 0xFFFFFF);
        return colours.size();
    };
    QImage shot;
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return colourCount(shot = server.screenshot(*frame)) > 8; }, 10000))
        << "the screenshot shows " << colourCount(shot) << " colours";
    shot.save(home.filePath(QStringLiteral("main-window.png")));

    // A later start hands its URL to the running program and ends; so does one with a
    // malformed URL, which the program ignores.
    for (const QString& url : {QStringLiteral("velt://time_entry/E-1"), QStringLiteral("velt://%%zz")}) {
        QProcess second;
        second.setProcessEnvironment(programEnvironment(server, home));
        second.start(QStringLiteral(VELT3_EXECUTABLE), {url});
        ASSERT_TRUE(second.waitForFinished(20000)) << url.toStdString();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << url.toStdString();
    }
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        return mainWindow(server, QStringLiteral("Records")).has_value();
    })) << "the handed URL showed the records";
    EXPECT_EQ(program.state(), QProcess::Running);

    EXPECT_EQ(call(QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The updates that came while the helper was still claiming its name started no second one.
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_FALSE(errors.contains(QStringLiteral("running already"))) << errors.toStdString();
}

TEST(Velt3SmokeTest, quittingLeavesEverySaveInTheDataFileAlone) {
    struct Case {
        const char* sentence;
        std::function<void(QProcess& program)> quit;
    };
    const Case cases[] = {
        {"the quit command", [](QProcess&) { call(QStringLiteral("Quit")); }},
        {"the end of the session (SIGTERM)", [](QProcess& program) { program.terminate(); }},
    };
    XServer server;
    ASSERT_TRUE(server.isRunning()) << "Xvfb is one of the packages the tests need";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        QTemporaryDir home;
        ASSERT_TRUE(makeFolders(home));
        QProcess program;
        program.setProcessEnvironment(programEnvironment(server, home));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(VELT3_EXECUTABLE), {});
        ASSERT_TRUE(program.waitForStarted());
        // Shown once the start-up has stored the synced preferences.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return mainWindow(server, QStringLiteral("Projects")).has_value(); }, 20000));

        c.quit(program);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        // A user who copies the data file without the files beside it copies the data.
        const QString data = home.filePath(QStringLiteral("XDG_DATA_HOME/Velt3/Velt3.data"));
        const QString copy = home.filePath(QStringLiteral("copy/Velt3.data"));
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("copy"))));
        ASSERT_TRUE(QFile::copy(data, copy));
        EXPECT_EQ(countIn(copy, "SELECT count(*) FROM meta WHERE key = 'store_uuid'"), 1);
        EXPECT_EQ(countIn(copy, "SELECT count(*) FROM preferences"), 1);
    }
}

TEST(Velt3SmokeTest, aSecondProcessThatTheBusLetsThroughNeverOpensTheStoreOfTheFirst) {
    XServer server;
    ASSERT_TRUE(server.isRunning()) << "Xvfb is one of the packages the tests need";
    QTemporaryDir home;
    ASSERT_TRUE(makeFolders(home));
    QProcess first;
    first.setProcessEnvironment(programEnvironment(server, home));
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QStringLiteral(VELT3_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return mainWindow(server, QStringLiteral("Projects")).has_value(); }, 20000));

    // Without a bus to ask, the second start cannot know of the first.
    QProcessEnvironment noBus = programEnvironment(server, home);
    noBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                 QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    QProcess second;
    second.setProcessEnvironment(noBus);
    second.start(QStringLiteral(VELT3_EXECUTABLE), {});
    const bool ended = second.waitForFinished(20000);
    if (!ended) {
        second.kill();
        second.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the second process runs on the first one's data folder";
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("data folder")));
    EXPECT_EQ(first.state(), QProcess::Running);

    EXPECT_EQ(call(QStringLiteral("Quit")).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    // The lock goes with the process: the next start runs.
    QProcess next;
    next.setProcessEnvironment(noBus);
    next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    next.start(QStringLiteral(VELT3_EXECUTABLE), {});
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return mainWindow(server, QStringLiteral("Projects")).has_value(); }, 20000));
    next.terminate();
    ASSERT_TRUE(next.waitForFinished(20000));
    EXPECT_EQ(next.exitCode(), 0);
}

TEST(Velt3SmokeTest, losingTheSessionBusEndsTheProgramWithItsSavesInTheDataFile) {
    XServer server;
    ASSERT_TRUE(server.isRunning()) << "Xvfb is one of the packages the tests need";
    QTemporaryDir home;
    ASSERT_TRUE(makeFolders(home));
    // A bus of the test's own, so that it can go; without service folders, as the test's bus.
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
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();

    QProcessEnvironment environment = programEnvironment(server, home);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.start(QStringLiteral(VELT3_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return mainWindow(server, QStringLiteral("Projects")).has_value(); }, 20000));

    daemon.terminate();
    ASSERT_TRUE(daemon.waitForFinished(10000));
    const bool ended = program.waitForFinished(20000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the program lives on without its name";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError()).contains(QStringLiteral("session bus")));
    const QString data = home.filePath(QStringLiteral("XDG_DATA_HOME/Velt3/Velt3.data"));
    EXPECT_EQ(countIn(data, "SELECT count(*) FROM preferences"), 1);
}
