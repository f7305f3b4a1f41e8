#include "AppDelegateFixture.h"

#include "app/Classes/controls/DetachedWindow.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/export/ExportViewController.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/plugins/ExportViaPluginForm.h"
#include "app/plugins/PluginTestSupport.h"

#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/projects/ProjectsViewController.h"
#include "app/Classes/records/RecordsViewController.h"
#include "app/Classes/shell/LoadingViewController.h"
#include "app/Classes/shell/OptionsBar.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/RoundedButton.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace {

class AppDelegateNavigationTest : public AppDelegateFixture {
protected:
    void SetUp() override {
        AppDelegateFixture::SetUp();
        launch();
    }
};

} // namespace

TEST_F(AppDelegateNavigationTest, eachScreenComesOnceAndTakesTheWindowTheMenuAndTheSubtitle) {
    struct Case {
        MainScreen screen;
        const char* title;
        int segment;
        bool inContainer;
    };
    const Case cases[] = {
        {MainScreen::records, "MainNavRecords", 1, true},
        {MainScreen::statistics, "MainNavStatistics", 2, false},
        {MainScreen::projects, "MainNavProjects", 0, true},
    };
    for (const Case& c : cases) {
        FakeScreen* previous = shownScreen();
        const int appearances = screens.contains(c.screen) ? screens[c.screen]->willAppear : 0;
        delegate->showScreen(c.screen);
        FakeScreen* screen = screens[c.screen];
        ASSERT_EQ(shownScreen(), screen) << c.title;
        // A screen fills itself when it hears that it appears, the first time too.
        EXPECT_EQ(screen->willAppear, appearances + 1) << c.title;
        EXPECT_EQ(screen->didAppear, appearances + 1) << c.title;
        EXPECT_EQ(delegate->currentScreen(), c.screen);
        EXPECT_EQ(delegate->window()->title(), localized(QLatin1String(c.title)));
        EXPECT_EQ(delegate->mainSegmentedControl()->selectedSegment(), c.segment);
        EXPECT_EQ(dynamic_cast<SidebarViewController*>(delegate->window()->contentViewController().get()) !=
                      nullptr,
                  c.inContainer)
            << c.title;
        // The screen itself answers for the menu, also inside its container.
        EXPECT_EQ(delegate->mainMenuItemDelegate(), static_cast<MainMenuItemDelegate*>(screen)) << c.title;
        screen->setSubtitle(QStringLiteral("March 2024"));
        EXPECT_EQ(delegate->window()->subtitle(), QStringLiteral("March 2024"));
        previous->setSubtitle(QStringLiteral("stale"));
        EXPECT_EQ(delegate->window()->subtitle(), QStringLiteral("March 2024"))
            << "the screen before is not heard";
    }
    EXPECT_EQ(screens.size(), 3u) << "each screen is made once and kept";
}

TEST_F(AppDelegateNavigationTest, theWindowShowsTheSubtitleOfTheScreenInFrontNotTheOneBefore) {
    delegate->showScreen(MainScreen::records);
    screens[MainScreen::records]->setSubtitle(QStringLiteral("March 2024"));
    delegate->showScreen(MainScreen::statistics);
    EXPECT_EQ(delegate->window()->subtitle(), QString()) << "the statistics have none yet";
    screens[MainScreen::statistics]->setSubtitle(QStringLiteral("2024"));
    delegate->showScreen(MainScreen::records);
    EXPECT_EQ(delegate->window()->subtitle(), QStringLiteral("March 2024"))
        << "the records' own, kept while away";
}

TEST_F(AppDelegateNavigationTest, theOptionsBarHoldsTheShownScreensControls) {
    auto* first = new RoundedButton;
    first->setText(QStringLiteral("Hours"));
    auto* label = new QLabel(QStringLiteral("label"));
    auto* second = new RoundedButton;
    second->setText(QStringLiteral("Filter"));
    screens[MainScreen::projects]->setOptionsBarButtons({{first, true}, {label, false}, {second, false}});
    delegate->showScreen(MainScreen::records);
    delegate->showScreen(MainScreen::projects);
    OptionsBar* bar = delegate->window()->optionsBar();
    const QList<QWidget*> controls = bar->controls();
    ASSERT_EQ(controls.size(), 4);
    EXPECT_EQ(controls[0], first);
    EXPECT_EQ(controls[1]->width(), 1) << "a separator after the control that asks for one";
    EXPECT_EQ(controls[1]->height(), qRound(first->sizeHint().height() * 0.8));
    EXPECT_EQ(controls[2], label);
    EXPECT_EQ(controls[3], second);
    for (RoundedButton* button : {first, second}) {
        EXPECT_EQ(button->type(), RoundedButtonType::small);
        EXPECT_EQ(button->bezel(), BezelType::mouseOverFill);
        EXPECT_EQ(button->cornerRadius(), 3.0);
    }

    // The same screen again only hears that it appears; the bar stays as it is.
    FakeScreen* projects = screens[MainScreen::projects];
    const int appearances = projects->willAppear;
    delegate->showScreen(MainScreen::projects);
    EXPECT_EQ(projects->willAppear, appearances + 1);
    EXPECT_EQ(projects->didAppear, appearances + 1);
    EXPECT_EQ(bar->controls(), controls);

    delegate->showScreen(MainScreen::statistics);
    EXPECT_TRUE(bar->controls().isEmpty()) << "no control of the screen before stays";
    EXPECT_FALSE(first->isVisible());
}

TEST_F(AppDelegateNavigationTest, theTeamSegmentOpensWhatTheMembersRoleAllows) {
    delegate->mainSegmentedControl()->click(3);
    EXPECT_EQ(popoverTitle(), localized(QStringLiteral("TeamLoginHeadline"))) << "signed out: the sign-in";
    EXPECT_EQ(delegate->currentScreen(), MainScreen::projects);
    EXPECT_EQ(delegate->mainSegmentedControl()->selectedSegment(), -1);
    delegate->mainSegmentedControl()->click(3);
    EXPECT_EQ(popoverTitle(), std::nullopt) << "the same form again closes it";

    world->teamSession().setMember(member(TeamMember::Role::user));
    world->teamSession().setTeamName(QStringLiteral("Crew"));
    delegate->showScreen(MainScreen::team);
    EXPECT_EQ(popoverTitle(), localized(QStringLiteral("TeamEditMemberSelf")) + QStringLiteral(" (Crew)"))
        << "a member without admin rights: the own settings";
    EXPECT_EQ(delegate->currentScreen(), MainScreen::projects);

    world->teamSession().setMember(member(TeamMember::Role::admin));
    delegate->showScreen(MainScreen::team);
    EXPECT_EQ(popoverTitle(), std::nullopt);
    EXPECT_EQ(delegate->currentScreen(), MainScreen::team);
    EXPECT_EQ(delegate->mainSegmentedControl()->selectedSegment(), 3);
}

TEST_F(AppDelegateNavigationTest, theWindowsBesideTheMainWindowAreMadeOnceWhileOpen) {
    struct Case {
        MainScreen screen;
        SegmentedControl* control;
        int segment;
    };
    const Case cases[] = {{MainScreen::importData, delegate->actionSegmentedControl(), 0},
                          {MainScreen::exportData, delegate->actionSegmentedControl(), 1},
                          {MainScreen::preferences, delegate->preferencesSegmentedControl(), 0}};
    for (const Case& c : cases) {
        c.control->click(c.segment);
        QPointer<QWidget> window = delegate->detachedWindow(c.screen);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(c.control->selectedSegment(), -1) << "the control keeps no selection";
        delegate->showScreen(c.screen);
        EXPECT_EQ(delegate->detachedWindow(c.screen), window.data()) << "the open one comes to the front";
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keySequence(window, QKeySequence::Close);
        TestSupport::waitUntil([&] { return !window; });
        EXPECT_EQ(delegate->detachedWindow(c.screen), nullptr) << "closed, it is forgotten";
        EXPECT_EQ(delegate->currentScreen(), MainScreen::projects);
    }
}

TEST_F(AppDelegateNavigationTest, theLoadingScreenAndUnknownTagsLeaveTheCurrentScreen) {
    delegate->toolbarButtonClicked(9);
    delegate->toolbarButtonClicked(42);
    EXPECT_EQ(shownScreen(), screens[MainScreen::projects]);
    delegate->showScreen(MainScreen::loading);
    EXPECT_TRUE(dynamic_cast<LoadingViewController*>(delegate->window()->contentViewController().get()));
    EXPECT_EQ(delegate->currentScreen(), MainScreen::projects);
    delegate->showScreen(MainScreen::teamCreate);
    EXPECT_EQ(delegate->mainSegmentedControl()->selectedSegment(), -1);
    EXPECT_EQ(popoverTitle(), std::nullopt) << "no screen to open it from";
    EXPECT_EQ(delegate->currentScreen(), MainScreen::projects);
}

TEST_F(AppDelegateNavigationTest,
       theProgramsOwnScreensAreTheProjectsAndRecordsScreensAndEmptyOnesOfTheirName) {
    AppDelegate program(*world);
    program.applicationWillFinishLaunching();
    program.initializeModels();
    ASSERT_TRUE(program.hasCompletedStartUp());
    auto* sidebar = dynamic_cast<SidebarViewController*>(program.window()->contentViewController().get());
    ASSERT_NE(sidebar, nullptr);
    auto* projects = dynamic_cast<ProjectsViewController*>(sidebar->mainViewController().get());
    ASSERT_NE(projects, nullptr);
    // It lists the outline at once: the empty store's invitation to add a project.
    EXPECT_FALSE(projects->outlineRows().isEmpty());

    program.showScreen(MainScreen::records);
    sidebar = dynamic_cast<SidebarViewController*>(program.window()->contentViewController().get());
    ASSERT_NE(sidebar, nullptr);
    auto* records = dynamic_cast<RecordsViewController*>(sidebar->mainViewController().get());
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(&records->recordsFilter(), &world->recordsFilterModel()) << "the one filter of the application";
    EXPECT_FALSE(records->rows().isEmpty()) << "it lists at once, a placeholder at least";
    // The projects screen's commands are off while another screen is in front.
    EXPECT_FALSE(program.validateMenuItem(program.menuItem(MainMenuItem::newTask)));
    EXPECT_FALSE(program.validateMenuItem(program.menuItem(MainMenuItem::copy)));
    EXPECT_TRUE(program.validateMenuItem(program.menuItem(MainMenuItem::records)));
    EXPECT_TRUE(program.validateMenuItem(program.menuItem(MainMenuItem::showRevenue)));
}

TEST_F(AppDelegateNavigationTest, theExportWindowOpensAStoredPluginExportWithThePluginsOwnForm) {
    const QString pluginFolder = QDir(CoreDataCoordinator::applicationSupportURL()).filePath("plugins");
    PluginTestSupport::installPlugin(pluginFolder, "demo", PluginTestSupport::manifest(),
                                     "function preview() { return '# Demo'; }\nfunction exportData() {}");
    PluginTestSupport::writeFile(QDir(pluginFolder).filePath("demo/form.json"), "[]");
    PluginTestSupport::writeFile(QDir(pluginFolder).filePath("demo/texts.json"), R"({"en": {}})");
    world->localPreferences().setExportDocumentType(QStringLiteral("demo"));

    delegate->showScreen(MainScreen::exportData);
    QPointer<DetachedWindow> window =
        dynamic_cast<DetachedWindow*>(delegate->detachedWindow(MainScreen::exportData));
    ASSERT_TRUE(window);
    auto* screen = dynamic_cast<ExportViewController*>(window->contentViewController().get());
    ASSERT_TRUE(screen);
    auto* form =
        dynamic_cast<ExportViaPluginForm*>(screen->exportOptionsViewController()->currentForm().get());
    ASSERT_TRUE(form) << "not the CSV options a missing catalogue falls back to";
    EXPECT_EQ(form->exportPluginID(), QStringLiteral("demo"));
    window->close();
    TestSupport::waitUntil([&] { return !window; }, 30000);
}

TEST_F(AppDelegateNavigationTest, theExportWindowOpensLargeEnoughForItsWholeContent) {
    delegate->showScreen(MainScreen::exportData);
    QPointer<QWidget> window = delegate->detachedWindow(MainScreen::exportData);
    ASSERT_TRUE(window);
    EXPECT_GE(window->width(), ExportViewController::minimumWidth);
    EXPECT_GE(window->height(), ExportViewController::minimumHeight);
    window->close();
    TestSupport::waitUntil([&] { return !window; }, 30000);
}
