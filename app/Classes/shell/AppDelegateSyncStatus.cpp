#include "app/Classes/shell/AppDelegate.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/shell/ActionButton.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/sync/calendar/CalendarSync.h"
#include "app/Classes/sync/CloudKitSync.h"
#include "app/Classes/sync/SyncController.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/TeamSync.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/AlertUI.h"
#include "PlinthWidgets/Images.h"
#include "PlinthWidgets/ProgressAlert.h"
#include "PlinthWidgets/SyncSpinner.h"

void AppDelegate::observeSyncEvents() {
    APIClient& api = world().apiClient();
    using Change = APIClient::ClientStateChange;
    api.addObserver(
        this, [this](EventProtocol*, const QVariant&) { showScreen(MainScreen::projects); }, Change::logout);
    api.addObserver(
        this,
        [this](EventProtocol*, const QVariant&) {
            const std::optional<TeamMember>& member = world().teamSession().member();
            const bool admin = member && member->role() == TeamMember::Role::admin;
            showScreen(admin ? MainScreen::team : MainScreen::projects);
        },
        Change::login);
    SyncController& sync = world().syncController();
    for (auto event : {SyncController::Event::syncStarted, SyncController::Event::syncUpdated})
        sync.addObserver(this, &AppDelegate::startSyncSpinner, event);
    sync.addObserver(this, &AppDelegate::stopSyncSpinner, SyncController::Event::syncFinished);
    // Each team failure leaves the error button, whose click tells it.
    struct TeamError {
        Change change;
        const char* message;
        const char* icon;
    };
    for (const TeamError& error : {TeamError{Change::noInternet, "TeamNoInternetError", "WarningIcon"},
                                   TeamError{Change::backend, "TeamBackendError", "WarningIconUrgent"},
                                   TeamError{Change::maintenanceMode, "TeamMaintenanceInfo", "InfoIcon"}}) {
        api.addObserver(
            this,
            [this, error](EventProtocol*, const QVariant&) {
                recordSyncError([this, error] {
                    showTeamError(QLatin1String(error.message), QLatin1String(error.icon));
                });
            },
            error.change);
    }
    api.addObserver(
        this,
        [this](EventProtocol*, const QVariant& data) {
            const QString code =
                data.typeId() == QMetaType::QString ? data.toString() : QStringLiteral("401");
            recordSyncError([code] {
                AlertUI::showAlert(localized(QStringLiteral("TeamErrorTitle")),
                                   QStringLiteral("WarningIconUrgent"),
                                   localized(QStringLiteral("TeamAuthError")).arg(code),
                                   localized(QStringLiteral("closeButtonTitle")));
            });
        },
        Change::auth);
    const auto recordSyncStatus = [this](SyncErrorSource source) {
        return [this, source](EventProtocol*, const QVariant& data) {
            if (data.typeId() != QMetaType::QString)
                return;
            recordSyncError(
                [message = data.toString()] {
                    AlertUI::showAlert(localized(QStringLiteral("SyncStatusHeadline")),
                                       QStringLiteral("WarningIcon"), message,
                                       localized(QStringLiteral("okButtonTitle")));
                },
                source);
        };
    };
    world().teamSync().addObserver(this, recordSyncStatus(SyncErrorSource::other),
                                   TeamSync::Event::syncError);
    CloudKitSync& cloud = sync.cloudKitSync();
    cloud.addObserver(this, recordSyncStatus(SyncErrorSource::cloud), CloudKitSync::Event::syncError);
    cloud.addObserver(
        this,
        [this](EventProtocol*, const QVariant&) {
            // There is no updater on this platform: the second button only closes the alert.
            recordSyncError(
                [] {
                    AlertUI::showAlert(localized(QStringLiteral("SyncUnknownVersionTitle")),
                                       QStringLiteral("WarningIcon"),
                                       localized(QStringLiteral("SyncUnknownVersionInfo")),
                                       localized(QStringLiteral("DownloadUpdate")),
                                       localized(QStringLiteral("closeButtonTitle")));
                },
                SyncErrorSource::cloud);
        },
        CloudKitSync::Event::syncUnknownModel);
    // Switched off, or a sync that ended without a problem: what the cloud reported is over.
    cloud.addObserver(
        this,
        [this, &cloud](EventProtocol*, const QVariant&) {
            if (!cloud.enabled() || (!cloud.lastError() && !cloud.lastSyncStatus()))
                forgetSyncErrors(SyncErrorSource::cloud);
        },
        CloudKitSync::Event::syncFinished);
    DataModel& model = world().model();
    model.addObserver(
        this, [this](EventProtocol*, const QVariant& data) { showRestoreProgress(data); },
        DataModel::Event::databaseImporting);
    model.addObserver(this, &AppDelegate::closeRestoreProgress, DataModel::Event::databaseImportingDone);
    model.addObserver(this, &AppDelegate::closeRestoreProgress, DataModel::Event::databaseImportingCancelled);
}

void AppDelegate::recordSyncError(std::function<void()> click, SyncErrorSource source) {
    m_syncErrors.append({source, click});
    showErrorButtonIfNeeded();
    // The latest error is the one a click shows.
    m_syncErrorButton->clickedHandler = [click = std::move(click)](ActionButton*) { click(); };
}

void AppDelegate::forgetSyncErrors(SyncErrorSource source) {
    const qsizetype before = m_syncErrors.size();
    m_syncErrors.removeIf([source](const auto& error) { return error.first == source; });
    if (m_syncErrors.size() == before || !m_syncErrorButton)
        return;
    if (m_syncErrors.isEmpty()) {
        m_syncErrorButton->hide();
        return;
    }
    m_syncErrorButton->clickedHandler = [click = m_syncErrors.last().second](ActionButton*) { click(); };
}

void AppDelegate::startSyncSpinner() {
    if (!m_syncSpinner || !m_syncSpinner->isHidden())
        return;
    m_syncSpinner->startAnimation(1.5);
    m_syncErrorButton->hide();
    m_syncSpinner->show();
    m_syncErrors.clear();
}

void AppDelegate::stopSyncSpinner() {
    if (!m_syncSpinner || m_syncSpinner->isHidden())
        return;
    m_syncSpinner->hide();
    m_syncSpinner->stopAnimation();
    showErrorButtonIfNeeded();
}

void AppDelegate::showErrorButtonIfNeeded() {
    // While a sync runs, its errors wait for its end.
    if (m_syncErrors.isEmpty() || !m_syncErrorButton || world().teamSync().isSyncing() ||
        world().calendarSync().isSyncing() || world().syncController().cloudKitSync().isSyncing())
        return;
    const QImage image = Images::named(QStringLiteral("SyncWarning"));
    const QImage tinted = Images::tinted(image, NamedColors::named(QStringLiteral("cellWarningColor")));
    m_syncErrorButton->setIcon(tinted.isNull() ? QIcon() : QIcon(QPixmap::fromImage(tinted)));
    m_syncErrorButton->setEnabled(true);
    m_syncSpinner->hide();
    m_syncErrorButton->show();
}

void AppDelegate::showTeamError(const QString& messageKey, const QString& iconName) {
    AlertUI::showAlert(localized(QStringLiteral("TeamErrorTitle")), iconName, localized(messageKey),
                       localized(QStringLiteral("closeButtonTitle")));
}

void AppDelegate::showRestoreProgress(const QVariant& data) {
    if (!m_progressAlert) {
        QPointer<AppDelegate> self(this);
        m_progressAlert = ProgressAlert::show(
            localized(QStringLiteral("BackupRestoreTitle")), QStringLiteral("WarningIcon"), QString(),
            localized(QStringLiteral("cancelButtonTitle")), m_window.get(), [self] {
                if (self)
                    self->world().model().performAction(DataModel::Event::databaseImportingCancelled);
            });
    }
    // A pair of progress and text, or a text alone for work of unknown length.
    if (data.typeId() == QMetaType::QVariantList && data.toList().size() == 2) {
        const QVariantList pair = data.toList();
        m_progressAlert->update(pair.at(1).toString(), pair.at(0).toDouble());
    } else if (data.typeId() == QMetaType::QString) {
        m_progressAlert->update(data.toString(), -1.0);
    }
}

void AppDelegate::closeRestoreProgress() {
    if (!m_progressAlert)
        return;
    m_progressAlert->close();
    m_progressAlert->deleteLater();
    m_progressAlert = nullptr;
}
