#include "app/Classes/preferences/PreferencesBackupForm.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/preferences/BackupDaemon.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/AnalyticsTracker.h"
#include "app/Classes/shell/NamedColors.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QFileDialog>

namespace {

std::optional<QString> askSaveLocation(const QString& proposedName) {
    const QString path = QFileDialog::getSaveFileName(
        nullptr, localized(QStringLiteral("ExportSavePanelTitle")), QDir::home().filePath(proposedName),
        QStringLiteral("*.") + BackupDaemon::backupFileExtension);
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

} // namespace

struct PreferencesBackupForm::Private {
    DataModel& model;
    BackupDaemon& daemon;
    AnalyticsTracker& tracker;
    std::shared_ptr<FormElementCheckBox> activateBackupElement;
    std::shared_ptr<FormElementHintText> backupHintElement;
    std::shared_ptr<FormElementButton> backupButtonElement;
    std::shared_ptr<FormElementHintText> lastBackupHintElement;
    std::shared_ptr<FormElementButton> openBackupFolderElement;
    SaveLocationChooser chooseSaveLocation = askSaveLocation;
    DateFormatter dateFormatter;
};

PreferencesBackupForm::PreferencesBackupForm(DataModel& model, BackupDaemon& daemon,
                                             AnalyticsTracker& tracker,
                                             std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 720, 0.6),
      d(new Private{model, daemon, tracker, viewFactory->checkBox(), viewFactory->hintText(),
                    viewFactory->button(), viewFactory->hintText(), viewFactory->button()}) {
    d->dateFormatter.setDateStyle(DateFormatter::Style::mediumStyle);
    d->dateFormatter.setTimeStyle(DateFormatter::Style::mediumStyle);
    buildElements();
    refreshBackupList();
    installHandlers();
}

PreferencesBackupForm::~PreferencesBackupForm() = default;

void PreferencesBackupForm::setSaveLocationChooser(SaveLocationChooser chooser) {
    d->chooseSaveLocation = std::move(chooser);
}

void PreferencesBackupForm::buildElements() {
    d->activateBackupElement->setLabel(localized(QStringLiteral("BackupTitle")));
    d->activateBackupElement->setTitle(localized(QStringLiteral("BackupActivate")));
    d->activateBackupElement->setValue(d->model.localPreferences().enableBackups());
    add(d->activateBackupElement);
    d->backupHintElement->setValue(localized(QStringLiteral("BackupInfo")));
    add(d->backupHintElement);
    d->backupButtonElement->setTitle(localized(QStringLiteral("BackupButton")));
    d->backupButtonElement->setAlignment(Qt::AlignLeft);
    add(d->backupButtonElement);
    add(d->lastBackupHintElement);
    d->openBackupFolderElement->setTitle(localized(QStringLiteral("BackupOpenFolderButton")));
    d->openBackupFolderElement->setAlignment(Qt::AlignLeft);
    add(d->openBackupFolderElement);
}

void PreferencesBackupForm::refreshBackupList() {
    const std::optional<QDateTime> last = d->daemon.lastBackupDate();
    d->lastBackupHintElement->setValue(localized(QStringLiteral("BackupLastBackup")) + u' ' +
                                       (last ? d->dateFormatter.string(*last) : QStringLiteral("-")));
    setNeedsRender(true);
}

void PreferencesBackupForm::installHandlers() {
    QPointer<PreferencesBackupForm> self(this);
    d->activateBackupElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        self->d->model.localPreferences().setEnableBackups(self->d->activateBackupElement->value());
        // The daemon checks at once on the announcement.
        self->d->model.performAction(DataModel::Event::preferencesChanged);
    });
    d->backupButtonElement->setButtonClickedHandler([self](FormElementButton& button) {
        if (!self)
            return;
        button.setShowProgress(true);
        self->removeNotices();
        self->setNeedsRender(true);
        self->d->model.coreDataCoordinator().save([self] {
            if (self)
                self->d->daemon.backupNow([self](bool written) {
                    if (self)
                        self->backupFinished(written);
                });
        });
    });
    d->openBackupFolderElement->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            QDesktopServices::openUrl(QUrl::fromLocalFile(self->d->daemon.backupFolder()));
    });
}

void PreferencesBackupForm::backupFinished(bool written) {
    d->backupButtonElement->setShowProgress(false);
    setNeedsRender(true);
    if (!written) {
        const QColor warning = NamedColors::named(QStringLiteral("formWarningColor"));
        addNotice(localized(QStringLiteral("BackupFailed")),
                  {warning.redF(), warning.greenF(), warning.blueF(), 1.0});
        return;
    }
    const QStringList backups = d->daemon.backupFileURLs();
    if (backups.isEmpty())
        return;
    const QString newest = backups.first();
    if (const std::optional<QString> location = d->chooseSaveLocation(QFileInfo(newest).fileName())) {
        // The copy replaces a file the user chose to overwrite; the backup itself stays.
        QFile::remove(*location);
        if (!QFile::copy(newest, *location)) {
            const QColor warning = NamedColors::named(QStringLiteral("formWarningColor"));
            addNotice(localized(QStringLiteral("BackupCopyFailed")).arg(*location),
                      {warning.redF(), warning.greenF(), warning.blueF(), 1.0});
        }
    }
    d->tracker.track({QStringLiteral("backup"), QStringLiteral("manual")});
    refreshBackupList();
}

FormElementCheckBox& PreferencesBackupForm::activateBackupElement() const {
    return *d->activateBackupElement;
}
FormElementButton& PreferencesBackupForm::backupButtonElement() const {
    return *d->backupButtonElement;
}
FormElementHintText& PreferencesBackupForm::lastBackupHintElement() const {
    return *d->lastBackupHintElement;
}
FormElementButton& PreferencesBackupForm::openBackupFolderElement() const {
    return *d->openBackupFolderElement;
}
