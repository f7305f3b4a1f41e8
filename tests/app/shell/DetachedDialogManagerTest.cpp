#include "../menubar/MenubarFixture.h"

#include "FakeRunningApplications.h"

#include "app/Classes/controls/DetachedWindow.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/forms/AddNotesForm.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/DetachedDialogManager.h"

#include "dbus/FakeNotificationServer.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCenter.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/GlobalHotKeyManager.h"
#include "support/XServer.h"
#include "Vellum/Form.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementTextInput.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

using TestSupport::spinFor;
using TestSupport::waitUntil;

namespace {

constexpr qint64 kFactor = 10'000'000;

// A dialog the test recognises by its title.
class DialogForm : public Form {
public:
    explicit DialogForm(const QString& title) : Form(title, FormViewFactory::shared(), 360, 0.7) {
        add(viewFactory()->textInput());
    }
};

// The manager over the tracker and menu-bar manager of MenubarFixture, with hot keys on an
// X server of the test's own and the programs in front set by the test.
class DetachedDialogManagerTest : public MenubarFixture {
protected:
    void SetUp() override {
        MenubarFixture::SetUp();
        ASSERT_TRUE(server.isRunning()) << "Xvfb is one of the packages the tests need";
        auto applications = std::make_unique<FakeRunningApplications>();
        runningApplications = applications.get();
        DetachedDialogManager::Dialogs dialogs;
        dialogs.notes = [](ATaskRecord* record) {
            return std::make_shared<DialogForm>(QStringLiteral("Notes ") + record->uniqueID());
        };
        dialogs.timeEntry = [this](ATaskRecord* record, ATask* task) {
            timeEntries.append({record, task});
            return std::make_shared<DialogForm>(QStringLiteral("Time entry"));
        };
        dialogs.timeout = [](const QDateTime&, ATask* task) {
            return std::make_shared<DialogForm>(QStringLiteral("Timeout ") + task->name());
        };
        dialogManager = std::make_unique<DetachedDialogManager>(
            *model, *tracker, *manager, std::make_unique<GlobalHotKeyManager>(server.display()),
            std::move(applications), std::move(dialogs));
    }
    void TearDown() override {
        dialogManager.reset();
        spinFor(10);
        MenubarFixture::TearDown();
    }

    QStringList dialogTitles() const {
        QStringList titles;
        for (DetachedWindow* window : dialogManager->detachedWindows()) {
            auto* container = dynamic_cast<FormViewController*>(window->contentViewController().get());
            titles << container->currentForm()->title().value_or(QString());
        }
        return titles;
    }
    void press(DetachedDialogManager::HotkeyAction action) { dialogManager->handleHotKey(quint32(action)); }
    // Whether a program other than the manager could take the combination.
    bool isFree(quint32 key, quint32 modifiers) const {
        GlobalHotKeyManager other(server.display());
        return other.registerHotkey(key, modifiers, 99);
    }

    XServer server;
    FakeRunningApplications* runningApplications = nullptr;
    QList<std::pair<ATaskRecord*, ATask*>> timeEntries;
    std::unique_ptr<DetachedDialogManager> dialogManager;
};

} // namespace

TEST_F(DetachedDialogManagerTest, registersTheStoredHotKeysOnEachChangeOfThePreferences) {
    using Hotkey = GlobalHotKeyManager;
    model->localPreferences().setHotkeys({
        {QStringLiteral("0"), qint64('K') * kFactor + Hotkey::controlKey},
        {QStringLiteral("2"), qint64(Qt::Key_F5) * kFactor + (Hotkey::controlKey | Hotkey::shiftKey)},
        {QStringLiteral("3"), 0},                                                   // cleared
        {QStringLiteral("4"), qint64(1) << 40},                                     // a key code past 32 bits
        {QStringLiteral("1"), -qint64('L') * kFactor - qint64(Hotkey::controlKey)}, // negative
    });
    EXPECT_EQ(dialogManager->globalHotKeyManager().registeredHotkeyCount(), 0) << "nothing before the first";

    model->performAction(Event::preferencesChanged);
    EXPECT_EQ(dialogManager->globalHotKeyManager().registeredHotkeyCount(), 2);
    EXPECT_FALSE(isFree('K', Hotkey::controlKey));
    EXPECT_FALSE(isFree(Qt::Key_F5, Hotkey::controlKey | Hotkey::shiftKey));
    EXPECT_TRUE(isFree('L', Hotkey::controlKey));

    // A table with anything but whole numbers in it registers nothing at all.
    QVariantMap damaged = model->localPreferences().hotkeys();
    damaged.insert(QStringLiteral("3"), QStringLiteral("F6"));
    model->localPreferences().setHotkeys(damaged);
    model->performAction(Event::preferencesChanged);
    EXPECT_EQ(dialogManager->globalHotKeyManager().registeredHotkeyCount(), 0);
    EXPECT_TRUE(isFree('K', Hotkey::controlKey));
}

TEST_F(DetachedDialogManagerTest, theStartStopHotKeyTogglesTheLastTrackedTaskAsOneUndoStepWithANotice) {
    FakeNotificationServer notifications;
    press(DetachedDialogManager::HotkeyAction::startStop);
    EXPECT_TRUE(model->runningRecords(TaskType::all).isEmpty()) << "nothing tracked lately: nothing happens";

    auto* clients = model->createCategory(QStringLiteral("Clients"), SourceType::local);
    web->setToOne(QStringLiteral("relatedCategory"), clients);
    entry(design, at(2024, 3, 19, 9), 3600);
    struct Step {
        bool running;
        const char* undo;
        const char* message;
    };
    for (const Step& step : {Step{true, "Undo Start Timer", "TimedTaskHotkeyStart"},
                             Step{false, "Undo Stop Timer", "TimedTaskHotkeyStop"}}) {
        const int shown = int(notifications.shown.size());
        press(DetachedDialogManager::HotkeyAction::startStop);
        EXPECT_EQ(model->runningRecords(TaskType::timed).size(), step.running ? 1 : 0) << step.undo;
        EXPECT_EQ(model->undoMenuItemTitle(), QString::fromLatin1(step.undo));
        Clock::advanceForTesting(1);
        NotificationController::center().processDueWork();
        ASSERT_TRUE(waitUntil([&] { return notifications.shown.size() == shown + 1; })) << step.undo;
        EXPECT_EQ(notifications.shown.last().summary, QStringLiteral("Clients: Web"));
        EXPECT_EQ(notifications.shown.last().body,
                  design->displayName() + QLatin1Char('\n') + localized(QLatin1String(step.message)));
    }
    model->undo();
    EXPECT_EQ(model->runningRecords(TaskType::timed).size(), 1) << "undoing the stop lets the timer run on";
}

TEST_F(DetachedDialogManagerTest, opensOneNotesDialogPerRecordCascadedAndOneOtherDialogAtATime) {
    TimedTask* code = timed(web, "Code");
    ATaskRecord* first = entry(design, at(2024, 3, 20, 9), std::nullopt);
    ATaskRecord* second = entry(code, at(2024, 3, 20, 10), std::nullopt);
    const QString firstNotes = QStringLiteral("Notes ") + first->uniqueID();
    const QString secondNotes = QStringLiteral("Notes ") + second->uniqueID();

    press(DetachedDialogManager::HotkeyAction::notes);
    EXPECT_EQ(dialogTitles(), (QStringList{firstNotes, secondNotes})) << "one per running timer";
    const QList<DetachedWindow*> windows = dialogManager->detachedWindows();
    EXPECT_EQ(windows[1]->pos(), windows[0]->pos() + QPoint(20, 20)) << "the second lower right of the first";
    EXPECT_TRUE(windows[0]->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(windows[0]->windowTitle(), localized(QStringLiteral("AppTitle")));

    // Asking again, by hot key or through the tracker, brings the open ones up.
    press(DetachedDialogManager::HotkeyAction::notes);
    tracker->performAction(TimeTracker::Event::showNotePopup, QVariant::fromValue<ManagedObject*>(second));
    EXPECT_EQ(dialogManager->detachedWindows().size(), 2);

    press(DetachedDialogManager::HotkeyAction::addTimeEntry);
    ASSERT_EQ(timeEntries.size(), 1);
    EXPECT_EQ(timeEntries[0].first, first) << "edits the first running record";
    EXPECT_EQ(timeEntries[0].second, nullptr);
    press(DetachedDialogManager::HotkeyAction::addTimeEntry);
    EXPECT_EQ(dialogTitles(), (QStringList{firstNotes, secondNotes, QStringLiteral("Time entry")}))
        << "one dialog that is no notes dialog";

    // The idle timeout clears: every dialog goes.
    QPointer<DetachedWindow> oldest = windows.first();
    tracker->performAction(TimeTracker::Event::timeoutCleared);
    EXPECT_TRUE(dialogManager->detachedWindows().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return oldest.isNull(); }));
}

TEST_F(DetachedDialogManagerTest, theTimeEntryDialogWithoutARunningTimerOffersTheLastTrackedTimedTask) {
    entry(design, at(2024, 3, 19, 9), 3600);
    press(DetachedDialogManager::HotkeyAction::addTimeEntry);
    ASSERT_EQ(timeEntries.size(), 1);
    EXPECT_EQ(timeEntries[0].first, nullptr);
    EXPECT_EQ(timeEntries[0].second, design);
}

TEST_F(DetachedDialogManagerTest, closingADialogByItsTitleBarSavesAndGivesTheFocusBack) {
    runningApplications->active = FakeRunningApplications::editor();
    ATaskRecord* running = entry(design, at(2024, 3, 20, 9), std::nullopt);
    press(DetachedDialogManager::HotkeyAction::notes);
    ASSERT_EQ(dialogManager->detachedWindows().size(), 1);
    EXPECT_EQ(dialogManager->runningApp(), FakeRunningApplications::editor());
    QPointer<DetachedWindow> window = dialogManager->detachedWindows().first();

    // The dialog has the focus now; another dialog does not take this program for the one to go back to.
    runningApplications->active = FakeRunningApplications::thisProgram();
    tracker->performAction(TimeTracker::Event::showNotePopup, QVariant::fromValue<ManagedObject*>(running));
    EXPECT_EQ(dialogManager->runningApp(), FakeRunningApplications::editor());

    running->setValue(QStringLiteral("note"), QStringLiteral("Wrote the plan"));
    window->close(); // the title bar's button
    EXPECT_TRUE(dialogManager->detachedWindows().isEmpty());
    EXPECT_EQ(runningApplications->activated, QList{FakeRunningApplications::editor()});
    EXPECT_FALSE(dialogManager->runningApp());
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); })) << "the window closes a moment later";
    EXPECT_TRUE(waitUntil([&] { return !view->hasChanges(); })) << "and the change is saved";
}

TEST_F(DetachedDialogManagerTest, aDialogOpensWhereTheLastOfItsKindWasLeft) {
    entry(design, at(2024, 3, 20, 9), std::nullopt);
    press(DetachedDialogManager::HotkeyAction::notes);
    ASSERT_EQ(dialogManager->detachedWindows().size(), 1);
    QPointer<DetachedWindow> window = dialogManager->detachedWindows().first();
    spinFor(50);
    window->move(150, 120);
    spinFor(50);
    const QPoint left = window->pos();
    window->close();
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
    EXPECT_EQ(model->localPreferences()
                  .defaults()
                  .object(QStringLiteral("DetachedWindowFrame Velt3.FormViewController"))
                  .toPoint(),
              left)
        << "kept under the readable class name of the window's content";

    press(DetachedDialogManager::HotkeyAction::notes);
    ASSERT_EQ(dialogManager->detachedWindows().size(), 1);
    EXPECT_EQ(dialogManager->detachedWindows().first()->pos(), left);
}

TEST_F(DetachedDialogManagerTest, theIdleTimeoutDialogShowsTheTaskOfTheRunningTimerCentred) {
    model->localPreferences().setIdleTimeSeconds(300);
    tracker->start(design);
    tracker->updateTimer();
    activity.idleSeconds = 3600;
    tracker->tick();
    ASSERT_TRUE(tracker->timeoutDetectedAt());
    EXPECT_EQ(dialogTitles(), QStringList{QStringLiteral("Timeout Design")});
    DetachedWindow* window = dialogManager->detachedWindows().first();
    // Within the window frame's margins, which are known only once the window is shown.
    const QPoint offCentre = window->geometry().center() - window->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 4);
}

TEST_F(DetachedDialogManagerTest,
       theProgramsDialogsAreTheNotesFormAndTheTimeRecordFormThatStopsThroughTheTracker) {
    const DetachedDialogManager::Dialogs program =
        DetachedDialogManager::programDialogs({*model, tracker.get()});
    ATaskRecord* running = tracker->start(design);
    const auto notes = std::dynamic_pointer_cast<AddNotesForm>(program.notes(running));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->subtitle(), localized("AddNotesDialogTitle").arg(design->fullTitle()));

    const auto added = std::dynamic_pointer_cast<TimedTaskRecordForm>(program.timeEntry(nullptr, design));
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->records().isEmpty());
    EXPECT_EQ(added->tasksElement().selectedValue(), design->uniqueID());

    const auto edited = std::dynamic_pointer_cast<TimedTaskRecordForm>(program.timeEntry(running, nullptr));
    ASSERT_TRUE(edited);
    EXPECT_TRUE(edited->isRunningRecord());
    Clock::advanceForTesting(600);
    edited->stopTimerButton().buttonClickedHandler()(edited->stopTimerButton());
    EXPECT_EQ(running->timeEnd(), Clock::now());
    EXPECT_EQ(runningRecordOf(design), nullptr) << "the tracker's timer is stopped";
}
