#include "app/Classes/shell/AppDelegate.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/WindowFrames.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/DataFilter.h"
#include "app/Classes/preferences/BroadcastController.h"
#include "app/Classes/reminders/ReminderController.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/sync/SyncController.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/Clock.h"
#include "Plinth/DelayedAction.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"
#include "PlinthWidgets/WarningAlert.h"

#include <QtGui/QDesktopServices>

namespace {

// The store is saved this long after the preferences window closed.
constexpr double kPreferencesSaveDelay = 1.0;

} // namespace

void AppDelegate::windowDidBecomeMain() {
    // Coming back to the window brings the data up to date, at most once a minute, and asks
    // for news when a day has passed.
    const QDateTime now = Clock::now();
    if (m_lastSyncDate.secsTo(now) > 60) {
        m_lastSyncDate = now;
        world().syncController().syncAll();
        if (m_broadcastController)
            m_broadcastController->checkForBroadcasts();
    }
    world().analyticsTracker().track({QStringLiteral("active")}, std::nullopt, 3600, false);
}

void AppDelegate::windowDidResignMain() {
    world().reminderController().requestRebuild();
}

void AppDelegate::windowShouldClose() {
    // The tray item, the only other way back to a hidden window, shows only while the
    // menu-bar display is on and where the desktop has a tray: closing the main window
    // quits, asking first while a timer runs.
    applicationShouldTerminate();
}

void AppDelegate::subtitleChanged(const QString& subtitle) {
    m_window->setSubtitle(subtitle);
}

void AppDelegate::applicationShouldHandleReopen() {
    m_window->makeKeyAndOrderFront();
    activateIgnoringOtherApps();
}

void AppDelegate::applyDockAndMenuBarPresence(int value) {
    if (value != 0 && value != 1 && value != 2)
        return;
    // A tool window stays out of the task bar: the program then shows only in the menu bar.
    const bool menuBarOnly = value == 2;
    if (m_window->windowFlags().testFlag(Qt::Tool) != menuBarOnly) {
        const bool visible = m_window->isVisible();
        m_window->setWindowFlag(Qt::Tool, menuBarOnly);
        if (visible)
            m_window->show();
    }
    if (menuBarOnly) {
        QPointer<AppDelegate> self(this);
        MainQueue::asyncAfter(100, [self] {
            if (self)
                self->applicationShouldHandleReopen();
        });
    }
}

void AppDelegate::openPrivacyClicked() {
    QDesktopServices::openUrl(QUrl(localized(QStringLiteral("PrivacyPolicyURL"))));
}

void AppDelegate::preferencesWindowWillClose() {
    // The panes change the synced settings in the view context; one save takes them all.
    world().model().coreDataCoordinator().save(kPreferencesSaveDelay);
    if (!world().localPreferences().trackingOptInAsked())
        showConsentPrompt();
}

void AppDelegate::showConsentPrompt() {
    m_window->makeKeyAndOrderFront();
    activateIgnoringOtherApps();
    auto* alert = new WarningAlert(this);
    WarningAlert::Options options;
    options.cancelButtonTitle = localized(QStringLiteral("closeButtonTitle"));
    options.otherButtonTitles = {localized(QStringLiteral("PrivacyPolicyButton"))};
    QPointer<AppDelegate> self(this);
    options.otherButtonActions = {[self] {
        if (self)
            self->openPrivacyClicked();
    }};
    options.window = m_window.get();
    alert->show(localized(QStringLiteral("AppTitle")), QStringLiteral("InfoIcon"),
                localized(QStringLiteral("TrackingInfo")), localized(QStringLiteral("okButtonTitle")),
                options, [self, alert](bool allowed, int) {
                    alert->deleteLater();
                    if (!self)
                        return;
                    LocalPreferences& preferences = self->world().localPreferences();
                    preferences.setTrackingOptInAsked(true);
                    preferences.setTrackingEnabled(allowed);
                    preferences.setSendCrashReports(allowed);
                    self->world().analyticsTracker().setTrackingEnabled(allowed);
                });
}

void AppDelegate::applicationShouldTerminate() {
    // A quit asked for while one is under way waits for that one.
    if (m_terminationPending) {
        m_window->makeKeyAndOrderFront();
        return;
    }
    m_terminationPending = true;
    m_terminationAnswered = false;
    ++m_terminationRound;
    LOG_TO_FILE(QStringLiteral("🔴 Terminate App"));
    DataModel& model = world().model();
    QPointer<AppDelegate> self(this);
    if (model.runningRecords(TaskType::all).isEmpty()) {
        model.coreDataCoordinator().save([self] {
            if (self)
                self->finishTermination(true);
        });
        return;
    }
    activateIgnoringOtherApps();
    m_window->makeKeyAndOrderFront();
    m_terminateAppAlert = std::make_unique<WarningAlert>();
    WarningAlert::Options options;
    options.cancelButtonTitle = localized(QStringLiteral("QuitAlertTimerCancel"));
    options.otherButtonTitles = {localized(QStringLiteral("QuitAlertTimerNo"))};
    options.window = m_window.get();
    m_terminateAppAlert->show(localized(QStringLiteral("QuitAlertTimer")), QStringLiteral("InfoIcon"),
                              QString(), localized(QStringLiteral("QuitAlertTimerYes")), options,
                              [self](bool, int tag) {
                                  if (!self)
                                      return;
                                  const bool quit = tag == WarningAlert::defaultButtonTag || tag == 1;
                                  if (tag == WarningAlert::defaultButtonTag)
                                      self->world().timeTracker().stopAll(Clock::now());
                                  self->world().model().coreDataCoordinator().save([self, quit] {
                                      if (!self)
                                          return;
                                      self->m_terminateAppAlert.reset();
                                      self->finishTermination(quit);
                                  });
                              });
}

void AppDelegate::sessionWillEnd() {
    // There is no time to ask: what is open is saved and running timers keep running, as
    // with "quit and keep running". It overrides a quit under way, a cancelled one too.
    LOG_TO_FILE(QStringLiteral("🔴 Terminate App"));
    if (m_terminateAppAlert)
        m_terminateAppAlert->close();
    m_terminationPending = true;
    m_terminationAnswered = false;
    ++m_terminationRound;
    QPointer<AppDelegate> self(this);
    world().model().coreDataCoordinator().save([self] {
        if (self)
            self->finishTermination(true);
    });
}

void AppDelegate::finishTermination(bool quit) {
    QPointer<AppDelegate> self(this);
    const int round = m_terminationRound;
    if (quit) {
        // A last sync that takes too long does not keep the program from ending.
        m_terminateAppDelayWorker = std::make_unique<DelayedAction>(m_terminateFallbackDelay);
        m_terminateAppDelayWorker->run([self, round] {
            if (!self)
                return;
            self->world().syncController().cancelAll();
            self->replyToApplicationShouldTerminate(round, true);
        });
    }
    m_lastSync([self, round, quit] {
        if (self)
            self->replyToApplicationShouldTerminate(round, quit);
    });
}

void AppDelegate::replyToApplicationShouldTerminate(int round, bool terminate) {
    // The fallback and the sync may both answer: the first answer of the latest quit decides.
    if (round != m_terminationRound || m_terminationAnswered)
        return;
    m_terminationAnswered = true;
    m_terminationPending = false;
    if (m_terminateAppDelayWorker)
        m_terminateAppDelayWorker->cancel();
    // The window comes back where it was, on this arrangement of screens; one that never
    // showed leaves the last place alone.
    if (terminate && m_window->isVisible())
        world().localPreferences().setMainWindowFrame(WindowFrames::screenSetup(),
                                                      m_window->normalGeometry());
    m_terminationHandler(terminate);
}
