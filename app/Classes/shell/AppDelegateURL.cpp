#include "app/Classes/shell/AppDelegate.h"

#include "app/Classes/controls/DetachedWindow.h"
#include "app/Classes/export/GrandTotalExchange.h"
#include "app/Classes/import/Velt2AutoImporter.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/plugins/PluginAuthorization.h"
#include "app/Classes/reminders/ReminderController.h"
#include "app/Classes/shell/DetachedDialogManager.h"
#include "app/Classes/shell/URLCommand.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/sync/SyncController.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/Clock.h"
#include "Plinth/Localization.h"

#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>
#include <QtWidgets/QMessageBox>

namespace {

enum class LoginCallback {
    // No code: the link only asks for the sign-in form.
    none,
    started,
    // A code with the state of no sign-in begun here and still open.
    refused,
};

// Finishes a sign-in begun in the web browser with the callback's code. Only the state of
// a sign-in that this program began and has not finished is accepted, so a link from
// elsewhere cannot sign the program in. The URL is used up either way.
LoginCallback processPendingLoginURL(World& world) {
    const std::optional<QUrl> url = world.lastURL();
    world.setLastURL(std::nullopt);
    if (!url || urlCommand(*url) != URLCommand::login)
        return LoginCallback::none;
    const QUrlQuery query(*url);
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        return LoginCallback::none;
    return world.apiClient().login(code, query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded))
               ? LoginCallback::started
               : LoginCallback::refused;
}

// Keeps the code of a plug-in's web authorisation that this program began, for that
// plug-in's script. The URL is used up either way; answers whether a code was kept.
bool handlePluginAuthCallback(World& world) {
    const std::optional<QUrl> url = world.lastURL();
    world.setLastURL(std::nullopt);
    return url && PluginAuthorization::finish(*url);
}

} // namespace

void AppDelegate::handleURLEvent(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return;
    world().setLastURL(url);
    handleURL();
}

void AppDelegate::performHotkeyCommand(const QString& name) {
    const std::optional<DetachedDialogManager::HotkeyAction> action =
        DetachedDialogManager::actionFromCommandName(name);
    if (!action)
        return;
    QPointer<AppDelegate> self(this);
    world().loadStores([self, action] {
        if (self)
            self->world().detachedDialogManager().handleHotKey(quint32(*action));
    });
}

void AppDelegate::handleURL() {
    // The start-up completion handles a URL that came while the store loaded.
    if (m_currentScreen == MainScreen::loading)
        return;
    const std::optional<QUrl> url = world().lastURL();
    if (!url)
        return;
    switch (urlCommand(*url)) {
    case URLCommand::login:
        switch (processPendingLoginURL(world())) {
        case LoginCallback::none:
            showScreen(MainScreen::login);
            break;
        case LoginCallback::started:
            break;
        case LoginCallback::refused:
            showLoginNotice(localized(QStringLiteral("TeamLoginCallbackRefused")));
            break;
        }
        break;
    case URLCommand::projects:
        showScreen(MainScreen::projects);
        break;
    case URLCommand::timeEntry:
        showScreen(MainScreen::records);
        break;
    case URLCommand::team:
        showScreen(MainScreen::team);
        break;
    case URLCommand::preferences:
        showScreen(MainScreen::preferences);
        break;
    case URLCommand::grandTotalOffer: {
        // The offer's file is read once, whatever comes of it.
        world().setLastURL(std::nullopt);
        GrandTotalExchange& exchange = world().grandTotalExchange();
        exchange.setOfferConfirmation([self = QPointer<AppDelegate>(this)](const QString& name) {
            return self &&
                   QMessageBox::question(self->window(), localized(QStringLiteral("GrandTotalOfferTitle")),
                                         localized(QStringLiteral("GrandTotalOfferMessage")).arg(name)) ==
                       QMessageBox::Yes;
        });
        exchange.importOffers(*url);
        break;
    }
    case URLCommand::groupBackupDone:
        // The call-back is used up whether or not this process asked for it.
        world().setLastURL(std::nullopt);
        m_velt2AutoImporter->importGroupBackup();
        break;
    // The export screen is built again, so that the plug-in finds its code.
    case URLCommand::pluginAuthorization:
        if (handlePluginAuthCallback(world()))
            closeExportWindow();
        break;
    case URLCommand::none:
        break;
    }
}

void AppDelegate::closeExportWindow() {
    if (m_exportWindow)
        m_exportWindow->close();
    m_exportWindow = nullptr;
    QPointer<AppDelegate> self(this);
    MainQueue::async([self] {
        if (self)
            self->showScreen(MainScreen::exportData);
    });
}

void AppDelegate::userNotificationAction(NotificationController::Action action, const QVariantMap& userInfo) {
    switch (action) {
    case NotificationController::Action::openVelt:
        m_window->makeKeyAndOrderFront();
        activateIgnoringOtherApps();
        break;
    case NotificationController::Action::stopTimer:
        world().timeTracker().stopAll(Clock::now());
        break;
    case NotificationController::Action::showEntry: {
        const QVariant identifier = userInfo.value(QStringLiteral("uniqueID"));
        const QString text = identifier.typeId() == QMetaType::QString ? identifier.toString() : QString();
        world().setLastURL(QUrl(QStringLiteral("velt://time_entry/") + text));
        handleURL();
        break;
    }
    }
}

QString AppDelegate::deviceTokenText(const QByteArray& deviceToken) {
    return QString::fromLatin1(deviceToken.toHex());
}

void AppDelegate::didRegisterForRemoteNotifications(const QByteArray& deviceToken) {
    // The token names this device to the team server: it goes there and into no log.
    if (world().teamSession().member())
        world().apiClient().registerDeviceToken(deviceTokenText(deviceToken));
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& userInfo) {
    QPointer<ReminderController> reminders(&world().reminderController());
    world().syncController().syncFromUserInfo(userInfo, [reminders] {
        if (reminders)
            reminders->requestRebuild();
    });
}
