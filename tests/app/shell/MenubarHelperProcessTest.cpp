// The program's world and the built menu-bar helper as two processes on the test's private
// bus and an X server of its own.

#include "WorldFixture.h"

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/SharedClasses/InterAppCommBridge.h"
#include "platform/interprocess/SessionApplications.h"
#include "support/XServer.h"

#include <QtCore/QProcess>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

using Action = GroupStorageAction;

constexpr xcb_keysym_t kDown = 0xff54;
constexpr xcb_keysym_t kReturn = 0xff0d;

class MenubarHelperProcessTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ASSERT_TRUE(server.isRunning()) << "Xvfb is one of the packages the tests need";
        ASSERT_TRUE(SessionApplications(QDBusConnection::sessionBus())
                        .registerApplication(InterAppCommBridge::mainAppBundleID));
        symbols = xcb_key_symbols_alloc(server.connection());
    }
    void TearDown() override {
        if (helper.state() != QProcess::NotRunning) {
            helper.kill();
            helper.waitForFinished();
        }
        xcb_key_symbols_free(symbols);
        QDBusConnection::sessionBus().unregisterService(InterAppCommBridge::mainAppBundleID);
        WorldFixture::TearDown();
    }

    bool startHelper() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("helper-data")));
        helper.setProcessEnvironment(environment);
        helper.setProcessChannelMode(QProcess::ForwardedChannels);
        helper.start(QStringLiteral(VELT_HELPER_EXECUTABLE), {});
        return helper.waitForStarted() && TestSupport::waitUntil([] {
                   return SessionApplications(QDBusConnection::sessionBus())
                       .isApplicationRunning(InterAppCommBridge::helperItemBundleID);
               });
    }
    std::optional<QRect> menuFrame() const {
        for (const auto& [name, frame] : server.viewableWindows())
            if (name == QStringLiteral("Velt3 Menu"))
                return frame;
        return std::nullopt;
    }
    // Without a window manager the keys go to the window under the pointer.
    void typeInto(const QRect& frame, const QList<xcb_keysym_t>& keys) {
        xcb_connection_t* connection = server.connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                            int16_t(frame.left() + 1), int16_t(frame.top() + 1), 0);
        for (const xcb_keysym_t key : keys) {
            xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, key);
            ASSERT_NE(codes, nullptr);
            for (const uint8_t kind : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)})
                xcb_test_fake_input(connection, kind, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            std::free(codes);
        }
        xcb_flush(connection);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    // A task with a record of this morning, so that it is among the menu's recent tasks.
    TimedTask* recentTask() {
        Project* project = world->model().createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), QStringLiteral("Web"));
        auto* task = static_cast<TimedTask*>(world->model().createTask(project, TaskType::timed));
        task->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        world->timeTracker().start(task);
        Clock::advanceForTesting(1800);
        world->timeTracker().stop(task, Clock::now());
        return task;
    }

    XServer server;
    xcb_key_symbols_t* symbols = nullptr;
    QProcess helper;
};

} // namespace

TEST_F(MenubarHelperProcessTest, aTimerChosenInTheHelpersMenuStartsInTheProgramAndHelperKillEndsTheHelper) {
    GroupStorage(InterAppCommBridge::groupID).setAction({Action::Kind::quitVelt, {}, 0});
    ASSERT_TRUE(startHelper());
    EXPECT_TRUE(TestSupport::waitUntil([] {
        return GroupStorage(InterAppCommBridge::groupID).action() == Action();
    })) << "the helper's start-up clears what an earlier run left";

    startedWorld();
    TimedTask* task = recentTask();
    world->menubarManager().refreshHelperState();
    ASSERT_NE(world->menubarManager().interAppCommBridge(), nullptr);
    EXPECT_TRUE(builder->application.calls.isEmpty()) << "the quit left behind is not performed";

    // The program answers the changes above after a short delay. A person presses the hot key
    // after those answers, not amid them: while the helper waits for its entries, an answer sent
    // before it asked reads as the reply.
    InterAppCommBridge& bridge = *world->menubarManager().interAppCommBridge();
    int answers = 0;
    const std::unique_ptr<QObject> counter = bridge.registerForNotification(
        InterAppCommBridge::NotificationKind::updatedHelper, [&] { ++answers; });
    for (int seen = -1; seen != answers;) {
        seen = answers;
        TestSupport::spinFor(300);
    }

    // The menu's hot key asks the helper to open its menu.
    bridge.groupStorage().setAction({Action::Kind::openMenu, {}, 0});
    bridge.postNotification(InterAppCommBridge::NotificationKind::updatedHelper);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return menuFrame().has_value(); }, 10000));

    typeInto(*menuFrame(), {kDown, kReturn});
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !world->model().runningRecords(TaskType::all).isEmpty(); }, 10000));
    EXPECT_EQ(world->model().runningRecords(TaskType::all).first()->relatedTask(), task);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !menuFrame(); }, 10000));
    EXPECT_TRUE(GroupStorage(InterAppCommBridge::groupID).timerData().trackerActive);

    world->menubarManager().disconnectHelper();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return helper.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
}
