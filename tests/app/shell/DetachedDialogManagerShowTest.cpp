#include "AppDelegateFixture.h"

#include "app/Classes/controls/DetachedWindow.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/shell/CommandLine.h"
#include "app/Classes/shell/DetachedDialogManager.h"
#include "app/Classes/shell/SingleInstance.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "Plinth/Clock.h"

#include <QtDBus/QDBusConnection>

using DetachedDialogManagerShowTest = AppDelegateFixture;

TEST_F(DetachedDialogManagerShowTest, theShowHotKeyHidesTheWindowInFrontAndBringsItUpFromAnotherProgram) {
    launch();
    FakeRunningApplications& applications = *builder->runningApplications;
    DetachedDialogManager& manager = world->detachedDialogManager();
    MainWindow* window = delegate->window();
    const auto show = quint32(DetachedDialogManager::HotkeyAction::show);

    // From another program the window comes up, and that program is remembered.
    window->hide();
    applications.active = FakeRunningApplications::editor();
    manager.handleHotKey(show);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(manager.runningApp(), FakeRunningApplications::editor());

    // In front with its window showing, the window goes and the other program gets the focus back.
    applications.active = FakeRunningApplications::thisProgram();
    manager.handleHotKey(show);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(applications.activated, QList{FakeRunningApplications::editor()});
    EXPECT_FALSE(manager.runningApp());

    // Numbers past the five kinds mean nothing.
    manager.handleHotKey(5);
    EXPECT_FALSE(window->isVisible());
}

namespace {

// A start of `Velt3 --hotkey NAME` beside the running program, on a connection of its own.
bool startWithHotkey(const QString& service, const QString& name) {
    SingleInstance second(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("hot key")), service);
    return second.handOver({CommandLine::hotkeyOption(), name});
}

} // namespace

// Under Wayland the desktop's own shortcuts run these commands in place of the hot keys: each
// command does what pressing its hot key does, from the same state.
TEST_F(DetachedDialogManagerShowTest, eachHotKeysCommandLineCallDoesWhatTheHotKeyDoes) {
    launch();
    using Action = DetachedDialogManager::HotkeyAction;
    const QString service = QStringLiteral("example.velt.Velt3-hotkeys");
    SingleInstance running(QDBusConnection::sessionBus(), service);
    ASSERT_TRUE(running.registerInstance()) << "the private session bus of the test";
    running.hotkeyHandler = [this](const QString& name) { delegate->performHotkeyCommand(name); };

    FakeRunningApplications& applications = *builder->runningApplications;
    DetachedDialogManager& manager = world->detachedDialogManager();
    MainWindow* window = delegate->window();
    Project* project = world->model().createProject(SourceType::local);
    project->setValue(QStringLiteral("name"), QStringLiteral("Web"));
    auto* task = static_cast<TimedTask*>(world->model().createTask(project, TaskType::timed));
    task->setValue(QStringLiteral("name"), QStringLiteral("Design"));
    world->timeTracker().start(task);
    world->timeTracker().stop(task, Clock::now());

    struct Case {
        Action action;
        bool timerRunning;
    };
    const Case cases[] = {
        {Action::show, false}, {Action::startStop, false},    {Action::startStop, true},
        {Action::notes, true}, {Action::addTimeEntry, false},
    };
    // What the user sees: the window, the dialogs by title and the running timers.
    const auto state = [&] {
        QStringList seen{window->isVisible() ? QStringLiteral("window") : QStringLiteral("no window")};
        for (DetachedWindow* dialog : manager.detachedWindows()) {
            auto* container = dynamic_cast<FormViewController*>(dialog->contentViewController().get());
            seen << (container ? container->currentForm()->title().value_or(QStringLiteral("untitled"))
                               : QStringLiteral("no form"));
        }
        seen << QString::number(world->model().runningRecords(TaskType::all).size());
        return seen;
    };
    const auto reset = [&](bool timerRunning) {
        manager.closeAllDetachedWindows();
        TestSupport::spinFor(10);
        window->hide();
        applications.active = FakeRunningApplications::editor();
        const bool running = !world->model().runningRecords(TaskType::all).isEmpty();
        if (running && !timerRunning)
            world->timeTracker().stop(task, Clock::now());
        if (!running && timerRunning)
            world->timeTracker().start(task);
        return state();
    };
    for (const Case& c : cases) {
        const QString name = DetachedDialogManager::commandName(c.action);
        SCOPED_TRACE(name.toStdString());
        const QStringList before = reset(c.timerRunning);
        manager.handleHotKey(quint32(c.action));
        const QStringList pressed = state();
        EXPECT_NE(pressed, before) << "the hot key does something";

        EXPECT_EQ(reset(c.timerRunning), before);
        ASSERT_TRUE(startWithHotkey(service, name));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return state() == pressed; }))
            << state().join(u',').toStdString() << " instead of " << pressed.join(u',').toStdString();
    }
    reset(false);
    // A name that is no command does nothing.
    const QStringList before = state();
    ASSERT_TRUE(startWithHotkey(service, QStringLiteral("nothing")));
    TestSupport::spinFor(50);
    EXPECT_EQ(state(), before);
}
