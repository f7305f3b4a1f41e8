#include "../AppDelegateFixture.h"

#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/preferences/PluginShortcutsForm.h"
#include "app/Classes/preferences/PreferencesGeneralForm.h"
#include "app/Classes/preferences/PreferencesViewController.h"
#include "app/Classes/shortcuts/ShortcutsController.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Localization.h"
#include "Plinth/ShortcutRunner.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/ViewController.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

class PreferencesViewControllerTest : public AppDelegateFixture {
protected:
    void SetUp() override {
        AppDelegateFixture::SetUp();
        world->localPreferences().setTrackingOptInAsked(true);
        launch();
    }
    PreferencesViewController* open() {
        delegate->showScreen(MainScreen::preferences);
        return dynamic_cast<PreferencesViewController*>(delegate->detachedWindow(MainScreen::preferences));
    }
    static std::shared_ptr<Form> pane(const PreferencesViewController& window, int position) {
        auto* container = dynamic_cast<FormContainerViewController*>(window.tabController(position).get());
        return container ? container->currentForm() : nullptr;
    }
};

TEST_F(PreferencesViewControllerTest, nineTabsInOrderGeneralFirstAndAPluginsURLOpensTheirTab) {
    PreferencesViewController* window = open();
    ASSERT_TRUE(window);
    const QStringList keys{"PreferencesGeneral", "PreferencesWorkingTimes", "PreferencesReminder",
                           "PreferencesHotkeys", "PreferencesCloud",        "PreferencesShortcuts",
                           "PreferencesPlugins", "PreferencesBackup",       "PreferencesSupport"};
    ASSERT_EQ(window->numberOfTabs(), keys.size());
    for (int position = 0; position < keys.size(); ++position)
        EXPECT_EQ(window->tabLabel(position), localized(keys.at(position))) << position;
    EXPECT_EQ(window->selectedTab(), PreferencesViewController::general);
    EXPECT_TRUE(dynamic_cast<PreferencesGeneralForm*>(pane(*window, 0).get()));
    EXPECT_EQ(window->windowTitle(), localized(QStringLiteral("MainNavPreferences")));

    // Asked again, the open window comes forward.
    EXPECT_EQ(open(), window);
    window->close();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !delegate->detachedWindow(MainScreen::preferences); }));

    const struct {
        const char* url;
        int selected;
        bool keepsURL;
    } cases[] = {{"velt://preferences/plugins", PreferencesViewController::plugins, false},
                 {"velt://preferences", PreferencesViewController::general, true}};
    for (const auto& c : cases) {
        world->setLastURL(QUrl(QString::fromLatin1(c.url)));
        PreferencesViewController* opened = open();
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->selectedTab(), c.selected) << c.url;
        EXPECT_EQ(world->lastURL().has_value(), c.keepsURL) << c.url;
        opened->close();
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return !delegate->detachedWindow(MainScreen::preferences); }));
    }
}

TEST_F(PreferencesViewControllerTest, theWindowFollowsTheSelectedPaneKeepingItsTopLeftCorner) {
    PreferencesViewController* window = open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Its frame counts once it is mapped.
    TestSupport::spinFor(100);
    const QPoint corner = window->geometry().topLeft();
    const QSize general = window->size();
    EXPECT_EQ(window->tabViewSizes().value(PreferencesViewController::general).width(), general.width());

    window->selectTab(PreferencesViewController::shortcuts);
    const QSize placeholder = window->tabViewSizes().value(PreferencesViewController::shortcuts);
    ASSERT_TRUE(placeholder.isValid());
    ASSERT_LT(placeholder.height(),
              window->tabViewSizes().value(PreferencesViewController::general).height());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return window->size() != general; }));
    TestSupport::spinFor(300);
    EXPECT_LT(window->height(), general.height()) << "the short pane makes the window shorter";
    EXPECT_EQ(window->geometry().topLeft(), corner);

    window->selectTab(PreferencesViewController::general);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return window->size() == general; }));
    EXPECT_EQ(window->geometry().topLeft(), corner) << "growing keeps the top-left corner";

    // An update with an unchanged pane changes nothing.
    window->updateWindowSizeForSelectedTab();
    EXPECT_EQ(window->size(), general);

    // A pane of a fixed size is shown whole.
    window->selectTab(PreferencesViewController::plugins);
    const QWidget* plugins = ScreenView::widget(*window->tabController(PreferencesViewController::plugins));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return window->size() != general; }));
    TestSupport::spinFor(300);
    EXPECT_TRUE(window->rect().contains(QRect(plugins->mapTo(window, QPoint()), plugins->size())))
        << window->size().width() << "x" << window->size().height();
}

TEST_F(PreferencesViewControllerTest, theShortcutsTabReadsTheActionsFolderWhenItIsFirstShown) {
    ASSERT_TRUE(QDir().mkpath(world->shortcutsController().runner().folder()));
    PreferencesViewController* window = open();
    ASSERT_TRUE(window);
    auto form =
        std::dynamic_pointer_cast<PluginShortcutsForm>(pane(*window, PreferencesViewController::shortcuts));
    ASSERT_TRUE(form);
    TestSupport::spinFor(300);
    EXPECT_FALSE(form->shortcutsLoaded()) << "not while another tab shows";
    window->selectTab(PreferencesViewController::shortcuts);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return form->shortcutsLoaded(); }));
}

TEST_F(PreferencesViewControllerTest, closingAfterSeveralChangesSavesOnceASecondLater) {
    PreferencesViewController* window = open();
    ASSERT_TRUE(window);
    auto general = std::dynamic_pointer_cast<PreferencesGeneralForm>(pane(*window, 0));
    ASSERT_TRUE(general);
    int saves = 0;
    ObjectContext& view = *world->model().coreDataCoordinator().viewContext();
    const int token = view.addDidSaveObserver([&](const SaveNotification&) { ++saves; });
    auto& box = dynamic_cast<FormCheckBoxCore&>(general->multiTimerElement());
    box.toggle();
    box.toggle();
    box.toggle();
    window->close();
    TestSupport::spinFor(700);
    EXPECT_EQ(saves, 0) << "not before a second has passed";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return saves > 0; }));
    TestSupport::spinFor(300);
    EXPECT_EQ(saves, 1);
    view.removeSaveObserver(token);

    // The change reached the store file.
    ObjectContext* background = world->model().coreDataCoordinator().backgroundContext();
    bool stored = false;
    background->performAndWait([&] {
        stored = Preferences::fetch(*background)->value(QStringLiteral("allowMultipleTimers")).toBool();
    });
    EXPECT_TRUE(stored);
}
