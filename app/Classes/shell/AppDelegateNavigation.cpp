#include "app/Classes/shell/AppDelegate.h"

#include "app/Classes/controls/DetachedWindow.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/controls/WindowCentring.h"
#include "app/Classes/dashboards/DashboardViewController.h"
#include "app/Classes/export/ExportFilePanels.h"
#include "app/Classes/export/ExportViewController.h"
#include "app/Classes/import/ImportForm.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/plugins/InstalledExportPlugins.h"
#include "app/Classes/preferences/PreferencesViewController.h"
#include "app/Classes/projects/ProjectsViewController.h"
#include "app/Classes/records/RecordsViewController.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/ActionButton.h"
#include "app/Classes/shell/LoadingViewController.h"
#include "app/Classes/shell/OptionsBar.h"
#include "app/Classes/shell/SegmentedControl.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/shell/WorldServices.h"
#include "app/Classes/statistics/StatisticsViewController.h"
#include "app/Classes/sync/SyncController.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/teamscreen/CreateTeamForm.h"
#include "app/Classes/teamscreen/LoginForm.h"
#include "app/Classes/teamscreen/MemberForm.h"
#include "app/Classes/teamscreen/TeamFormServices.h"
#include "app/Classes/teamscreen/TeamViewController.h"

#include "Plinth/BundleVersion.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/Images.h"
#include "PlinthWidgets/SyncSpinner.h"
#include "Vellum/Form.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormPopover.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolBar>

#include <typeinfo>

namespace {

struct SegmentItem {
    const char* image;
    const char* toolTip;
    MainScreen screen;
};

SegmentedControl* makeSegmentedControl(std::initializer_list<SegmentItem> items) {
    auto* control = new SegmentedControl;
    control->setSegmentCount(int(items.size()));
    int segment = 0;
    for (const SegmentItem& item : items) {
        control->setImage(segment, Images::named(QLatin1String(item.image)));
        control->setSegmentToolTip(segment, localized(QLatin1String(item.toolTip)));
        control->setTag(segment, static_cast<int>(item.screen));
        ++segment;
    }
    return control;
}

QWidget* space(int width) {
    auto* spacer = new QWidget;
    if (width > 0)
        spacer->setFixedWidth(width);
    else
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return spacer;
}

} // namespace

void AppDelegate::setupToolbar() {
    QToolBar* toolbar = m_window->toolbar();
    m_mainSegmentedControl = makeSegmentedControl({
        {"MenuProjectsTemplate", "MainNavProjects", MainScreen::projects},
        {"MenuRecordListTemplate", "MainNavRecords", MainScreen::records},
        {"MenuStatisticsTemplate", "MainNavStatistics", MainScreen::statistics},
        {"MenuTeamIconTemplate", "MainNavTeam", MainScreen::team},
    });
    m_mainSegmentedControl->setSelectedSegment(0);
    m_actionSegmentedControl = makeSegmentedControl({
        {"MenuImportTemplate", "MainNavImport", MainScreen::importData},
        {"MenuExportTemplate", "MainNavExport", MainScreen::exportData},
    });
    m_preferencesSegmentedControl = makeSegmentedControl({
        {"MenuSettingsTemplate", "MainNavPreferences", MainScreen::preferences},
    });
    for (SegmentedControl* control :
         {m_mainSegmentedControl, m_actionSegmentedControl, m_preferencesSegmentedControl})
        connect(control, &SegmentedControl::clicked, this,
                [this, control] { toolbarButtonClicked(control->selectedTag()); });

    // The sync view shows the spinner while a sync runs and the error button after one that failed.
    auto* syncView = new QWidget;
    auto* syncLayout = new QHBoxLayout(syncView);
    syncLayout->setContentsMargins(0, 0, 0, 0);
    m_syncSpinner = new SyncSpinner(SyncSpinner::SpinnerType::normal, syncView);
    m_syncSpinner->hide();
    syncLayout->addWidget(m_syncSpinner);
    m_syncErrorButton = new ActionButton(syncView);
    m_syncErrorButton->hide();
    syncLayout->addWidget(m_syncErrorButton);

    toolbar->addWidget(m_mainSegmentedControl);
    toolbar->addWidget(space(16));
    toolbar->addWidget(m_actionSegmentedControl);
    toolbar->addWidget(space(0));
    toolbar->addWidget(syncView);
    toolbar->addWidget(m_preferencesSegmentedControl);
}

void AppDelegate::toolbarButtonClicked(int tag) {
    if (const std::optional<MainScreen> screen = mainScreenFromRaw(tag))
        showScreen(*screen);
}

std::shared_ptr<ScreenViewController> AppDelegate::makeProgramScreen(MainScreen screen) {
    World& world = this->world();
    switch (screen) {
    case MainScreen::projects:
        return std::make_shared<ProjectsViewController>(
            world.model(), ProjectsViewController::Environment{
                               world.timeTracker(), world.syncController().teamSharing(),
                               &world.analyticsTracker(), [&world] { return world.lastURL(); },
                               [&world] { world.setLastURL(std::nullopt); }, &world.membersModel(),
                               [&world](std::function<void()> completion) {
                                   world.syncController().syncAll(std::move(completion));
                               },
                               &world.recordsFilterModel(), [this] { showScreen(MainScreen::records); },
                               [&world](AData* object) {
                                   return std::make_shared<DashboardViewController>(object, world.model());
                               }});
    case MainScreen::records:
        return std::make_shared<RecordsViewController>(
            world.model(), RecordsViewController::Environment{
                               world.timeTracker(), world.recordsFilterModel(), &world.membersModel(),
                               &world.analyticsTracker(), [&world] { return world.lastURL(); },
                               [&world] { world.setLastURL(std::nullopt); }});
    case MainScreen::statistics:
        return std::make_shared<StatisticsViewController>(
            world.model(),
            StatisticsViewController::Environment{world.membersModel(), world.recordsFilterModel(),
                                                  &world.timeTracker(), &world.analyticsTracker()});
    case MainScreen::team:
        return std::make_shared<TeamViewController>(teamFormServices());
    default:
        // The other screens are dialogs or states of the window, made where they are shown.
        return nullptr;
    }
}

std::shared_ptr<ScreenViewController> AppDelegate::makeScreen(MainScreen screen) {
    std::shared_ptr<ScreenViewController> controller = m_screenMaker(screen);
    // Statistics fills the window alone; the other screens sit in a container that can show
    // their forms beside them.
    if (screen == MainScreen::statistics)
        return controller;
    return std::make_shared<SidebarViewController>(std::move(controller));
}

QWidget* AppDelegate::detachedWindow(MainScreen screen) const {
    switch (screen) {
    case MainScreen::importData:
        return m_importWindow;
    case MainScreen::exportData:
        return m_exportWindow;
    case MainScreen::preferences:
        return m_preferencesWindow;
    default:
        return nullptr;
    }
}

ScreenViewController* AppDelegate::currentScreenController() const {
    return dynamic_cast<ScreenViewController*>(m_window->contentViewController().get());
}

MainMenuItemDelegate* AppDelegate::mainMenuItemDelegate() const {
    return m_mainMenuItemDelegateObject ? m_mainMenuItemDelegate : nullptr;
}

void AppDelegate::showScreen(MainScreen screen) {
    std::optional<std::type_index> closedForm;
    if (ScreenViewController* current = currentScreenController()) {
        closedForm = shownPopoverForm(*current);
        current->closeActivePopover();
    }
    switch (screen) {
    case MainScreen::projects:
        if (!m_projectScreen)
            m_projectScreen = makeScreen(screen);
        showInMainWindow(screen, m_projectScreen, localized(QStringLiteral("MainNavProjects")), 0);
        break;
    case MainScreen::records:
        if (!m_recordsScreen)
            m_recordsScreen = makeScreen(screen);
        showInMainWindow(screen, m_recordsScreen, localized(QStringLiteral("MainNavRecords")), 1);
        break;
    case MainScreen::statistics:
        if (!m_statisticsScreen)
            m_statisticsScreen = makeScreen(screen);
        showInMainWindow(screen, m_statisticsScreen, localized(QStringLiteral("MainNavStatistics")), 2);
        break;
    case MainScreen::team: {
        const std::optional<TeamMember>& member = world().teamSession().member();
        if (!member) {
            showPopover(std::make_shared<LoginForm>(teamFormServices(), FormViewFactory::shared()),
                        closedForm);
        } else if (member->role() != TeamMember::Role::admin) {
            showPopover(std::make_shared<MemberForm>(teamFormServices(), member, FormViewFactory::shared()),
                        closedForm);
        } else {
            if (!m_teamScreen)
                m_teamScreen = makeScreen(screen);
            showInMainWindow(screen, m_teamScreen, localized(QStringLiteral("MainNavTeam")), 3);
        }
        break;
    }
    case MainScreen::loading:
        m_window->setContentViewController(std::make_shared<LoadingViewController>());
        break;
    case MainScreen::importData:
        showImportWindow();
        m_actionSegmentedControl->setSelectedSegment(-1);
        break;
    case MainScreen::exportData:
        showExportWindow();
        m_actionSegmentedControl->setSelectedSegment(-1);
        break;
    case MainScreen::preferences:
        showPreferencesWindow();
        m_preferencesSegmentedControl->setSelectedSegment(-1);
        break;
    case MainScreen::teamCreate:
        showPopover(std::make_shared<CreateTeamForm>(teamFormServices(), FormViewFactory::shared()),
                    closedForm);
        break;
    case MainScreen::login:
        showPopover(std::make_shared<LoginForm>(teamFormServices(), FormViewFactory::shared()), closedForm);
        break;
    case MainScreen::logout:
        world().apiClient().logout(false);
        break;
    }
}

TeamFormServices AppDelegate::teamFormServices() {
    QPointer<AppDelegate> self(this);
    return WorldServices::team(world(), [self] {
        if (self)
            self->showScreen(MainScreen::logout);
    });
}

void AppDelegate::showInMainWindow(MainScreen screen, const std::shared_ptr<ScreenViewController>& controller,
                                   const QString& title, int segment) {
    ScreenViewController* previous = currentScreenController();
    m_window->setTitle(title);
    m_mainSegmentedControl->setSelectedSegment(segment);
    m_currentScreen = screen;

    auto* sidebar = dynamic_cast<SidebarViewController*>(controller.get());
    if (auto* delegate = dynamic_cast<MainMenuItemDelegate*>(controller.get())) {
        m_mainMenuItemDelegate = delegate;
        m_mainMenuItemDelegateObject = controller.get();
    } else if (sidebar && dynamic_cast<MainMenuItemDelegate*>(sidebar->mainViewController().get())) {
        m_mainMenuItemDelegate = dynamic_cast<MainMenuItemDelegate*>(sidebar->mainViewController().get());
        m_mainMenuItemDelegateObject = sidebar->mainViewController().get();
    }

    if (previous)
        previous->setSubtitleDelegate(nullptr);
    controller->setSubtitleDelegate(this);
    // Otherwise the subtitle of the screen before would stay until the new one sets its own.
    m_window->setSubtitle((sidebar ? *sidebar->mainViewController() : *controller).subtitle());

    // The screen, and the one inside its container, hear that they appear each time they come
    // to the front: that is when a screen fills itself.
    const bool again = m_window->contentViewController() == controller;
    ScreenView::widget(*controller);
    controller->viewWillAppear();
    if (sidebar)
        sidebar->mainViewController()->viewWillAppear();
    if (!again) {
        m_window->setContentViewController(controller);
        fillOptionsBar(*controller);
    }
    controller->viewDidAppear();
    if (sidebar)
        sidebar->mainViewController()->viewDidAppear();
}

void AppDelegate::fillOptionsBar(ScreenViewController& screen) {
    OptionsBar* bar = m_window->optionsBar();
    bar->removeAllControls();
    for (const ScreenViewController::OptionsBarButton& button : screen.optionsBarButtons())
        if (button.view)
            bar->addControl(button.view, button.addSpacing);
    m_window->orderFocusChain();
}

void AppDelegate::showPopover(std::shared_ptr<Form> form, std::optional<std::type_index> closedForm) {
    // The popover points at the team segment.
    m_mainSegmentedControl->setSelectedSegment(3);
    // Asking again for the form that was just open only closes it. With the loading screen
    // in front there is no screen to open it from.
    const std::type_index kind = typeid(*form);
    const bool toggledOff = closedForm == kind;
    ScreenViewController* current = currentScreenController();
    if (current && !toggledOff) {
        PopoverAnchor anchor;
        anchor.view = m_mainSegmentedControl;
        anchor.bounds = QRectF(m_mainSegmentedControl->rect());
        anchor.segmentCount = m_mainSegmentedControl->segmentCount();
        anchor.selectedSegment = m_mainSegmentedControl->selectedSegment();
        current->showPopover(std::make_shared<FormContainerViewController>(std::move(form)), anchor, false,
                             PopoverEdge::maxY);
    }
    m_mainSegmentedControl->setSelectedSegment(-1);
}

void AppDelegate::showLoginNotice(const QString& notice) {
    ScreenViewController* current = currentScreenController();
    const std::shared_ptr<Form> shown = current ? popoverForm(*current) : nullptr;
    // A sign-in form already open says it itself, with what was typed into it.
    if (auto* login = dynamic_cast<LoginForm*>(shown.get())) {
        login->showNotice(notice);
        return;
    }
    if (current)
        current->closeActivePopover();
    auto form = std::make_shared<LoginForm>(teamFormServices(), FormViewFactory::shared());
    form->showNotice(notice);
    showPopover(std::move(form), std::nullopt);
}

std::shared_ptr<Form> AppDelegate::popoverForm(ScreenViewController& screen) {
    FormPopover* popover = screen.activePopover();
    auto* container = popover
                          ? dynamic_cast<FormContainerViewController*>(popover->contentViewController().get())
                          : nullptr;
    return container ? container->currentForm() : nullptr;
}

std::optional<std::type_index> AppDelegate::shownPopoverForm(ScreenViewController& screen) {
    const std::shared_ptr<Form> form = popoverForm(screen);
    if (!form)
        return std::nullopt;
    return std::type_index(typeid(*form));
}

void AppDelegate::showImportWindow() {
    if (m_importWindow) {
        m_importWindow->makeKeyAndOrderFront();
        return;
    }
    World& world = this->world();
    // Scripts run against the store, so this manager gets the model.
    const PluginManager plugins(&world.apiClient(), &world.model());
    QPointer<AppDelegate> self(this);
    PluginFormServices services{
        ExportFormServices{world.model(), world.recordsFilterModel(), &world.membersModel(), nullptr,
                           FormViewFactory::shared()},
        plugins,
        &world.apiClient(),
        std::make_shared<PluginManager>(plugins),
        [self](const QString& question) {
            QWidget* parent = self && self->m_importWindow ? self->m_importWindow.data() : nullptr;
            return QMessageBox::question(parent, QString(), question) == QMessageBox::Yes;
        },
        BundleVersionShortString()};
    auto form = std::make_shared<ImportForm>(world.model(), world.syncController(), world.analyticsTracker(),
                                             FormViewFactory::shared(), std::move(services));
    form->setMembersModel(&world.membersModel());
    auto controller = std::make_shared<FormViewController>(form, world.model());
    m_importWindow =
        DetachedWindow::make(controller, localized(QStringLiteral("ImportTitle")), false, false, false);
    QPointer<DetachedWindow> window = m_importWindow;
    controller->addObserver(
        m_importWindow.data(),
        [window](EventProtocol*, const QVariant&) {
            if (window)
                window->closeWindow();
        },
        FormContainerViewController::Event::close);
    m_importWindow->show(false, world.localPreferences().defaults());
}

void AppDelegate::showExportWindow() {
    if (m_exportWindow) {
        m_exportWindow->makeKeyAndOrderFront();
        return;
    }
    World& world = this->world();
    if (!m_exportPlugins) {
        // Scripts run against the store, so this manager gets the model.
        auto scripts = std::make_shared<PluginManager>(&world.apiClient(), &world.model());
        QPointer<AppDelegate> self(this);
        m_exportPlugins = std::make_unique<InstalledExportPlugins>(
            *scripts, &world.apiClient(), scripts,
            [self](const QString& question) {
                QWidget* parent = self && self->m_exportWindow ? self->m_exportWindow.data() : nullptr;
                return QMessageBox::question(parent, QString(), question) == QMessageBox::Yes;
            },
            BundleVersionShortString());
    }
    const ExportFormServices services{world.model(), world.recordsFilterModel(), &world.membersModel(),
                                      m_exportPlugins.get(), FormViewFactory::shared()};
    auto controller = std::make_shared<ExportViewController>(services, world.analyticsTracker(),
                                                             std::make_shared<DesktopExportFilePanels>());
    m_exportWindow =
        DetachedWindow::make(controller, localized(QStringLiteral("ExportTitle")), false, false, true);
    m_exportWindow->show(true, world.localPreferences().defaults());
    // A new window's content hears of its first appearance here; that renders the preview.
    controller->viewDidAppear();
}

void AppDelegate::showPreferencesWindow() {
    if (m_preferencesWindow) {
        m_preferencesWindow->makeKeyAndOrderFront();
        return;
    }
    m_preferencesWindow = new PreferencesViewController(WorldServices::preferences(world()));
    WindowCentring::centre(m_preferencesWindow);
    m_preferencesWindow->makeKeyAndOrderFront();
    QPointer<AppDelegate> self(this);
    m_preferencesWindow->willClose = [self] {
        if (self)
            self->preferencesWindowWillClose();
    };
}
