#include "helper/Classes/HelperMenubarManager.h"

#include "helper/Classes/MenubarMenuRenderer.h"
#include "helper/Classes/MenubarStatusItemRenderer.h"
#include "helper/Classes/StatusItem.h"

#include "app/SharedClasses/InterAppCommBridge.h"
#include "app/SharedClasses/WidgetHostLauncher.h"
#include "platform/interprocess/SessionApplications.h"
#include "Plinth/Logger.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

namespace {

using Action = GroupStorageAction;
using Notification = InterAppCommBridge::NotificationKind;

} // namespace

HelperMenubarManager::HelperMenubarManager(InterAppCommBridge& bridge)
    : terminate([] { QCoreApplication::quit(); }), m_bridge(bridge) {
    m_notificationObserver =
        m_bridge.registerForNotification(Notification::updatedHelper, [this] { handleHelperUpdate(); });
    configureLogging(m_bridge.groupStorage().enableLogging());
    // An action an earlier run left behind must not be performed again.
    m_bridge.groupStorage().setAction(Action());
    m_bridge.postNotification(Notification::updatedMain);
    createStatusItem();
}

HelperMenubarManager::~HelperMenubarManager() = default;

void HelperMenubarManager::createStatusItem() {
    if (m_statusItem)
        return;
    m_statusItem = std::make_unique<StatusItem>();
    m_menubarMenuRenderer = std::make_unique<MenubarMenuRenderer>(*m_statusItem);
    MenubarMenuRenderer& menu = *m_menubarMenuRenderer;
    menu.requestMenuEntries = [this](const QString& text) { searchChanged(text); };
    menu.stopTimer = [this](const QString& taskID, double seconds) {
        m_bridge.groupStorage().setAction(Action::stopTimer(taskID, seconds));
        m_bridge.postNotification(Notification::updatedMain);
    };
    menu.adjustTimer = [this](const QString& taskID, double seconds) {
        m_bridge.groupStorage().setAction(Action::adjustTimer(taskID, seconds));
        m_bridge.postNotification(Notification::updatedMain);
    };
    menu.startTimer = [this](const QString& taskID) {
        m_bridge.groupStorage().setAction(Action::startTimer(taskID));
        m_bridge.postNotification(Notification::updatedMain);
    };
    menu.openVeltHandler = [this] {
        closeMenuWithoutFocus();
        m_bridge.groupStorage().setAction({Action::Kind::openVelt, {}, 0});
        m_bridge.postNotification(Notification::updatedMain);
    };
    menu.quitVeltHandler = [this] {
        closeMenuWithoutFocus();
        m_bridge.groupStorage().setAction({Action::Kind::quitVelt, {}, 0});
        m_bridge.postNotification(Notification::updatedMain);
    };
    menu.addWidgetHandler = [] {
        // The widget host is installed beside the helper, as the helper is beside the program.
        if (const std::optional<QString> error = WidgetHostLauncher::openChooser(
                QDBusConnection::sessionBus(), QCoreApplication::applicationDirPath()))
            Logger::log(QStringLiteral("Couldn't open the widgets: ") + *error, __FILE__, "addWidgetHandler",
                        __LINE__, true);
    };
    m_statusItemRenderer = std::make_unique<MenubarStatusItemRenderer>(*m_statusItem);
}

void HelperMenubarManager::closeMenuWithoutFocus() {
    m_menubarMenuRenderer->closeMenu();
}

void HelperMenubarManager::searchChanged(const QString& text) {
    GroupStorage& storage = m_bridge.groupStorage();
    storage.setSearchTerm(text);
    storage.setAction({Action::Kind::requestMenuEntries, {}, 0});
    m_bridge.postNotification(Notification::updatedMain);
    if (!SessionApplications(QDBusConnection::sessionBus())
             .isApplicationRunning(InterAppCommBridge::mainAppBundleID))
        terminate();
}

void HelperMenubarManager::handleHelperUpdate() {
    GroupStorage& storage = m_bridge.groupStorage();
    const Action action = storage.action();
    if (action.kind == Action::Kind::openMenu) {
        storage.setAction(Action());
        if (m_menubarMenuRenderer)
            m_menubarMenuRenderer->openMenu();
    } else if (action.kind == Action::Kind::requestMenuEntries) {
        storage.setAction(Action());
        if (m_menubarMenuRenderer)
            m_menubarMenuRenderer->showMenu(storage.menuEntryData());
    }
    refreshStatusItem();
}

void HelperMenubarManager::refreshStatusItem() {
    if (!m_statusItemRenderer)
        return;
    const GroupStorage& storage = m_bridge.groupStorage();
    m_statusItemRenderer->durationFormatter.configure(
        storage.showWorkingDays(), storage.workingDayLengthSeconds(), storage.showDurationInPercent());
    m_statusItemRenderer->data = storage.timerData();
    m_statusItemRenderer->update();
}

void HelperMenubarManager::configureLogging(bool enabled) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return;
    FileErrorLogger::configureWithLogURL(QDir(folder).filePath(QStringLiteral("logs")));
    FileErrorLogger::setEnabled(enabled);
    if (!enabled)
        FileErrorLogger::cleanUpLogFiles(0);
}
