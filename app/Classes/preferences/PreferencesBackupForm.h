#pragma once

#include "Vellum/Form.h"

#include <functional>
#include <optional>

class AnalyticsTracker;
class BackupDaemon;
class DataModel;
class FormElementButton;
class FormElementCheckBox;
class FormElementDropDown;
class FormElementHintText;
class SyncController;

// The backup pane: automatic backups on or off, a backup on request with a copy saved
// wherever the user likes, the date of the last backup and the Backups folder, and bringing
// a backup back, by restoring it in place of the data or by merging it into the data. A
// backup or a restore that fails says so at the top of the pane.
class PreferencesBackupForm : public Form {
public:
    // Asks where to save a copy of the backup, proposing its file name; none when cancelled.
    using SaveLocationChooser = std::function<std::optional<QString>(const QString& proposedName)>;
    // Asks for a backup file to bring back; none when cancelled.
    using BackupFileChooser = std::function<std::optional<QString>()>;

    static inline const QString chooseFileIdentifier = QStringLiteral("chooseFileIdentifier");

    PreferencesBackupForm(DataModel& model, BackupDaemon& daemon, AnalyticsTracker& tracker,
                          SyncController& syncController,
                          std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~PreferencesBackupForm() override;

    // File dialogs unless a test answers instead.
    void setSaveLocationChooser(SaveLocationChooser chooser);
    void setBackupFileChooser(BackupFileChooser chooser);

    FormElementCheckBox& activateBackupElement() const;
    FormElementButton& backupButtonElement() const;
    FormElementHintText& lastBackupHintElement() const;
    FormElementButton& openBackupFolderElement() const;
    FormElementDropDown& restoreBackupElement() const;
    FormElementButton& restoreButtonElement() const;

    void refreshBackupList();
    // Brings back the backup chosen in the list; the fixed entries start nothing.
    void restoreFromList(bool merge);
    // Restoring backs up the current data first and replaces it only once that backup was
    // written; merging adds the backup to the data.
    void importBackup(const QString& path, bool merge);

private:
    struct Private;
    void buildElements();
    void installHandlers();
    void backupFinished(const std::optional<QString>& backup);
    void chooseBackupFile();
    // Restore (false), merge (true) or neither (none).
    void askRestoreOrMerge(std::function<void(std::optional<bool> merge)> completion);
    void showFailure(const QString& text);

    std::unique_ptr<Private> d;
};
