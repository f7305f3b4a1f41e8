#include "AppDelegateFixture.h"

#include "app/Classes/controls/DetachedWindow.h"
#include "app/Classes/shell/DetachedDialogManager.h"

#include <QtGui/QScreen>
#include <QtTest/QTest>

namespace {

class WindowCentringTest : public AppDelegateFixture {
protected:
    void SetUp() override {
        AppDelegateFixture::SetUp();
        launch();
    }
};

} // namespace

TEST_F(WindowCentringTest, theWindowsBesideTheMainWindowOpenCentredOnItsScreen) {
    struct Case {
        const char* sentence;
        std::function<QWidget*()> open;
    };
    DetachedDialogManager& dialogs = world->detachedDialogManager();
    const Case cases[] = {
        {"the import window",
         [&] {
             delegate->showScreen(MainScreen::importData);
             return delegate->detachedWindow(MainScreen::importData);
         }},
        {"the preferences window",
         [&] {
             delegate->showScreen(MainScreen::preferences);
             return delegate->detachedWindow(MainScreen::preferences);
         }},
        {"a dialog over other programs",
         [&]() -> QWidget* {
             dialogs.openTimeEntryDialog();
             return dialogs.detachedWindows().value(0);
         }},
    };
    const QRect screen = delegate->window()->screen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        QWidget* window = c.open();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Its frame counts once it is mapped: placed again then.
        const auto offCentre = [&] { return window->frameGeometry().center() - screen.center(); };
        EXPECT_TRUE(TestSupport::waitUntil([&] { return offCentre().manhattanLength() <= 1; }))
            << offCentre().x() << ", " << offCentre().y();
        EXPECT_TRUE(screen.contains(window->frameGeometry()));
        dialogs.closeAllDetachedWindows();
        window->close();
    }
}
