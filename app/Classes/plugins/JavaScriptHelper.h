#pragma once

#include "app/Classes/export/ExportEnvironment.h"
#include "Plinth/JavaScript/ScriptValue.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <atomic>
#include <functional>
#include <memory>

class DataModel;
class LockedKeychainStore;
class PluginDesktop;

// The "velt" object of one plug-in's script run: records as the JSON export gives them,
// billing states, team members, alerts, the browser, the file panels and the plug-in's own
// secrets. Calls come on the script's thread; what needs the desktop is queued on the main
// thread and the call returns at once. No call waits on the main thread: the members and
// the export's environment are copied when the run starts.
class JavaScriptHelper : public QObject {
    Q_OBJECT
public:
    // `environment` is taken on the main thread; `engineThread` runs a block on the script's
    // thread later, for the file panel's answer.
    JavaScriptHelper(DataModel& model, QString pluginID, ExportEnvironment environment,
                     std::shared_ptr<PluginDesktop> desktop,
                     std::function<void(std::function<void()>)> engineThread);
    ~JavaScriptHelper() override;

    // Kept alive while a file panel's answer is on its way to the script.
    void setRunLifetime(std::weak_ptr<void> lifetime) { m_runLifetime = std::move(lifetime); }

    // Takes over the answer to the script's first file panel in place of the script's thread:
    // `chosen` says whether the user chose a file; `call` calls the script back and says
    // whether the callback neither threw nor answered false. Set before the run starts.
    using FileAnswerRunner = std::function<void(bool chosen, std::function<bool()> call)>;
    void setFileAnswerRunner(FileAnswerRunner runner) { m_fileAnswerRunner = std::move(runner); }
    // Whether the script has opened a file panel; from the script's thread.
    bool asksForFile() const { return m_asksForFile; }

    // The JSON export's entries of the records whose start lies in the days from `start` to
    // `end`, by start. Texts that are no filter ("null", "undefined", other words) filter
    // nothing; see the plug-in documentation for each.
    Q_INVOKABLE QVariantList timeEntries(const QVariant& start, const QVariant& end, const QVariant& taskIDs,
                                         const QString& limit, const QString& billingState,
                                         const QString& billable, const QString& userID);
    // 1 billed, 2 paid, anything else unbilled; saves 1.0 s later and announces the change.
    Q_INVOKABLE void setBillingState(const QVariant& recordIDs, double state);
    // "ID_LOCAL_USER" for the signed-in member; undefined for nobody of the team.
    Q_INVOKABLE QVariant userIDForEmail(const QString& email) const;
    Q_INVOKABLE void showAlert(const QString& title, const QString& message) const;
    Q_INVOKABLE QString currencyCode() const;
    Q_INVOKABLE QString currencySymbol() const;
    // Only web and mail addresses; the program's own commands and files are not opened.
    Q_INVOKABLE void openURL(const QString& url) const;
    Q_INVOKABLE void openSaveDialog(const QString& fileName, const QString& content) const;
    // `callback` runs exactly once on the script's thread: with the chosen file's text, or
    // with no argument when the user cancelled or the file is no UTF-8 text.
    Q_INVOKABLE void selectFile(const QString& title, const QVariant& extensions,
                                const ScriptValue& callback);
    // "null" and "undefined" delete the secret.
    Q_INVOKABLE void setSecureValue(const QString& key, const QString& value);
    Q_INVOKABLE QVariant getSecureValue(const QString& key);
    // A state for the web authorisation the script is about to open; the callback that
    // brings it back stores its code among this plug-in's secrets.
    Q_INVOKABLE QString beginAuthorization() const;

private:
    DataModel& m_model;
    QString m_pluginID;
    ExportEnvironment m_environment;
    std::shared_ptr<PluginDesktop> m_desktop;
    std::function<void(std::function<void()>)> m_engineThread;
    std::unique_ptr<LockedKeychainStore> m_keyChainHelper;
    std::weak_ptr<void> m_runLifetime;
    FileAnswerRunner m_fileAnswerRunner;
    std::atomic<bool> m_asksForFile = false;
};
