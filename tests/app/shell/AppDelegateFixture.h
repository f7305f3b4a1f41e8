#pragma once

#include "WorldFixture.h"

#include "app/Classes/controls/ScreenRowActions.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/shell/AppDelegate.h"
#include "app/Classes/shell/SegmentedControl.h"

#include "PlinthWidgets/WarningAlert.h"
#include "Vellum/Form.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormElementState.h"
#include "Vellum/FormPopover.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>

#include <map>

// A screen that records what the application delegate asks of it.
class FakeScreen : public ScreenViewController, public MainMenuItemDelegate, public ScreenRowActions {
public:
    explicit FakeScreen(MainScreen kind) : kind(kind) {}

    void viewWillAppear() override { ++willAppear; }
    void viewDidAppear() override { ++didAppear; }
    void updateMainMenuItem(QAction* item) override { updated << menuItemTag(item); }
    bool validateMainMenuItem(QAction* item) override { return !disabled.contains(menuItemTag(item)); }
    void performMainMenuItem(MainMenuItem item) override { performed << static_cast<int>(item); }
    void performAction(int action, int row) override { actions << std::pair(action, row); }
    int selectedRow() const override { return 5; }

    MainScreen kind;
    int willAppear = 0;
    int didAppear = 0;
    QList<int> updated;
    QList<int> disabled;
    QList<int> performed;
    QList<std::pair<int, int>> actions;
};

// The application delegate over the test's world, with fake screens; quitting is only
// recorded. `launch()` runs the launch up to the end of the start-up.
class AppDelegateFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        makeWorld();
        delegate = std::make_unique<AppDelegate>(*world);
        delegate->setScreenMaker([this](MainScreen kind) {
            auto screen = std::make_shared<FakeScreen>(kind);
            screens[kind] = screen.get();
            return screen;
        });
        delegate->setTerminationHandlerForTesting([this](bool terminate) { replies << terminate; });
    }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget))
                delete widget;
        delegate.reset();
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        TestSupport::spinFor(10);
        WorldFixture::TearDown();
    }

    void launch() {
        delegate->applicationWillFinishLaunching();
        delegate->initializeModels();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return delegate->hasCompletedStartUp(); }));
    }

    // The screen the main window shows, the main one of its container.
    FakeScreen* shownScreen() const {
        ViewController* content = delegate->window()->contentViewController().get();
        if (auto* sidebar = dynamic_cast<SidebarViewController*>(content))
            return dynamic_cast<FakeScreen*>(sidebar->mainViewController().get());
        return dynamic_cast<FakeScreen*>(content);
    }
    // The form in the popover the shown screen opened; none without one.
    std::shared_ptr<Form> popoverForm() const {
        auto* screen = dynamic_cast<ScreenViewController*>(delegate->window()->contentViewController().get());
        FormPopover* popover = screen ? screen->activePopover() : nullptr;
        auto* container =
            popover ? dynamic_cast<FormContainerViewController*>(popover->contentViewController().get())
                    : nullptr;
        return container ? container->currentForm() : nullptr;
    }
    // The title of the form (or of the state it shows) in the popover the shown screen
    // opened; none without one.
    std::optional<QString> popoverTitle() const {
        auto* screen = dynamic_cast<ScreenViewController*>(delegate->window()->contentViewController().get());
        FormPopover* popover = screen ? screen->activePopover() : nullptr;
        if (!popover)
            return std::nullopt;
        const std::shared_ptr<Form> form = popoverForm();
        if (!form)
            return QString();
        for (const auto& element : form->elements())
            if (auto* state = dynamic_cast<FormElementState*>(element.get()))
                return state->title();
        return form->title().value_or(QString());
    }

    static QList<QMessageBox*> visibleAlerts() {
        QList<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                boxes << box;
        return boxes;
    }

    TeamMember member(TeamMember::Role role) const {
        return TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"), QStringLiteral("Grace"),
                          QStringLiteral("grace@example.org"), TeamMember::ActiveState::active, role,
                          std::nullopt, {}, QString(), true, QString());
    }

    std::unique_ptr<AppDelegate> delegate;
    std::map<MainScreen, FakeScreen*> screens;
    QList<bool> replies;
};
