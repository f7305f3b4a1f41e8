#include "app/Classes/shell/AppDelegate.h"

#include "app/Classes/controls/ScreenRowActions.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/AboutWindow.h"
#include "app/Classes/shell/ApplicationCommands.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/team/APIClient.h"
#include "app/SharedClasses/WidgetHostLauncher.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/WarningAlert.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>
#include <QtGui/QAction>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeySequence>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>

namespace {

struct MenuEntry {
    MainMenuItem item; // none makes a separator
    const char* title;
    QKeySequence shortcut;
};

struct MenuDefinition {
    const char* title;
    QList<MenuEntry> entries;
};

constexpr MainMenuItem separator = MainMenuItem::none;

QList<MenuDefinition> menuDefinitions() {
    using Item = MainMenuItem;
    return {
        {"MainMenuFile",
         {
             {Item::newCategory, "MainMenuNewCategory", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
             {Item::newProject, "MainMenuNewProject", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
             {Item::newTask, "MainMenuNewTask", QKeySequence(Qt::CTRL | Qt::Key_N)},
             {Item::newSubtask, "MainMenuNewSubtask", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
             {Item::newRecord, "MainMenuNewRecord", QKeySequence(Qt::CTRL | Qt::Key_R)},
             {separator, "", {}},
             {Item::importData, "MainMenuImport", QKeySequence(Qt::CTRL | Qt::Key_I)},
             {Item::exportData, "MainMenuExport", QKeySequence(Qt::CTRL | Qt::Key_E)},
             {separator, "", {}},
             {Item::teamLogin, "MainMenuTeamLogin", {}},
             {Item::teamLogout, "MainMenuTeamLogout", {}},
             {separator, "", {}},
             {Item::preferences, "MainMenuPreferences", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
         }},
        {"MainMenuEdit",
         {
             {Item::undo, "MainMenuUndo", QKeySequence::Undo},
             {Item::redo, "MainMenuRedo", QKeySequence::Redo},
             {separator, "", {}},
             {Item::cut, "MainMenuCut", QKeySequence::Cut},
             {Item::copy, "MainMenuCopy", QKeySequence::Copy},
             {Item::paste, "MainMenuPaste", QKeySequence::Paste},
             {Item::deleteItem, "MainMenuDelete", QKeySequence::Delete},
             {separator, "", {}},
             {Item::edit, "MainMenuEditItem", QKeySequence(Qt::CTRL | Qt::Key_Return)},
             {Item::notes, "MainMenuNotes", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
             {Item::duplicate, "MainMenuDuplicate", QKeySequence(Qt::CTRL | Qt::Key_D)},
             {Item::archive, "ProjectArchive", {}},
             {Item::complete, "ProjectComplete", QKeySequence(Qt::CTRL | Qt::Key_K)},
             {Item::addRecord, "RecordsAddTimeRecord", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
             {separator, "", {}},
             {Item::find, "MainMenuFind", QKeySequence::Find},
         }},
        {"MainMenuView",
         {
             {Item::projects, "MainNavProjects", QKeySequence(Qt::CTRL | Qt::Key_1)},
             {Item::records, "MainNavRecords", QKeySequence(Qt::CTRL | Qt::Key_2)},
             {Item::statistics, "MainNavStatistics", QKeySequence(Qt::CTRL | Qt::Key_3)},
             {Item::team, "MainNavTeam", QKeySequence(Qt::CTRL | Qt::Key_4)},
             {Item::teamMember, "MainMenuTeamMember", {}},
             {separator, "", {}},
             {Item::showRevenue, "MainMenuShowRevenue", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
             {Item::showTimes, "MainMenuShowTimes", {}},
             {Item::showDashboard, "ProjectShowDashboard", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
             {separator, "", {}},
             {Item::previousPeriod, "MainMenuPreviousPeriod", QKeySequence(Qt::ALT | Qt::Key_Left)},
             {Item::nextPeriod, "MainMenuNextPeriod", QKeySequence(Qt::ALT | Qt::Key_Right)},
         }},
    };
}

bool isPeriodCommand(MainMenuItem item) {
    return item == MainMenuItem::previousPeriod || item == MainMenuItem::nextPeriod;
}

// The MainScreen that a menu command opens.
std::optional<MainScreen> screenOf(MainMenuItem item) {
    switch (item) {
    case MainMenuItem::preferences:
        return MainScreen::preferences;
    case MainMenuItem::importData:
        return MainScreen::importData;
    case MainMenuItem::exportData:
        return MainScreen::exportData;
    case MainMenuItem::teamLogin:
        return MainScreen::login;
    case MainMenuItem::projects:
        return MainScreen::projects;
    case MainMenuItem::records:
        return MainScreen::records;
    case MainMenuItem::statistics:
        return MainScreen::statistics;
    case MainMenuItem::team:
    case MainMenuItem::teamMember:
        return MainScreen::team;
    default:
        return std::nullopt;
    }
}

// The projects screen's action of a menu command; the records screen's is 0 (new record).
std::optional<int> projectsAction(MainMenuItem item) {
    switch (item) {
    case MainMenuItem::newCategory:
        return 0;
    case MainMenuItem::newProject:
        return 1;
    case MainMenuItem::newTask:
        return 2;
    case MainMenuItem::newSubtask:
        return 4;
    case MainMenuItem::showDashboard:
        return 13;
    default:
        return std::nullopt;
    }
}

} // namespace

void AppDelegate::setupMainMenu() {
    QMenuBar* bar = m_window->menuBar();
    m_applicationCommands = std::make_unique<ApplicationCommands>(m_window.get());
    for (const MenuDefinition& definition : menuDefinitions()) {
        QMenu* menu = bar->addMenu(localized(QLatin1String(definition.title)));
        for (const MenuEntry& entry : definition.entries) {
            if (entry.item == separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(localized(QLatin1String(entry.title)));
            action->setData(static_cast<int>(entry.item));
            action->setShortcut(entry.shortcut);
            // The application's commands answer in every window of the program; a screen's
            // own ones (undo to find) and the moves of its period only where that screen
            // shows, in the main window.
            if (!isScreenCommand(entry.item) && !isPeriodCommand(entry.item)) {
                action->setShortcutContext(Qt::ApplicationShortcut);
                m_applicationCommands->add(action);
            }
            action->setCheckable(entry.item == MainMenuItem::showRevenue);
            m_menuItems.insert(static_cast<int>(entry.item), action);
            // Validated when chosen: a shortcut reaches an item whose menu never opened.
            connect(action, &QAction::triggered, this, [this, action] {
                if (!validateMenuItem(action))
                    return;
                const MainMenuItem item = mainMenuItemFromTag(menuItemTag(action));
                if (!isScreenCommand(item)) {
                    menuBarItemClicked(action);
                } else if (MainMenuItemDelegate* delegate = mainMenuItemDelegate()) {
                    delegate->performMainMenuItem(item);
                }
            });
        }
        // Items are enabled and shown as the state is while the menu is open; closed, every
        // item stays reachable by its shortcut, which is validated when it fires.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            menuNeedsUpdate(menu);
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    action->setEnabled(validateMenuItem(action));
        });
        connect(menu, &QMenu::aboutToHide, this, [menu] {
            for (QAction* action : menu->actions())
                action->setEnabled(true);
        });
        if (QLatin1String(definition.title) == QLatin1String("MainMenuFile")) {
            menu->addSeparator();
            QAction* quit = menu->addAction(localized(QStringLiteral("MainMenuQuit")));
            // Ctrl+Q on every Linux desktop, whatever key scheme the platform theme reports.
            quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
            quit->setShortcutContext(Qt::ApplicationShortcut);
            m_applicationCommands->add(quit);
            connect(quit, &QAction::triggered, this, [this] { applicationShouldTerminate(); });
        }
    }
    QMenu* windows = bar->addMenu(localized(QStringLiteral("MainMenuWindow")));
    QAction* addWidget = windows->addAction(localized(QStringLiteral("WidgetAddWidget")));
    connect(addWidget, &QAction::triggered, this, [this] {
        const std::optional<QString> error = WidgetHostLauncher::openChooser(
            QDBusConnection::sessionBus(), QCoreApplication::applicationDirPath());
        if (!error)
            return;
        auto* alert = new QMessageBox(QMessageBox::Warning, QString(),
                                      localized(QStringLiteral("WidgetHostNotStarted")).arg(*error),
                                      QMessageBox::Ok, m_window.get());
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    });
    QMenu* help = bar->addMenu(localized(QStringLiteral("MainMenuHelp")));
    QAction* helpItem = help->addAction(localized(QStringLiteral("MainMenuHelpItem")));
    helpItem->setShortcut(QKeySequence::HelpContents);
    helpItem->setShortcutContext(Qt::ApplicationShortcut);
    m_applicationCommands->add(helpItem);
    connect(helpItem, &QAction::triggered, this, [this] { showHelp(); });
    help->addSeparator();
    QAction* about = help->addAction(localized(QStringLiteral("MainMenuAbout")));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, [this] { showAbout(); });
}

QAction* AppDelegate::menuItem(MainMenuItem item) const {
    return m_menuItems.value(static_cast<int>(item));
}

bool AppDelegate::validateMenuItem(QAction* item) {
    const MainMenuItem command = mainMenuItemFromTag(menuItemTag(item));
    if (command == MainMenuItem::team || command == MainMenuItem::teamMember)
        return world().teamSession().member().has_value();
    if (command == MainMenuItem::none)
        return true;
    MainMenuItemDelegate* delegate = mainMenuItemDelegate();
    if (isPeriodCommand(command)) {
        const RecordsFilterModel* period = delegate ? delegate->shownPeriod() : nullptr;
        return period && period->periodMoves();
    }
    return delegate ? delegate->validateMainMenuItem(item) : true;
}

void AppDelegate::menuNeedsUpdate(QMenu* menu) {
    const std::optional<TeamMember>& member = world().teamSession().member();
    const bool signedIn = member.has_value();
    const bool admin = signedIn && member->role() == TeamMember::Role::admin;
    for (QAction* item : menu->actions()) {
        switch (mainMenuItemFromTag(menuItemTag(item))) {
        case MainMenuItem::none:
            break;
        case MainMenuItem::teamLogin:
            item->setVisible(!signedIn);
            break;
        case MainMenuItem::teamLogout:
            item->setVisible(signedIn);
            break;
        case MainMenuItem::showRevenue:
            item->setChecked(world().localPreferences().showRevenue());
            break;
        case MainMenuItem::team:
            item->setVisible(!(signedIn && !admin));
            break;
        case MainMenuItem::teamMember:
            item->setVisible(signedIn && !admin);
            break;
        default:
            if (MainMenuItemDelegate* delegate = mainMenuItemDelegate())
                delegate->updateMainMenuItem(item);
            break;
        }
    }
}

void AppDelegate::menuBarItemClicked(QAction* item) {
    if (!m_window->isVisible()) {
        m_window->makeKeyAndOrderFront();
        activateIgnoringOtherApps();
    }
    const MainMenuItem command = mainMenuItemFromTag(menuItemTag(item));
    if (const std::optional<MainScreen> screen = screenOf(command)) {
        showScreen(*screen);
        return;
    }
    if (const std::optional<int> action = projectsAction(command)) {
        if (m_projectScreen && m_window->contentViewController() == m_projectScreen) {
            auto* sidebar = static_cast<SidebarViewController*>(m_projectScreen.get());
            if (auto* screen = dynamic_cast<ScreenRowActions*>(sidebar->mainViewController().get()))
                screen->performAction(*action, screen->selectedRow());
        }
        return;
    }
    switch (command) {
    case MainMenuItem::newRecord:
        if (m_recordsScreen && m_window->contentViewController() == m_recordsScreen) {
            auto* sidebar = static_cast<SidebarViewController*>(m_recordsScreen.get());
            if (auto* screen = dynamic_cast<ScreenRowActions*>(sidebar->mainViewController().get()))
                screen->performAction(0, screen->selectedRow());
        }
        break;
    case MainMenuItem::teamLogout:
        world().apiClient().logout(false);
        break;
    case MainMenuItem::previousPeriod:
    case MainMenuItem::nextPeriod:
        if (MainMenuItemDelegate* delegate = mainMenuItemDelegate())
            if (RecordsFilterModel* period = delegate->shownPeriod())
                period->movePeriod(command == MainMenuItem::nextPeriod ? 1 : -1);
        break;
    case MainMenuItem::showRevenue: {
        LocalPreferences& preferences = world().localPreferences();
        preferences.setShowRevenue(!preferences.showRevenue());
        world().model().performAction(DataModel::Event::preferencesChanged);
        break;
    }
    default:
        break;
    }
}

void AppDelegate::showHelp() {
    const QString address = localized(QStringLiteral("SupportURL"));
    if (m_openHelp ? m_openHelp(QUrl(address)) : QDesktopServices::openUrl(QUrl(address)))
        return;
    // Without a browser the item would do nothing at all: the address at least can be copied.
    auto* alert = new WarningAlert(this);
    WarningAlert::Options options;
    options.window = m_window.get();
    alert->show(localized(QStringLiteral("HelpNoBrowserTitle")), QStringLiteral("InfoIcon"),
                localized(QStringLiteral("HelpNoBrowserMessage")).arg(address),
                localized(QStringLiteral("okButtonTitle")), options,
                [alert](bool, int) { alert->deleteLater(); });
    if (QMessageBox* box = alert->alert())
        if (auto* message = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            message->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

AboutWindow* AppDelegate::aboutWindow() const {
    return m_aboutWindow;
}

void AppDelegate::showAbout() {
    if (!m_aboutWindow) {
        m_aboutWindow = new AboutWindow(m_window.get());
        m_aboutWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_aboutWindow->show();
    m_aboutWindow->raise();
    m_aboutWindow->activateWindow();
}
