#include "app/Classes/import/Velt2AutoImporter.h"

#include "app/Classes/import/Velt2BackupImporter.h"
#include "app/Classes/model/DataModel.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/AlertUI.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QDesktopServices>

namespace {

const QString kDesktopEntry = QStringLiteral("Velt2.desktop");
constexpr int kImportDelayMilliseconds = 2000;

} // namespace

const QString Velt2AutoImporter::applicationGroupIdentifier =
    QStringLiteral("K9W2M7Q4XD.group.example.quendle.Velt2");

Velt2AutoImporter::Velt2AutoImporter(DataModel& model, SyncController& syncController,
                                     std::function<void()> bringToFront)
    : m_model(model), m_syncController(syncController), m_bringToFront(std::move(bringToFront)),
      m_openURL([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

Velt2AutoImporter::~Velt2AutoImporter() = default;

std::optional<QString> Velt2AutoImporter::backupURL() {
    const QDir data(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString folder = data.filePath(applicationGroupIdentifier);
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return QDir(folder).filePath(QStringLiteral("backup.data"));
}

bool Velt2AutoImporter::isPreviousVersionInstalled() {
    return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, kDesktopEntry).isEmpty();
}

bool Velt2AutoImporter::shouldAsk() const {
    return isPreviousVersionInstalled() && m_model.projects(DataFilter::unfiltered(), false).isEmpty();
}

void Velt2AutoImporter::askForImport() {
    if (m_askedInThisSession || !shouldAsk())
        return;
    m_askedInThisSession = true;
    std::weak_ptr<bool> alive = m_lifetime;
    AlertUI::showAlert(localized(QStringLiteral("Velt2ImportMessage")), QStringLiteral("InfoIcon"),
                       localized(QStringLiteral("Velt2ImportInfo")),
                       localized(QStringLiteral("Velt2ImportOkButton")),
                       localized(QStringLiteral("skipButtonTitle")), [this, alive](bool accepted) {
                           if (!accepted || alive.expired())
                               return;
                           m_backupRequested = true;
                           if (!m_openURL(QUrl(QStringLiteral("velt2://group_backup")))) {
                               m_backupRequested = false;
                               LOG_TO_FILE(QStringLiteral("velt2://group_backup could not be opened"));
                           }
                       });
}

void Velt2AutoImporter::importGroupBackup() {
    if (!m_backupRequested) {
        LOG_TO_FILE(QStringLiteral("group_backup_done without a request ignored"));
        return;
    }
    const std::optional<QString> url = backupURL();
    if (!url)
        return;
    m_backupRequested = false;
    std::weak_ptr<bool> alive = m_lifetime;
    MainQueue::asyncAfter(kImportDelayMilliseconds, [this, alive, path = *url] {
        if (alive.expired())
            return;
        auto importer = std::make_shared<Velt2BackupImporter>(path, m_model, m_syncController);
        if (const std::optional<ImportError> error = importer->prepareImportData()) {
            AlertUI::showAlert(localized(QStringLiteral("AppTitle")), QStringLiteral("WarningIcon"),
                               error->detailedError, localized(QStringLiteral("okButtonTitle")));
            return;
        }
        importer->startImport(false);
        if (m_bringToFront)
            m_bringToFront();
    });
}
