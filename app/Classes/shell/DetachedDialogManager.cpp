#include "app/Classes/shell/DetachedDialogManager.h"

#include "app/Classes/controls/DetachedWindow.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/forms/AddNotesForm.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"
#include "app/Classes/menubar/MenubarManager.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/AppDelegate.h"
#include "app/Classes/timeout/TimeoutForm.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "app/SharedClasses/InterAppCommBridge.h"
#include "app/SharedClasses/NotificationController.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/Clock.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/GlobalHotKeyManager.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QPointer>

#include <limits>

namespace {

constexpr double kSaveDelay = 1.0;
constexpr int kCloseDelayMilliseconds = 200;
constexpr int kNotificationDelayMilliseconds = 500;
constexpr int kCascadeOffset = 20;

bool fitsHotKeyPart(qint64 value) {
    return value >= 0 && value <= qint64(std::numeric_limits<quint32>::max());
}

} // namespace

struct DetachedDialogManager::Dialog {
    QPointer<DetachedWindow> window;
    // The record of a notes dialog; null for every other dialog.
    ATaskRecord* notesRecord = nullptr;
};

DetachedDialogManager::Dialogs DetachedDialogManager::programDialogs(const RecordFormServices& services) {
    Dialogs dialogs;
    DataModel& model = services.model;
    TimeTracker& timeTracker = *services.timeTracker;
    dialogs.notes = [&model](ATaskRecord* record) {
        return std::make_shared<AddNotesForm>(model, FormViewFactory::shared(), record);
    };
    dialogs.timeEntry = [services](ATaskRecord* record, ATask* preselectedTask) {
        auto* timed = dynamic_cast<TimedTaskRecord*>(record);
        return std::make_shared<TimedTaskRecordForm>(
            services, FormViewFactory::shared(),
            timed ? QList<TimedTaskRecord*>{timed} : QList<TimedTaskRecord*>(), preselectedTask);
    };
    dialogs.timeout = [&model, &timeTracker](const QDateTime& timeoutTime, ATask* task) {
        return std::make_shared<TimeoutForm>(model, timeTracker, FormViewFactory::shared(), timeoutTime,
                                             task);
    };
    return dialogs;
}

DetachedDialogManager::DetachedDialogManager(DataModel& model, TimeTracker& timeTracker,
                                             MenubarManager& menubarManager,
                                             std::unique_ptr<GlobalHotKeyManager> globalHotKeyManager,
                                             std::unique_ptr<RunningApplications> runningApplications,
                                             Dialogs dialogs)
    : m_model(model), m_timeTracker(timeTracker), m_menubarManager(menubarManager),
      m_globalHotKeyManager(std::move(globalHotKeyManager)),
      m_runningApplications(std::move(runningApplications)), m_dialogs(std::move(dialogs)) {
    QPointer<DetachedDialogManager> self(this);
    m_globalHotKeyManager->hotkeyPressedHandler = [self](quint32 id) {
        if (self)
            self->handleHotKey(id);
    };
    using TrackerEvent = TimeTracker::Event;
    m_timeTracker.addObserver(this, &DetachedDialogManager::showTimeoutDialog, TrackerEvent::timeoutDetected);
    m_timeTracker.addObserver(this, &DetachedDialogManager::closeAllDetachedWindows,
                              TrackerEvent::timeoutCleared);
    m_timeTracker.addObserver(this, &DetachedDialogManager::showNotesDialog, TrackerEvent::showNotePopup);
    m_model.addObserver(this, &DetachedDialogManager::registerHotKeys, DataModel::Event::preferencesChanged);
}

DetachedDialogManager::~DetachedDialogManager() {
    closeAllDetachedWindows();
}

QList<DetachedWindow*> DetachedDialogManager::detachedWindows() const {
    QList<DetachedWindow*> windows;
    for (const Dialog& dialog : m_detachedWindows)
        if (dialog.window)
            windows.append(dialog.window);
    return windows;
}

QString DetachedDialogManager::commandName(HotkeyAction action) {
    switch (action) {
    case HotkeyAction::show:
        return QStringLiteral("show");
    case HotkeyAction::toggleMenubar:
        return QStringLiteral("menu");
    case HotkeyAction::startStop:
        return QStringLiteral("start-stop");
    case HotkeyAction::notes:
        return QStringLiteral("notes");
    case HotkeyAction::addTimeEntry:
        return QStringLiteral("time-entry");
    }
    return {};
}

std::optional<DetachedDialogManager::HotkeyAction>
DetachedDialogManager::actionFromCommandName(const QString& name) {
    for (quint32 kind = 0; kind <= quint32(HotkeyAction::addTimeEntry); ++kind)
        if (commandName(HotkeyAction(kind)) == name)
            return HotkeyAction(kind);
    return std::nullopt;
}

QStringList DetachedDialogManager::commandNames() {
    QStringList names;
    for (quint32 kind = 0; kind <= quint32(HotkeyAction::addTimeEntry); ++kind)
        names.append(commandName(HotkeyAction(kind)));
    return names;
}

void DetachedDialogManager::registerHotKeys() {
    m_globalHotKeyManager->unregisterAllHotkeys();
    const LocalPreferences& preferences = m_model.localPreferences();
    for (quint32 kind = 0; kind <= quint32(HotkeyAction::addTimeEntry); ++kind) {
        const auto [keyCode, modifiers] = preferences.hotkey(int(kind)).value_or(std::pair(-1, -1));
        if (keyCode + modifiers < 1)
            continue;
        if (!fitsHotKeyPart(keyCode) || !fitsHotKeyPart(modifiers)) {
            LOG_TO_FILE(QStringLiteral("hot key %1 not registered: key %2, modifiers %3 out of range")
                            .arg(kind)
                            .arg(keyCode)
                            .arg(modifiers));
            continue;
        }
        m_globalHotKeyManager->registerHotkey(quint32(keyCode), quint32(modifiers), kind);
    }
}

void DetachedDialogManager::handleHotKey(quint32 id) {
    switch (HotkeyAction(id)) {
    case HotkeyAction::show:
        toggleMainWindow();
        break;
    case HotkeyAction::toggleMenubar:
        // Without the bridge the helper is off and has no menu to open.
        if (InterAppCommBridge* bridge = m_menubarManager.interAppCommBridge()) {
            bridge->groupStorage().setAction({GroupStorageAction::Kind::openMenu, {}, 0});
            bridge->postNotification(InterAppCommBridge::NotificationKind::updatedHelper);
        }
        break;
    case HotkeyAction::startStop:
        startStopLastTrackedTask();
        break;
    case HotkeyAction::notes:
        for (ATaskRecord* record : m_model.runningRecords(TaskType::timed))
            showDialog(m_dialogs.notes(record), true, record);
        break;
    case HotkeyAction::addTimeEntry:
        openTimeEntryDialog();
        break;
    default:
        break;
    }
}

void DetachedDialogManager::toggleMainWindow() {
    AppDelegate* delegate = AppDelegate::current();
    MainWindow* window = delegate ? delegate->window() : nullptr;
    if (!window)
        return;
    const std::optional<RunningApplications::Application> active = m_runningApplications->activeApplication();
    if (window->isVisible() && active && RunningApplications::isThisProgram(*active)) {
        window->hide();
        if (m_runningApp)
            m_runningApplications->activate(*m_runningApp);
        m_runningApp.reset();
        return;
    }
    m_runningApp = active;
    window->makeKeyAndOrderFront();
}

void DetachedDialogManager::startStopLastTrackedTask() {
    ATask* task = m_model.lastTrackedTask(TaskType::all);
    if (!task)
        return;
    task->updatedCache();
    const bool start = task->cache().activeRecord == nullptr;
    m_model.beginUndoGroup(localized(start ? QStringLiteral("ProjectContextInteractionStartTimer")
                                           : QStringLiteral("ProjectContextInteractionStopTimer")));
    if (start)
        m_timeTracker.start(task);
    else
        m_timeTracker.stop(task, Clock::now());
    m_model.endUndoGroup();

    const std::optional<QString> category = task->categoryName();
    const QString title =
        category ? *category + QStringLiteral(": ") + task->projectName() : task->projectName();
    NotificationController::scheduleNotification(
        Clock::now().addMSecs(kNotificationDelayMilliseconds), title, task->displayName(),
        localized(start ? QStringLiteral("TimedTaskHotkeyStart") : QStringLiteral("TimedTaskHotkeyStop")),
        std::nullopt, QVariantMap());
}

void DetachedDialogManager::openTimeEntryDialog() {
    const QList<ATaskRecord*> running = m_model.runningRecords(TaskType::all);
    if (auto* record = running.isEmpty() ? nullptr : dynamic_cast<TimedTaskRecord*>(running.first())) {
        showDialog(m_dialogs.timeEntry(record, nullptr), true);
        return;
    }
    ATask* last = m_model.lastTrackedTask(TaskType::all);
    showDialog(m_dialogs.timeEntry(nullptr, dynamic_cast<TimedTask*>(last)), true);
}

void DetachedDialogManager::showNotesDialog(const QVariant& data) {
    if (auto* record = dynamic_cast<ATaskRecord*>(data.value<ManagedObject*>()))
        showDialog(m_dialogs.notes(record), true, record);
}

void DetachedDialogManager::showTimeoutDialog() {
    const std::optional<QDateTime> timeoutTime = m_timeTracker.timeoutDetectedAt();
    if (!timeoutTime)
        return;
    const QList<ATaskRecord*> running = m_model.runningRecords(TaskType::all);
    ATask* task = running.isEmpty() ? nullptr : running.first()->relatedTask();
    if (!task)
        return;
    showDialog(m_dialogs.timeout(*timeoutTime, task), false);
}

void DetachedDialogManager::closeAllDetachedWindows() {
    for (const Dialog& dialog : std::exchange(m_detachedWindows, {}))
        if (dialog.window)
            dialog.window->closeWindow();
}

void DetachedDialogManager::showDialog(std::shared_ptr<Form> form, bool useFrameAutoSave,
                                       ATaskRecord* notesRecord) {
    auto controller = std::make_shared<FormViewController>(std::move(form), m_model);
    controller->addObserver(this, &DetachedDialogManager::formClosed,
                            FormContainerViewController::Event::close);
    showPopoverForController(std::move(controller), useFrameAutoSave, notesRecord);
}

std::optional<qsizetype> DetachedDialogManager::existingDialog(ATaskRecord* notesRecord) const {
    for (qsizetype i = 0; i < qsizetype(m_detachedWindows.size()); ++i) {
        const Dialog& dialog = m_detachedWindows[size_t(i)];
        if (dialog.window && dialog.notesRecord == notesRecord)
            return i;
    }
    return std::nullopt;
}

void DetachedDialogManager::showPopoverForController(std::shared_ptr<FormViewController> controller,
                                                     bool useFrameAutoSave, ATaskRecord* notesRecord) {
    if (const std::optional<qsizetype> open = existingDialog(notesRecord)) {
        m_detachedWindows[size_t(*open)].window->makeKeyAndOrderFront();
        return;
    }
    // The program the user works in, to give the focus back to; not this one.
    if (const auto active = m_runningApplications->activeApplication();
        active && !RunningApplications::isThisProgram(*active))
        m_runningApp = active;

    DetachedWindow* window = DetachedWindow::make(std::move(controller),
                                                  localized(QStringLiteral("AppTitle")), false, true, false);
    window->setFloating(true);
    m_detachedWindows.push_back({window, notesRecord});
    // A second dialog opens a little lower right, behind the first.
    const QList<DetachedWindow*> windows = detachedWindows();
    const bool cascaded = windows.size() >= 2;
    window->show(useFrameAutoSave, m_model.localPreferences().defaults(),
                 cascaded ? QPoint(kCascadeOffset, kCascadeOffset) : QPoint());
    QPointer<DetachedDialogManager> self(this);
    window->closeButtonClicked = [self, window] {
        if (self)
            self->windowCloseButtonClicked(window);
    };
    if (cascaded)
        windows.first()->makeKeyAndOrderFront();
}

void DetachedDialogManager::formClosed(EventProtocol* sender, const QVariant&) {
    auto* controller = dynamic_cast<FormViewController*>(sender);
    if (!controller)
        return;
    m_model.coreDataCoordinator().save(kSaveDelay);
    if (m_runningApp)
        m_runningApplications->activate(*m_runningApp);
    m_runningApp.reset();

    const auto shown =
        std::find_if(m_detachedWindows.begin(), m_detachedWindows.end(), [&](const Dialog& dialog) {
            return dialog.window && dialog.window->contentViewController().get() == controller;
        });
    if (shown == m_detachedWindows.end())
        return;
    QPointer<DetachedWindow> window = shown->window;
    m_detachedWindows.erase(shown);
    MainQueue::asyncAfter(kCloseDelayMilliseconds, [window] {
        if (window)
            window->closeWindow();
    });
}

void DetachedDialogManager::windowCloseButtonClicked(DetachedWindow* window) {
    if (auto* controller = dynamic_cast<FormViewController*>(window->contentViewController().get()))
        controller->performAction(FormContainerViewController::Event::close);
}
