#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

class DataModel;
class SyncController;

// Offers, once a run, to take over the data of the previous major version: when that
// version is installed (its desktop entry is found) and the store holds no project, the user
// is asked; on a yes the previous version is asked through its own URL scheme to write a
// backup of its store into its group folder, and it calls back with group_backup_done, on
// which that backup is added to the data.
//
// The call-back is acted on only after this process asked for the backup, and once for each
// request: another program cannot make this one import a file by opening the URL.
class Velt2AutoImporter {
public:
    static const QString applicationGroupIdentifier;

    // Main thread. `bringToFront` raises the main window once the import starts.
    Velt2AutoImporter(DataModel& model, SyncController& syncController, std::function<void()> bringToFront);
    ~Velt2AutoImporter();

    bool askedInThisSession() const { return m_askedInThisSession; }
    // The group folder of the previous version in the data folder, with "backup.data"; none
    // while the folder does not exist.
    static std::optional<QString> backupURL();
    // The previous version's desktop entry is among the installed applications.
    static bool isPreviousVersionInstalled();

    // Main thread; may show the offer.
    void askForImport();
    // Main thread; imports the group backup 2.0 s later when this process asked for it.
    void importGroupBackup();

    // How URLs of the previous version are opened; the desktop's handler by default.
    void setURLOpener(std::function<bool(const QUrl& url)> opener) { m_openURL = std::move(opener); }

private:
    bool shouldAsk() const;

    DataModel& m_model;
    SyncController& m_syncController;
    std::function<void()> m_bringToFront;
    std::function<bool(const QUrl& url)> m_openURL;
    bool m_askedInThisSession = false;
    bool m_backupRequested = false;
    // Gone with the importer: a scheduled import then does nothing.
    std::shared_ptr<bool> m_lifetime = std::make_shared<bool>(true);
};
