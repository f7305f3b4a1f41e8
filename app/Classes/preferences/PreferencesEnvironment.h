#pragma once

#include <QtCore/QUrl>

#include <functional>
#include <optional>

class AnalyticsTracker;
class APIClient;
class BackupDaemon;
class CalendarSync;
class DataModel;
class LocalPreferences;
class ShortcutsController;
class SyncController;
class TeamMembersModel;
class TeamSession;
class TeamSync;
struct WorldFormatter;

// What the preferences window and its panes work with, handed to the window by the one that
// makes it.
struct PreferencesEnvironment {
    DataModel& model;
    LocalPreferences& localPreferences;
    const WorldFormatter& formatter;
    SyncController& syncController;
    CalendarSync& calendarSync;
    TeamSync& teamSync;
    APIClient& apiClient;
    TeamSession& teamSession;
    TeamMembersModel& membersModel;
    BackupDaemon& backupDaemon;
    AnalyticsTracker& analyticsTracker;
    ShortcutsController& shortcutsController;
    // Whether this desktop lets the program grab global hot keys.
    bool hotKeysAvailable = false;
    // The URL the program was last asked to open, and its change.
    std::function<std::optional<QUrl>()> lastURL;
    std::function<void(const std::optional<QUrl>&)> setLastURL;
    // Writes the login item again after the start-at-login setting changed.
    std::function<void()> updateAutostartState;
    // Forgets the broadcasts already shown, so that they show again.
    std::function<void()> resetBroadcasts;
};
