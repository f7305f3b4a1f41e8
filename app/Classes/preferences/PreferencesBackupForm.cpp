#include "app/Classes/preferences/PreferencesBackupForm.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/FileDialogFilters.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/import/Velt3BackupImporter.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/preferences/BackupDaemon.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/WarningAlert.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QFileDialog>

namespace {

QString backupFilter() {
    return fileDialogFilters({BackupDaemon::backupFileExtension},
                             localized(QStringLiteral("BackupFileDialogFilter")))
        .join(QStringLiteral(";;"));
}

std::optional<QString> askSaveLocation(const QString& proposedName) {
    const QString path =
        QFileDialog::getSaveFileName(nullptr, localized(QStringLiteral("ExportSavePanelTitle")),
                                     QDir::home().filePath(proposedName), backupFilter());
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

// Copies `source` over `target` through a file beside it that takes the target's place once
// whole, so that a failed copy leaves the target as it was. A target that is the source
// itself already holds the copy.
bool copyReplacing(const QString& source, const QString& target) {
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return true;
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    for (QByteArray chunk = in.read(kChunk); !chunk.isEmpty(); chunk = in.read(kChunk)) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

std::optional<QString> askBackupFile() {
    const QString path = QFileDialog::getOpenFileName(nullptr, localized(QStringLiteral("AppTitle")),
                                                      QDir::homePath(), backupFilter());
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

} // namespace

struct PreferencesBackupForm::Private {
    DataModel& model;
    BackupDaemon& daemon;
    AnalyticsTracker& tracker;
    SyncController& syncController;
    std::shared_ptr<FormElementCheckBox> activateBackupElement;
    std::shared_ptr<FormElementHintText> backupHintElement;
    std::shared_ptr<FormElementButton> backupButtonElement;
    std::shared_ptr<FormElementHintText> lastBackupHintElement;
    std::shared_ptr<FormElementButton> openBackupFolderElement;
    std::shared_ptr<FormElementSeparator> restoreSeparator;
    std::shared_ptr<FormElementDropDown> restoreBackupElement;
    std::shared_ptr<FormElementButton> restoreButtonElement;
    // The backups the list's entries were built from, newest first.
    QStringList backups{};
    SaveLocationChooser chooseSaveLocation = askSaveLocation;
    BackupFileChooser chooseBackupFile = askBackupFile;
    DateFormatter dateFormatter{};
    DateFormatter labelFormatter{};
    std::unique_ptr<WarningAlert> question = std::make_unique<WarningAlert>();
};

PreferencesBackupForm::PreferencesBackupForm(DataModel& model, BackupDaemon& daemon,
                                             AnalyticsTracker& tracker, SyncController& syncController,
                                             std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 720, 0.6),
      d(new Private{model, daemon, tracker, syncController, viewFactory->checkBox(), viewFactory->hintText(),
                    viewFactory->button(), viewFactory->hintText(), viewFactory->button(),
                    viewFactory->separator(), viewFactory->dropDown(), viewFactory->button()}) {
    d->dateFormatter.setDateStyle(DateFormatter::Style::mediumStyle);
    d->dateFormatter.setTimeStyle(DateFormatter::Style::mediumStyle);
    d->labelFormatter.setDateStyle(DateFormatter::Style::longStyle);
    d->labelFormatter.setTimeStyle(DateFormatter::Style::mediumStyle);
    buildElements();
    refreshBackupList();
    installHandlers();
}

PreferencesBackupForm::~PreferencesBackupForm() = default;

void PreferencesBackupForm::setSaveLocationChooser(SaveLocationChooser chooser) {
    d->chooseSaveLocation = std::move(chooser);
}

void PreferencesBackupForm::setBackupFileChooser(BackupFileChooser chooser) {
    d->chooseBackupFile = std::move(chooser);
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
    d->restoreSeparator->setLabel(localized(QStringLiteral("BackupRestoreTitle")));
    add(d->restoreSeparator);
    d->restoreBackupElement->setLabel(localized(QStringLiteral("BackupRestoreTitle")));
    add(d->restoreBackupElement);
    d->restoreButtonElement->setTitle(localized(QStringLiteral("BackupRestoreButton")));
    d->restoreButtonElement->setAlignment(Qt::AlignLeft);
    add(d->restoreButtonElement);
}

void PreferencesBackupForm::refreshBackupList() {
    FormElementDropDown& list = *d->restoreBackupElement;
    list.removeAllItems();
    d->restoreButtonElement->setEnabled(false);
    d->backups = d->daemon.backupFileURLs();
    list.addItem(FormItem(localized(QStringLiteral("BackupRestoreListSelect")), QString(), false));
    list.addItem(FormItem(localized(QStringLiteral("BackupRestoreListChooseFile")), chooseFileIdentifier));
    list.addSeparator();
    for (const QString& path : std::as_const(d->backups)) {
        const QFileInfo file(path);
        const std::optional<QDateTime> created = BackupDaemon::creationDate(path);
        const QString label = (created ? d->labelFormatter.string(*created) : file.fileName()) +
                              QStringLiteral(" - ") +
                              QLocale().formattedDataSize(file.exists() ? file.size() : 0);
        list.addItem(FormItem(label, label));
    }
    list.setSelectedIndex(0);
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
                self->d->daemon.backupNow([self](const std::optional<QString>& backup) {
                    if (self)
                        self->backupFinished(backup);
                });
        });
    });
    d->openBackupFolderElement->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            QDesktopServices::openUrl(QUrl::fromLocalFile(self->d->daemon.backupFolder()));
    });
    const auto listChanged = [self](FormElement&) {
        if (!self)
            return;
        const FormElementDropDown& list = *self->d->restoreBackupElement;
        self->d->restoreButtonElement->setEnabled(list.selectedIndex().value_or(0) > 0);
        self->setNeedsRender(true);
        if (list.selectedValue() == chooseFileIdentifier)
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->chooseBackupFile();
            });
    };
    d->restoreBackupElement->setValueChanged(listChanged);
    listChanged(*d->restoreBackupElement);
    d->restoreButtonElement->setButtonClickedHandler([self](FormElementButton&) {
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->askRestoreOrMerge([self](std::optional<bool> merge) {
                    if (self && merge)
                        self->restoreFromList(*merge);
                });
        });
    });
}

void PreferencesBackupForm::chooseBackupFile() {
    const std::optional<QString> path = d->chooseBackupFile();
    if (!path)
        return;
    QPointer<PreferencesBackupForm> self(this);
    QTimer::singleShot(0, this, [self, path = *path] {
        if (self)
            self->askRestoreOrMerge([self, path](std::optional<bool> merge) {
                if (self && merge)
                    self->importBackup(path, *merge);
            });
    });
}

void PreferencesBackupForm::askRestoreOrMerge(std::function<void(std::optional<bool> merge)> completion) {
    WarningAlert::Options options;
    options.cancelButtonTitle = localized(QStringLiteral("cancelButtonTitle"));
    options.otherButtonTitles = {localized(QStringLiteral("BackupMergeNowButton"))};
    d->question->show(localized(QStringLiteral("AppTitle")), QStringLiteral("WarningIconUrgent"),
                      localized(QStringLiteral("BackupRestoreInfo")),
                      localized(QStringLiteral("BackupRestoreNowButton")), options,
                      [completion = std::move(completion)](bool, int response) {
                          if (response == WarningAlert::defaultButtonTag)
                              completion(false);
                          else if (response == WarningAlert::defaultButtonTag + 1)
                              completion(true);
                          else
                              completion(std::nullopt);
                      });
}

void PreferencesBackupForm::restoreFromList(bool merge) {
    const std::optional<qsizetype> position = d->restoreBackupElement->selectedIndex();
    if (!position || *position < 1)
        return;
    d->tracker.track({QStringLiteral("backup"), QStringLiteral("restore")});
    if (*position >= 3 && *position - 3 < d->backups.size())
        importBackup(d->backups.at(*position - 3), merge);
    refreshBackupList();
}

void PreferencesBackupForm::importBackup(const QString& path, bool merge) {
    removeNotices();
    setNeedsRender(true);
    // Prepared first: the working copy is taken before the backup of the current data,
    // whose clean-up may remove an old backup from the folder.
    auto importer = std::make_shared<Velt3BackupImporter>(path, d->model, d->syncController);
    if (const std::optional<ImportError> error = importer->prepareImportData()) {
        showFailure(error->detailedError);
        return;
    }
    QPointer<PreferencesBackupForm> self(this);
    const auto start = [self, importer, merge] {
        if (!self)
            return;
        self->d->model.addObserver(
            self.data(),
            [self](EventProtocol*, const QVariant& error) {
                if (!self)
                    return;
                self->d->model.removeObserver(self.data(), DataModel::Event::databaseImportingDone);
                if (!error.toString().isEmpty())
                    self->showFailure(error.toString());
            },
            DataModel::Event::databaseImportingDone);
        importer->startImport(!merge);
    };
    if (merge) {
        start();
        return;
    }
    // A restore replaces the data: it goes ahead only once a backup of that data exists.
    d->model.coreDataCoordinator().save([self, start] {
        if (!self)
            return;
        self->d->daemon.backupNow([self, start](const std::optional<QString>& backup) {
            if (!self)
                return;
            if (!backup) {
                self->showFailure(localized(QStringLiteral("BackupRestoreCurrentDataFailed")));
                return;
            }
            self->refreshBackupList();
            start();
        });
    });
}

void PreferencesBackupForm::showFailure(const QString& text) {
    const QColor warning = NamedColors::named(QStringLiteral("formWarningColor"));
    addNotice(localized(QStringLiteral("BackupRestoreFailed")).arg(text),
              {warning.redF(), warning.greenF(), warning.blueF(), 1.0});
    setNeedsRender(true);
}

void PreferencesBackupForm::backupFinished(const std::optional<QString>& backup) {
    d->backupButtonElement->setShowProgress(false);
    setNeedsRender(true);
    if (!backup) {
        const QColor warning = NamedColors::named(QStringLiteral("formWarningColor"));
        addNotice(localized(QStringLiteral("BackupFailed")),
                  {warning.redF(), warning.greenF(), warning.blueF(), 1.0});
        return;
    }
    // The backup just made, not the first by name: after the clock went back (a time zone to
    // the west, the autumn's change of time) an older backup has the later name.
    if (const std::optional<QString> location = d->chooseSaveLocation(QFileInfo(*backup).fileName())) {
        // The copy replaces a file the user chose to overwrite; the backup itself stays.
        if (!copyReplacing(*backup, *location)) {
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
FormElementDropDown& PreferencesBackupForm::restoreBackupElement() const {
    return *d->restoreBackupElement;
}
FormElementButton& PreferencesBackupForm::restoreButtonElement() const {
    return *d->restoreButtonElement;
}
