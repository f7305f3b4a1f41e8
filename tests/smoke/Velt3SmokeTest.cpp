// Starts the real Velt3 program on an X server and a session bus of the test's own, on
// empty data and settings folders, and looks at it as a user would.

#include "support/TestSupport.h"
#include "support/XServer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtGui/QImage>

#include <gtest/gtest.h>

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

QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kBusName, QStringLiteral("/example/velt/Velt3"),
                                       QStringLiteral("example.velt.Velt3.Application"), method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

} // namespace

TEST(Velt3SmokeTest, startsShowsItsWindowTakesURLsFromLaterStartsAndQuitsThroughItsBusName) {
    XServer server;
    ASSERT_TRUE(server.isRunning()) << "Xvfb is one of the packages the tests need";
    QTemporaryDir home;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        ASSERT_TRUE(QDir().mkpath(home.filePath(QString::fromLatin1(name))));
    QFile::setPermissions(home.filePath(QStringLiteral("XDG_RUNTIME_DIR")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess program;
    program.setProcessEnvironment(programEnvironment(server, home));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(VELT3_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted());

    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kBusName).value(); },
        20000))
        << "the program owns its name on the session bus";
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
}
