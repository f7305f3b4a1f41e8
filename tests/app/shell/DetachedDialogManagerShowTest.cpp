#include "AppDelegateFixture.h"

#include "app/Classes/shell/DetachedDialogManager.h"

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
