#pragma once

#include "app/Classes/model/entities/DataFilter.h"
#include "app/Classes/settings/AdminViewMode.h"
#include "app/Classes/settings/PreferencesRoundingMethod.h"
#include "platform/defaults/UserDefaults.h"

#include <QtCore/QRect>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <optional>
#include <utility>

// The settings of this one machine, never synced. Each accessor reads or writes the
// defaults file at once; nothing is cached. A missing value, or one of the wrong kind,
// reads as false, 0 or nothing unless the accessor names another fallback.
class LocalPreferences {
public:
    explicit LocalPreferences(UserDefaults defaults = UserDefaults::standard());

    // The file the settings live in; the program keeps other per-device state there too.
    const UserDefaults& defaults() const { return m_defaults; }

    // The stored key of a setting: "example.velt.Velt3.LocalPreferences." and the name,
    // except for the two settings that other code reads under their bare name.
    static QString key(const QString& name);
    // The rounding intervals offered wherever a rounding is chosen, in minutes.
    static const QList<int>& roundingMinuteSteps();

    // Writes the first-launch values in one write ("isInitialized" with them); keys without
    // one stay as they are. The shared calendar goes back to the user's, without the
    // first-weekday override.
    void resetToDefaults();
    // Sets the shared calendar of the date functions: the user's, starting the week on
    // "firstWeekDayOverride" when that names a weekday.
    void applyCalendarSettings() const;

    // Kept in memory only; the reset sets the project state back to active.
    QString projectsSearchTerm() const { return m_projectsSearchTerm; }
    void setProjectsSearchTerm(const QString& term) { m_projectsSearchTerm = term; }
    ProjectState projectState() const { return m_projectState; }
    void setProjectState(ProjectState state) { m_projectState = state; }

    // General and start-up.
    bool isInitialized() const;
    void setIsInitialized(bool value);
    QString currentModelVersion() const; // "0" when missing
    void setCurrentModelVersion(const QString& value);
    bool enableDebugLogging() const;
    void setEnableDebugLogging(bool value);
    bool systemAutoStart() const;
    void setSystemAutoStart(bool value);
    int showDockAndOrMenuBar() const; // 0 Dock and menu bar, 1 Dock only, 2 menu bar only
    // The one value of showDockAndOrMenuBar without the menu-bar helper.
    static constexpr int dockOnly = 1;
    // Stores the choice and applies it to the main window; without the application's main
    // window nothing is stored.
    void setShowDockAndOrMenuBar(int value);
    // How the application applies the choice to its main window while it has one; an empty
    // function when it has none.
    static void setDockAndMenuBarPresenter(std::function<void(int value)> presenter);
    int currentAppearance() const; // 0 dark, 1 light, 2 automatic
    void setCurrentAppearance(int value);
    bool trackingOptInAsked() const;
    void setTrackingOptInAsked(bool value);
    bool trackingEnabled() const;
    void setTrackingEnabled(bool value);
    bool sendCrashReports() const;
    void setSendCrashReports(bool value);
    QVariantMap hotkeys() const;
    void setHotkeys(const QVariantMap& value);
    // The main window's place and size last time, per arrangement of screens, which the caller
    // names; nothing for one never seen, or for a value that is no frame.
    std::optional<QRect> mainWindowFrame(const QString& screenSetup) const;
    void setMainWindowFrame(const QString& screenSetup, const QRect& frame);
    int firstWeekDayOverride() const; // 1 Sunday ... 7 Saturday; 0 or less keeps the system's
    void setFirstWeekDayOverride(int value);

    // Hot keys by action number, stored as key code × 10,000,000 + modifier flags. Flags
    // that do not fit below 10,000,000 would read back as another key: they are refused.
    // A cleared hot key, (-1, -1), is stored as -10,000,001.
    bool setHotkey(int action, qint64 keyCode, qint64 modifiers);
    std::optional<std::pair<qint64, qint64>> hotkey(int action) const;

    // Sync, backup and team.
    bool enableBackups() const;
    void setEnableBackups(bool value);
    int cloudSyncState() const; // 0 not chosen, 1 on, 2 off
    void setCloudSyncState(int value);
    bool enableCalendarSync() const;
    void setEnableCalendarSync(bool value);
    std::optional<QString> calendarSyncCalendarID() const;
    void setCalendarSyncCalendarID(const std::optional<QString>& value);
    std::optional<QString> lastLoggedInUserID() const;
    void setLastLoggedInUserID(const std::optional<QString>& value);
    double lastTeamSyncSince1970() const;
    void setLastTeamSyncSince1970(double value);
    // The team server's base URL; empty (no team server) until one is set.
    QString teamServerURL() const;
    void setTeamServerURL(const QString& value);
    // The cloud sync server's base URL and the user's name there; empty until set. The
    // password lives in the keychain.
    QString cloudSyncServerURL() const;
    void setCloudSyncServerURL(const QString& value);
    QString cloudSyncUserName() const;
    void setCloudSyncUserName(const QString& value);
    AdminViewMode adminViewMode() const;
    void setAdminViewMode(AdminViewMode value);

    // Timer and menu bar.
    int idleTimeSeconds() const;
    void setIdleTimeSeconds(int value);
    int noteDialogOption() const; // 0 on start, 1 on stop, 2 both, 3 never
    void setNoteDialogOption(int value);
    int defaultTrackingMode() const;
    void setDefaultTrackingMode(int value);
    PreferencesRoundingMethod defaultRoundingMethod() const;
    void setDefaultRoundingMethod(PreferencesRoundingMethod value);
    int defaultRoundingMinutes() const; // at least 1
    void setDefaultRoundingMinutes(int value);
    double defaultHourlyRate() const;
    void setDefaultHourlyRate(double value);
    bool menuBarShowRunningTimer() const;
    void setMenuBarShowRunningTimer(bool value);
    bool menuBarShowDailyTotal() const;
    void setMenuBarShowDailyTotal(bool value);
    bool menuBarShowActiveTask() const;
    void setMenuBarShowActiveTask(bool value);
    bool menuBarShowDayProgress() const; // true when missing
    void setMenuBarShowDayProgress(bool value);

    // Projects, records and statistics screens.
    bool projectsIncludeCompleted() const;
    void setProjectsIncludeCompleted(bool value);
    bool projectsGraphicalProgress() const;
    void setProjectsGraphicalProgress(bool value);
    bool showRevenue() const;
    void setShowRevenue(bool value);
    int recordsGrouping() const; // 0 day, 1 project, 2 task
    void setRecordsGrouping(int value);
    bool recordsSortAscending() const;
    void setRecordsSortAscending(bool value);
    bool recordsShowGaps() const;
    void setRecordsShowGaps(bool value);
    bool recordsGapCharts() const;
    void setRecordsGapCharts(bool value);
    // Gaps exist only between the days of the day grouping: the two gap settings are the day
    // grouping's own, kept while another grouping shows, and these say what the list shows.
    bool recordsShowsGaps() const;
    bool recordsShowsGapCharts() const;
    qint64 recordsColumns() const;
    void setRecordsColumns(qint64 value);
    int recordsDateInterval() const; // a period kind 0 to 9, month (2) otherwise
    void setRecordsDateInterval(int value);
    std::optional<QDateTime> recordsStartDate() const;
    void setRecordsStartDate(const std::optional<QDateTime>& value);
    std::optional<QDateTime> recordsEndDate() const;
    void setRecordsEndDate(const std::optional<QDateTime>& value);
    // Both ends of the records period in one write of the file.
    void setRecordsPeriod(const QDateTime& start, const QDateTime& end);
    qint64 statisticCharts() const;
    void setStatisticCharts(qint64 value);
    int statisticsRecordGroupingMode() const; // 0 category, 1 project, 2 task, 3 sub-task
    void setStatisticsRecordGroupingMode(int value);

    // Export and import.
    QString exportDocumentType() const; // "pdf_Timesheet" when missing or empty
    void setExportDocumentType(const QString& value);
    QString importDocumentType() const; // "csv" when missing or empty
    void setImportDocumentType(const QString& value);
    bool exportCreateSeparatePDFs() const;
    void setExportCreateSeparatePDFs(bool value);
    qint64 exportPDFColumns() const;
    void setExportPDFColumns(qint64 value);
    int exportPDFFontSize() const; // 8, 9, 10 or 12 points
    void setExportPDFFontSize(int points);
    int exportPDFGrouping() const; // 0 to 4
    void setExportPDFGrouping(int value);
    int exportPDFOrientation() const; // 0 to 3
    void setExportPDFOrientation(int value);
    int exportProjectReportDisplay() const; // 0 time, 1 revenue, 2 both
    void setExportProjectReportDisplay(int value);
    int exportProjectReportGrouping() const; // 0 none, 1 billable, 2 completed
    void setExportProjectReportGrouping(int value);
    int exportProjectReportSorting() const; // 0 none, 1 time, 2 revenue
    void setExportProjectReportSorting(int value);
    int exportClusterOption() const; // 0 none, 1 by task and day
    void setExportClusterOption(int value);
    std::optional<QDateTime> exportStartDate() const;
    void setExportStartDate(const std::optional<QDateTime>& value);
    std::optional<QDateTime> exportEndDate() const;
    void setExportEndDate(const std::optional<QDateTime>& value);
    QString exportHeader() const;
    void setExportHeader(const QString& value);
    QString exportFooter() const; // the localised default footer when missing
    void setExportFooter(const QString& value);
    std::optional<QString> exportTeamMemberID() const;
    void setExportTeamMemberID(const std::optional<QString>& value);
    bool exportTaskSumTable() const;
    void setExportTaskSumTable(bool value);
    bool exportIncludeNotes() const;
    void setExportIncludeNotes(bool value);
    bool exportNonWorking() const;
    void setExportNonWorking(bool value);
    bool exportOvertime() const;
    void setExportOvertime(bool value);
    bool exportIncludeCompletedTasks() const;
    void setExportIncludeCompletedTasks(bool value);
    bool exportIncludeSubtasks() const;
    void setExportIncludeSubtasks(bool value);
    bool exportOnlyUnbilled() const;
    void setExportOnlyUnbilled(bool value);
    bool exportMarkAsBilled() const;
    void setExportMarkAsBilled(bool value);
    bool exportIncludeNonBillable() const;
    void setExportIncludeNonBillable(bool value);

    // Reminders.
    bool reminderDeadlines() const;
    void setReminderDeadlines(bool value);
    bool reminderBudgets() const;
    void setReminderBudgets(bool value);
    std::optional<QDateTime> reminderStartTracking() const;
    void setReminderStartTracking(const std::optional<QDateTime>& value);
    bool reminderEndTracking() const;
    void setReminderEndTracking(bool value);
    std::optional<QDateTime> reminderMissingRecords() const;
    void setReminderMissingRecords(const std::optional<QDateTime>& value);
    int reminderBreakAfter() const;
    void setReminderBreakAfter(int value);
    std::optional<QDateTime> reminderLunchBreak() const;
    void setReminderLunchBreak(const std::optional<QDateTime>& value);

    // Shortcuts run on the program's events.
    std::optional<QString> shortcutStartTimerID() const;
    void setShortcutStartTimerID(const std::optional<QString>& value);
    std::optional<QString> shortcutStopTimerID() const;
    void setShortcutStopTimerID(const std::optional<QString>& value);
    std::optional<QString> shortcutDailyWorkingHoursReachedID() const;
    void setShortcutDailyWorkingHoursReachedID(const std::optional<QString>& value);
    std::optional<QString> shortcutTaskCompletedChangedID() const;
    void setShortcutTaskCompletedChangedID(const std::optional<QString>& value);
    std::optional<QString> shortcutProjectArchivedChangedID() const;
    void setShortcutProjectArchivedChangedID(const std::optional<QString>& value);

private:
    enum class Key : int;
    struct Setting;
    static const Setting& setting(Key key);
    static QString storedKey(Key key);

    std::optional<bool> storedBool(Key key) const;
    std::optional<qint64> storedInteger(Key key) const;
    bool boolFor(Key key) const { return storedBool(key).value_or(false); }
    qint64 integerFor(Key key) const { return storedInteger(key).value_or(0); }
    // The stored integer when it lies in [low, high], else `fallback`.
    int integerIn(Key key, int low, int high, int fallback) const;
    double doubleFor(Key key) const;
    std::optional<QString> stringFor(Key key) const;
    std::optional<QDateTime> dateFor(Key key) const;
    void write(Key key, const QVariant& value);
    void writeOptional(Key key, const QVariant& value);

    UserDefaults m_defaults;
    QString m_projectsSearchTerm;
    ProjectState m_projectState = ProjectState::active;
};
