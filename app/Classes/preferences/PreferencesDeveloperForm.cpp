#include "app/Classes/preferences/PreferencesDeveloperForm.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/reminders/ReminderController.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/sync/calendar/CalendarSync.h"
#include "app/Classes/sync/CloudKitSync.h"
#include "app/Classes/sync/SyncController.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/TeamSync.h"

#include "Plinth/DeviceIdentifier.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/AlertUI.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>

namespace {

// Runs `action` once the user confirmed it.
void confirm(const QString& message, const QString& confirmTitle, std::function<void()> action) {
    AlertUI::showAlert(QStringLiteral("Warning"), QStringLiteral("WarningIconUrgent"), message, confirmTitle,
                       QStringLiteral("Close"), [action = std::move(action)](bool confirmed) {
                           if (confirmed)
                               action();
                       });
}

} // namespace

struct PreferencesDeveloperForm::Private {
    PreferencesEnvironment environment;
    std::shared_ptr<FormElementCheckBox> debugLogItem;
    std::shared_ptr<FormElementDropDown> debugLogFilesSelect;
    std::shared_ptr<FormElementButton> resetCachesButton;
    std::shared_ptr<FormElementHintText> deviceIDLabel;
    std::shared_ptr<FormElementButton> deviceIDButton;
    std::shared_ptr<FormElementButton> deduplicateCalendarEvents;
    std::shared_ptr<FormElementButton> resetAllLocalData;
    std::shared_ptr<FormElementButton> resetAllDataAndSync;
    std::shared_ptr<FormElementButton> resetSyncButton;
    std::shared_ptr<FormElementButton> spawnNotificationsButton;
};

PreferencesDeveloperForm::PreferencesDeveloperForm(
    PreferencesEnvironment environment, bool betaBuild,
    std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(localized(QStringLiteral("DebugDeveloperFormTitle")), viewFactory, 720, 0.6),
      d(new Private{std::move(environment), viewFactory->checkBox(), viewFactory->dropDown(),
                    viewFactory->button(), viewFactory->hintText(), viewFactory->button(),
                    viewFactory->button(), viewFactory->button(), viewFactory->button(),
                    viewFactory->button(), viewFactory->button()}) {
    buildElements(betaBuild);
    installHandlers();
    reloadLogFiles();
}

PreferencesDeveloperForm::~PreferencesDeveloperForm() = default;

void PreferencesDeveloperForm::buildElements(bool betaBuild) {
    const bool logging = d->environment.localPreferences.enableDebugLogging();
    d->debugLogItem->setTitle(QStringLiteral("Enable Debug Logging"));
    d->debugLogItem->setValue(logging);
    add(d->debugLogItem);
    d->debugLogFilesSelect->setLabel(QStringLiteral("Show Log File"));
    d->debugLogFilesSelect->setHidden(!logging);
    add(d->debugLogFilesSelect);
    auto separator = viewFactory()->separator();
    separator->setLabel(QStringLiteral("Device-ID"));
    add(separator);
    d->deviceIDLabel->setLabel(QStringLiteral("Device-ID"));
    d->deviceIDLabel->setValue(DeviceIdentifier::uniqueID());
    add(d->deviceIDLabel);
    const struct {
        const std::shared_ptr<FormElementButton>& button;
        const char* title;
        bool beta;
        bool destructive;
    } buttons[] = {
        {d->deviceIDButton, "Copy Device-ID", false, false},
        {d->deduplicateCalendarEvents, "De-Duplicate Calendar Events", false, false},
        {d->resetSyncButton, "Reset Cloud Sync", false, false},
        {d->resetCachesButton, "Reset Internal Caches", false, false},
        {d->resetAllLocalData, "Logout & Reset All Local Data", true, true},
        {d->resetAllDataAndSync, "Delete Data & Sync", true, true},
        {d->spawnNotificationsButton, "Spawn Debug Reminders", true, false},
    };
    for (const auto& entry : buttons) {
        if (entry.beta && !betaBuild)
            continue;
        entry.button->setTitle(QLatin1String(entry.title));
        entry.button->setAlignment(Qt::AlignLeft);
        entry.button->setHasDestructiveAction(entry.destructive);
        add(entry.button);
    }
}

void PreferencesDeveloperForm::reloadLogFiles() {
    FormElementDropDown& list = *d->debugLogFilesSelect;
    if (list.isHidden())
        return;
    list.removeAllItems();
    list.addItem(FormItem(localized(QStringLiteral("pleaseSelect")), QString(), false, 0));
    list.setSelectedIndex(0);
    setNeedsRender(true);
    const QString folder = FileErrorLogger::logPath();
    if (folder.isEmpty())
        return;
    // Named by their day: the oldest first.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files)
        list.addItem(
            FormItem(file.fileName(), QUrl::fromLocalFile(file.absoluteFilePath()).toString(), true, 0));
}

void PreferencesDeveloperForm::installHandlers() {
    QPointer<PreferencesDeveloperForm> self(this);
    const PreferencesEnvironment& environment = d->environment;
    d->debugLogItem->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        const bool on = self->d->debugLogItem->value();
        FileErrorLogger::setEnabled(on);
        if (!on)
            FileErrorLogger::cleanUpLogFiles(0);
        self->d->environment.localPreferences.setEnableDebugLogging(on);
        self->d->debugLogFilesSelect->setHidden(!on);
        self->reloadLogFiles();
    });
    d->debugLogFilesSelect->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        const QUrl file(self->d->debugLogFilesSelect->selectedValue().value_or(QString()));
        const QString folder = FileErrorLogger::logPath();
        if (file.isLocalFile() && !folder.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    d->deviceIDButton->setButtonClickedHandler(
        [](FormElementButton&) { QGuiApplication::clipboard()->setText(DeviceIdentifier::uniqueID()); });
    d->deduplicateCalendarEvents->setButtonClickedHandler(
        [environment](FormElementButton&) { environment.calendarSync.deduplicateEvents(); });
    d->resetSyncButton->setButtonClickedHandler([environment](FormElementButton&) {
        confirm(
            QStringLiteral("Do you really want to reset all cloud data? You should disable the cloud sync on "
                           "all your other devices before proceeding."),
            QStringLiteral("Erase Cloud Data"),
            [environment] { environment.syncController.cloudKitSync().eraseCloudData(); });
    });
    d->resetCachesButton->setButtonClickedHandler(
        [environment](FormElementButton&) { environment.model.resetAllCaches(); });
    d->resetAllLocalData->setButtonClickedHandler([self](FormElementButton&) {
        confirm(
            QStringLiteral("Do you really want to log out and delete all data on this computer? Nothing is "
                           "deleted on the servers."),
            QStringLiteral("Reset All Local Data"), [self] {
                if (self)
                    self->resetLocalData();
            });
    });
    d->resetAllDataAndSync->setButtonClickedHandler([environment](FormElementButton&) {
        confirm(QStringLiteral(
                    "Do you really want to delete all data, here and, with the next sync, everywhere?"),
                QStringLiteral("Delete All Data"), [environment] {
                    environment.model.deleteAllData();
                    environment.model.coreDataCoordinator().save();
                });
    });
    d->spawnNotificationsButton->setButtonClickedHandler(
        [](FormElementButton&) { ReminderController::spawnDebugReminders(); });
}

void PreferencesDeveloperForm::resetLocalData() {
    const PreferencesEnvironment& environment = d->environment;
    LocalPreferences& local = environment.localPreferences;
    local.setEnableCalendarSync(false);
    environment.calendarSync.disable();
    environment.calendarSync.performAction(CalendarSync::Event::calendarStatusChanged);
    CloudKitSync& cloud = environment.syncController.cloudKitSync();
    cloud.setEnabled(false);
    cloud.applyEnabledState();
    if (environment.resetBroadcasts)
        environment.resetBroadcasts();
    // The deletions below are this computer's alone: no save monitor may count them for the
    // team server, whatever the logout's reply does meanwhile.
    CoreDataSaveMonitor& team = environment.teamSync.saveMonitor();
    team.setMonitoringEnabled(false);
    environment.apiClient.logout(false);
    environment.teamSession.clear();
    environment.model.deleteAllData();
    local.resetToDefaults();
    local.setCloudSyncState(2);
    environment.model.coreDataCoordinator().save([&team] { team.clear(); });
}

FormElementCheckBox& PreferencesDeveloperForm::debugLogItem() const {
    return *d->debugLogItem;
}
FormElementDropDown& PreferencesDeveloperForm::debugLogFilesSelect() const {
    return *d->debugLogFilesSelect;
}
FormElementHintText& PreferencesDeveloperForm::deviceIDLabel() const {
    return *d->deviceIDLabel;
}
FormElementButton& PreferencesDeveloperForm::deviceIDButton() const {
    return *d->deviceIDButton;
}
FormElementButton& PreferencesDeveloperForm::resetAllLocalData() const {
    return *d->resetAllLocalData;
}
