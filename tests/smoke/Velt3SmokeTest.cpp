// Starts the real Velt3 program on an X server and a session bus of the test's own, on
// empty data and settings folders, and looks at it as a user would.

#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace {

const QString kBusName = QStringLiteral("example.velt.Velt3-macOS");

// Xvfb on a display of its own, and a client connection to it.
class XServer {
public:
    XServer() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("1280x800x24"),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_process.waitForStarted())
            return;
        // Xvfb writes its display number once it accepts clients.
        TestSupport::waitUntil(
            [&] {
                m_process.waitForReadyRead(10);
                return m_process.canReadLine() || m_process.state() == QProcess::NotRunning;
            },
            10000);
        const QByteArray number = m_process.readLine().trimmed();
        if (number.isEmpty())
            return;
        m_display = ":" + number;
        m_connection = xcb_connect(m_display.constData(), nullptr);
    }
    ~XServer() {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_process.terminate();
        m_process.waitForFinished();
    }

    QByteArray display() const { return m_display; }
    bool isRunning() const { return m_connection && !xcb_connection_has_error(m_connection); }

    // The names of the windows on screen, with their frames.
    QList<std::pair<QString, QRect>> viewableWindows() const {
        QList<std::pair<QString, QRect>> windows;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
        if (!tree)
            return windows;
        const xcb_atom_t utf8Name = atom("_NET_WM_NAME");
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable)
                continue;
            xcb_get_property_reply_t* name = xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, children[i], utf8Name, utf8, 0, 256),
                nullptr);
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr);
            if (name && geometry)
                windows.append({QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name)),
                                                  xcb_get_property_value_length(name)),
                                QRect(geometry->x, geometry->y, geometry->width, geometry->height)});
            std::free(name);
            std::free(geometry);
        }
        std::free(tree);
        return windows;
    }

    // What the screen shows inside `frame`.
    QImage screenshot(const QRect& frame) const {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, frame.x(),
                                              frame.y(), frame.width(), frame.height(), ~0u),
                                nullptr);
        if (!reply)
            return {};
        const QImage image(xcb_get_image_data(reply), frame.width(), frame.height(), QImage::Format_RGB32);
        QImage copy = image.copy();
        std::free(reply);
        return copy;
    }

private:
    xcb_atom_t atom(const char* name) const {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return value;
    }

    QProcess m_process;
    QByteArray m_display;
    xcb_connection_t* m_connection = nullptr;
};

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
