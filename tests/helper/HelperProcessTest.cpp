// The built helper as a real process on an X server and the test's private bus, with the
// test playing the main program, and the desktop's StatusNotifierWatcher where it is needed.

#include "HelperFixture.h"

#include "support/XServer.h"

#include <QtCore/QProcess>
#include <QtDBus/QDBusAbstractAdaptor>
#include <QtDBus/QDBusConnectionInterface>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

using Action = GroupStorageAction;
using ActionKind = MenuEntry::Entry::Action::Kind;

constexpr xcb_keysym_t kDown = 0xff54;
constexpr xcb_keysym_t kReturn = 0xff0d;
const QString kWatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

MenuEntry taskRow(const QString& label, ActionKind action, const QString& taskID, bool title = false) {
    return MenuEntry::entry({label, QString(), std::nullopt, std::nullopt, title, {action, taskID}});
}

const QList<MenuEntry> kMenu{
    MenuEntry::search(),
    taskRow(QStringLiteral("Project"), ActionKind::none, {}, true),
    taskRow(QStringLiteral("Design"), ActionKind::start, QStringLiteral("T-2")),
    MenuEntry::separator(),
    taskRow(QStringLiteral("Quit"), ActionKind::quit, {}),
};

// The desktop's registry of tray items, as far as Qt asks it: a host is there, and items
// register by their bus name.
class StatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return registered; }

    QStringList registered;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) { registered.append(service); }
    void RegisterStatusNotifierHost(const QString&) {}
};

class HelperProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isRunning()) << "Xvfb is one of the packages the tests need";
        previousConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        if (server.connection())
            symbols = xcb_key_symbols_alloc(server.connection());
    }
    void TearDown() override {
        if (helper.state() != QProcess::NotRunning) {
            helper.kill();
            helper.waitForFinished();
        }
        if (symbols)
            xcb_key_symbols_free(symbols);
        qputenv("XDG_CONFIG_HOME", previousConfigHome);
    }

    void startHelper() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        helper.setProcessEnvironment(environment);
        helper.setProcessChannelMode(QProcess::ForwardedChannels);
        helper.start(QStringLiteral(VELT_HELPER_EXECUTABLE), {});
        ASSERT_TRUE(helper.waitForStarted());
    }
    std::optional<QRect> menuFrame() const {
        for (const auto& [name, frame] : server.viewableWindows())
            if (name == QStringLiteral("Velt3 Menu"))
                return frame;
        return std::nullopt;
    }
    bool menuShown() const { return menuFrame().has_value(); }
    // Without a window manager the keys go to the window under the pointer.
    void pointAt(const QPoint& point) {
        xcb_connection_t* connection = server.connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(point.x()),
                            int16_t(point.y()), 0);
        xcb_flush(connection);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    bool helperEnded() {
        return TestSupport::waitUntil([&] { return helper.state() == QProcess::NotRunning; }, 10000) &&
               helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0;
    }
    void type(xcb_keysym_t keysym) {
        xcb_connection_t* typist = server.connection();
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        ASSERT_NE(codes, nullptr);
        for (const uint8_t kind : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)})
            xcb_test_fake_input(typist, kind, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(typist);
        std::free(codes);
        std::free(xcb_get_input_focus_reply(typist, xcb_get_input_focus(typist), nullptr));
    }
    // The reply of dbus-send on the test's bus, empty when it failed.
    static QString dbusSend(const QStringList& arguments) {
        QProcess send;
        send.start(QStringLiteral("dbus-send"),
                   QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply")} + arguments);
        if (!send.waitForFinished(10000) || send.exitCode() != 0)
            return {};
        return QString::fromUtf8(send.readAllStandardOutput());
    }

    XServer server;
    QTemporaryDir home;
    QByteArray previousConfigHome;
    xcb_key_symbols_t* symbols = nullptr;
    QProcess helper;
};

} // namespace

TEST_F(HelperProcessTest, startsAsksTheProgramShowsItsMenuSendsTheChoiceAndEndsOnHelperKillWithTheMenuOpen) {
    MainEnd main;
    GroupStorage(InterAppCommBridge::groupID).setAction(Action::stopTimer(QStringLiteral("T-1"), -300));
    startHelper();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return main.requests.size() == 1; }, 10000));
    EXPECT_EQ(main.requests.first(), Action()) << "the action left behind is gone first";
    EXPECT_TRUE(SessionApplications(main.bus).isApplicationRunning(InterAppCommBridge::helperItemBundleID));

    main.post(Action::Kind::openMenu);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return main.requests.size() == 2; }, 10000));
    EXPECT_EQ(main.requests.last().kind, Action::Kind::requestMenuEntries);
    main.answerWithEntries(kMenu);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return menuShown(); }, 10000));
    const QRect frame = *menuFrame();
    EXPECT_GE(frame.width(), 300);
    EXPECT_EQ(frame.top(), 0) << "the top right of the screen, with no place of the item known";
    EXPECT_EQ(frame.right(), 1279);
    pointAt(frame.topLeft() + QPoint(1, 1));

    type(kDown);
    type(kReturn);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return main.requests.size() == 3; }, 10000));
    EXPECT_EQ(main.requests.last(), Action::startTimer(QStringLiteral("T-2")));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !menuShown(); }, 10000)) << "a start closes the menu";

    // Helper-kill ends the helper even while its menu is open.
    main.post(Action::Kind::openMenu);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return main.requests.size() == 4; }, 10000));
    main.answerWithEntries(kMenu);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return menuShown(); }, 10000));
    main.bridge.postNotification(InterAppCommBridge::NotificationKind::helperKill);
    EXPECT_TRUE(helperEnded());
}

TEST_F(HelperProcessTest, endsWhenTheProgramLeavesTheBusWithoutHelperKill) {
    // The program lost its connection, or crashed: it could not post helper-kill.
    auto main = std::make_unique<MainEnd>();
    startHelper();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return main->requests.size() == 1; }, 10000));
    main.reset();
    EXPECT_TRUE(helperEnded());
}

TEST_F(HelperProcessTest, aWatcherOnTheBusReceivesTheItemWhichShowsTheTimerAndOpensTheMenuOnActivate) {
    const QString watcherBusName = QStringLiteral("watcher");
    QDBusConnection watcherBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, watcherBusName);
    StatusNotifierWatcher watcher;
    ASSERT_TRUE(
        watcherBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(watcherBus.registerService(kWatcherName));
    auto main = std::make_unique<MainEnd>();
    MenubarStatusItemData data;
    data.trackerActive = true;
    data.taskName = QStringLiteral("Design <b>now</b>");
    data.menuBarShowActiveTask = true;
    data.activeColor = 0x3366FF;
    data.activeStartTimes = {double(QDateTime::currentSecsSinceEpoch() - 600)};
    main->bridge.groupStorage().setTimerData(data);

    startHelper();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return main->requests.size() == 1; }, 10000));
    main->post(Action::Kind::none);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !watcher.registered.isEmpty(); }, 10000));
    const QString item = watcher.registered.first();
    const QStringList get{QStringLiteral("--dest=") + item, QStringLiteral("/StatusNotifierItem"),
                          QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                          QStringLiteral("string:org.kde.StatusNotifierItem")};
    QString toolTip;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            toolTip = dbusSend(get + QStringList{QStringLiteral("string:ToolTip")});
            return toolTip.contains(QStringLiteral("Design <b>now</b>"));
        },
        10000))
        << toolTip.toStdString();
    const QString pixmaps = dbusSend(get + QStringList{QStringLiteral("string:IconPixmap")});
    EXPECT_TRUE(pixmaps.contains(QStringLiteral("array of bytes"))) << pixmaps.toStdString();

    dbusSend({QStringLiteral("--dest=") + item, QStringLiteral("/StatusNotifierItem"),
              QStringLiteral("org.kde.StatusNotifierItem.Activate"), QStringLiteral("int32:0"),
              QStringLiteral("int32:0")});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return main->requests.size() == 2; }, 10000));
    main->answerWithEntries(kMenu);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return menuShown(); }, 10000));

    // A second activation closes the menu; a third, with the program gone, ends the helper.
    dbusSend({QStringLiteral("--dest=") + item, QStringLiteral("/StatusNotifierItem"),
              QStringLiteral("org.kde.StatusNotifierItem.Activate"), QStringLiteral("int32:0"),
              QStringLiteral("int32:0")});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !menuShown(); }, 10000));
    main.reset();
    dbusSend({QStringLiteral("--dest=") + item, QStringLiteral("/StatusNotifierItem"),
              QStringLiteral("org.kde.StatusNotifierItem.Activate"), QStringLiteral("int32:0"),
              QStringLiteral("int32:0")});
    EXPECT_TRUE(helperEnded());
    watcherBus.unregisterService(kWatcherName);
    QDBusConnection::disconnectFromBus(watcherBusName);
}

#include "HelperProcessTest.moc"
