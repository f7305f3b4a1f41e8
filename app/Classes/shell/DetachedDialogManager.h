#pragma once

#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/shell/RunningApplications.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ATask;
class ATaskRecord;
class DataModel;
class DetachedWindow;
class EventProtocol;
class Form;
class FormViewController;
class GlobalHotKeyManager;
class MenubarManager;
class TimeTracker;

// The dialogs that come up over whatever program the user works in: the five global hot
// keys (show or hide the main window, open the menu-bar helper's menu, start or stop the
// last tracked task, notes of the running timers, a time entry), and the time tracker's
// idle-timeout and notes dialogs. Each shows in a floating window of its own; when its
// form closes, the window goes and the program that was in front before gets the focus
// back. Only one dialog that is not a notes dialog is open at a time, and only one notes
// dialog per record. Main thread only.
class DetachedDialogManager : public QObject {
public:
    // The kinds of hot key; the number is the key in the stored table and the id registered.
    enum class HotkeyAction : quint32 {
        show = 0,
        toggleMenubar = 1,
        startStop = 2,
        notes = 3,
        addTimeEntry = 4
    };
    // The name of each kind on the command line (`Velt3 --hotkey NAME`), for desktops where
    // the program cannot grab keys and the desktop's own shortcuts run the command instead.
    static QString commandName(HotkeyAction action);
    static std::optional<HotkeyAction> actionFromCommandName(const QString& name);
    static QStringList commandNames();

    // The forms the dialogs show.
    struct Dialogs {
        // The note of one record.
        std::function<std::shared_ptr<Form>(ATaskRecord* record)> notes;
        // The time-entry form: the running time record to edit, or a new entry on the
        // preselected task (either may be null).
        std::function<std::shared_ptr<Form>(ATaskRecord* record, ATask* preselectedTask)> timeEntry;
        // What to do with an idle period that began at `timeoutTime` on `task`.
        std::function<std::shared_ptr<Form>(const QDateTime& timeoutTime, ATask* task)> timeout;
    };
    // The program's own: the add-notes form, the time record form and the idle-timeout form.
    // The services need a time tracker.
    static Dialogs programDialogs(const RecordFormServices& services);

    // Registers no hot key yet: that happens on the data model's first `preferencesChanged`.
    DetachedDialogManager(DataModel& model, TimeTracker& timeTracker, MenubarManager& menubarManager,
                          std::unique_ptr<GlobalHotKeyManager> globalHotKeyManager,
                          std::unique_ptr<RunningApplications> runningApplications, Dialogs dialogs);
    ~DetachedDialogManager() override;

    // The open dialog windows, oldest first.
    QList<DetachedWindow*> detachedWindows() const;
    // The program that was in front before a dialog or the main window came up.
    std::optional<RunningApplications::Application> runningApp() const { return m_runningApp; }
    GlobalHotKeyManager& globalHotKeyManager() const { return *m_globalHotKeyManager; }

    // Registers the stored hot keys afresh; a damaged table registers none.
    void registerHotKeys();
    void handleHotKey(quint32 id);
    void openTimeEntryDialog();
    void showTimeoutDialog();
    // The notes dialog of the record in `data` (a ManagedObject*).
    void showNotesDialog(const QVariant& data);
    void closeAllDetachedWindows();
    // Shows the container in a new floating window, unless an equivalent dialog is open:
    // that one comes to the front instead. `notesRecord` names the record of a notes dialog.
    void showPopoverForController(std::shared_ptr<FormViewController> controller, bool useFrameAutoSave,
                                  ATaskRecord* notesRecord = nullptr);
    // A dialog's form closed: saves after 1 s, gives the focus back and closes its window.
    void formClosed(EventProtocol* sender, const QVariant& data);
    // The title bar's close button closes the form as its own buttons do.
    void windowCloseButtonClicked(DetachedWindow* window);

private:
    struct Dialog;
    void showDialog(std::shared_ptr<Form> form, bool useFrameAutoSave, ATaskRecord* notesRecord = nullptr);
    void toggleMainWindow();
    void startStopLastTrackedTask();
    std::optional<qsizetype> existingDialog(ATaskRecord* notesRecord) const;

    DataModel& m_model;
    TimeTracker& m_timeTracker;
    MenubarManager& m_menubarManager;
    std::unique_ptr<GlobalHotKeyManager> m_globalHotKeyManager;
    std::unique_ptr<RunningApplications> m_runningApplications;
    Dialogs m_dialogs;
    std::vector<Dialog> m_detachedWindows;
    std::optional<RunningApplications::Application> m_runningApp;
};
