#pragma once

#include "Vellum/Form.h"

#include <functional>
#include <optional>

class AnalyticsTracker;
class BackupDaemon;
class DataModel;
class FormElementButton;
class FormElementCheckBox;
class FormElementHintText;

// The backup pane: automatic backups on or off, a backup on request with a copy saved
// wherever the user likes, the date of the last backup and the Backups folder. A backup that
// fails says so at the top of the pane.
class PreferencesBackupForm : public Form {
public:
    // Asks where to save a copy of the backup, proposing its file name; none when cancelled.
    using SaveLocationChooser = std::function<std::optional<QString>(const QString& proposedName)>;

    PreferencesBackupForm(DataModel& model, BackupDaemon& daemon, AnalyticsTracker& tracker,
                          std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~PreferencesBackupForm() override;

    // A file dialog unless a test answers instead.
    void setSaveLocationChooser(SaveLocationChooser chooser);

    FormElementCheckBox& activateBackupElement() const;
    FormElementButton& backupButtonElement() const;
    FormElementHintText& lastBackupHintElement() const;
    FormElementButton& openBackupFolderElement() const;

    void refreshBackupList();

private:
    struct Private;
    void buildElements();
    void installHandlers();
    void backupFinished(bool written);

    std::unique_ptr<Private> d;
};
