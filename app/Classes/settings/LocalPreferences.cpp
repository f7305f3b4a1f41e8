#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include "platform/numbers/Numbers.h"

#include <algorithm>
#include <array>
#include <limits>

enum class LocalPreferences::Key : int {
    isInitialized,
    adminViewMode,
    projectsIncludeCompleted,
    projectsGraphicalProgress,
    trackingOptInAsked,
    sendCrashReports,
    trackingEnabled,
    currentAppearance,
    calendarSyncCalendarID,
    cloudSyncState,
    currentModelVersion,
    enableBackups,
    enableCalendarSync,
    exportDocumentType,
    lastLoggedInUserID,
    showRevenue,
    systemAutoStart,
    noteDialogOption,
    showDockAndOrMenuBar,
    defaultTrackingMode,
    defaultRoundingMethod,
    defaultRoundingMinutes,
    defaultHourlyRate,
    idleTimeSeconds,
    menuBarShowRunningTimer,
    menuBarShowDailyTotal,
    menuBarShowActiveTask,
    menuBarShowDayProgress,
    recordsGrouping,
    recordsSortAscending,
    recordsShowGaps,
    recordsGapCharts,
    lastTeamSyncSince1970,
    statisticCharts,
    statisticsRecordGroupingMode,
    recordsDateInterval,
    recordsColumns,
    exportCreateSeparatePDFs,
    exportPDFColumns,
    reminderDeadlines,
    reminderBudgets,
    reminderStartTracking,
    reminderEndTracking,
    reminderMissingRecords,
    reminderBreakAfter,
    reminderLunchBreak,
    enableDebugLogging,
    hotkeys,
    mainWindowFrames,
    firstWeekDayOverride,
    recordsStartDate,
    recordsEndDate,
    importDocumentType,
    exportPDFFontSize,
    exportPDFGrouping,
    exportPDFOrientation,
    exportProjectReportDisplay,
    exportProjectReportGrouping,
    exportProjectReportSorting,
    exportClusterOption,
    exportStartDate,
    exportEndDate,
    exportHeader,
    exportFooter,
    exportTeamMemberID,
    exportTaskSumTable,
    exportIncludeNotes,
    exportNonWorking,
    exportOvertime,
    exportIncludeCompletedTasks,
    exportIncludeSubtasks,
    exportOnlyUnbilled,
    exportMarkAsBilled,
    exportIncludeNonBillable,
    shortcutStartTimerID,
    shortcutStopTimerID,
    shortcutDailyWorkingHoursReachedID,
    shortcutTaskCompletedChangedID,
    shortcutProjectArchivedChangedID,
    teamServerURL,
    cloudSyncServerURL,
    cloudSyncUserName,
    count,
};

namespace {

enum class Kind { Bool, Integer, Double, Text, Date, Dictionary };

// What the first-launch reset does with a setting.
enum class Reset {
    keep,           // not touched
    write,          // the reset value is written
    remove,         // the key is removed
    startOfWorkDay, // today at 09:00
};

const QString keyPrefix = QStringLiteral("example.velt.Velt3.LocalPreferences.");
constexpr qint64 hotkeyFactor = 10'000'000;

} // namespace

struct LocalPreferences::Setting {
    Key key;
    const char* name;
    Kind kind;
    Reset reset;
    double number = 0;          // reset value of booleans and numbers
    const char* text = nullptr; // reset value of texts

    QVariant resetValue() const {
        switch (kind) {
        case Kind::Bool:
            return number != 0;
        case Kind::Integer:
            return qint64(number);
        case Kind::Double:
            return number;
        case Kind::Text:
            return QString::fromLatin1(text);
        case Kind::Date:
        case Kind::Dictionary:
            break;
        }
        return {};
    }

    // The value in the form of this setting's kind, so that every writer stores it alike.
    QVariant storedForm(const QVariant& value) const {
        switch (kind) {
        case Kind::Bool:
            return value.toBool();
        case Kind::Integer:
            return value.toLongLong();
        case Kind::Double:
            return value.toDouble();
        case Kind::Text:
            return value.toString();
        case Kind::Date:
            return value.toDateTime();
        case Kind::Dictionary:
            return value.toMap();
        }
        return value;
    }
};

const LocalPreferences::Setting& LocalPreferences::setting(Key key) {
    using enum Key;
    // Every setting with its kind and what the first-launch reset does with it, in the
    // order the reset writes them; "isInitialized" comes first.
    static constexpr std::array<Setting, static_cast<std::size_t>(count)> table{{
        {isInitialized, "isInitialized", Kind::Bool, Reset::write, 1},
        {adminViewMode, "adminViewMode", Kind::Integer, Reset::write, 0},
        {projectsIncludeCompleted, "projectsIncludeCompleted", Kind::Bool, Reset::write, 1},
        {projectsGraphicalProgress, "projectsGraphicalProgress", Kind::Bool, Reset::write, 1},
        // Nothing is sent before the user has answered the consent question.
        {trackingOptInAsked, "trackingOptInAsked", Kind::Bool, Reset::write, 0},
        {sendCrashReports, "sendCrashReports", Kind::Bool, Reset::write, 0},
        {trackingEnabled, "trackingEnabled", Kind::Bool, Reset::write, 0},
        {currentAppearance, "currentAppearance", Kind::Integer, Reset::write, 2},
        {calendarSyncCalendarID, "calendarSyncCalendarID", Kind::Text, Reset::remove},
        {cloudSyncState, "cloudSyncState", Kind::Integer, Reset::write, 0},
        {currentModelVersion, "currentModelVersion", Kind::Text, Reset::write, 0, "0"},
        {enableBackups, "enableBackups", Kind::Bool, Reset::write, 1},
        {enableCalendarSync, "enableCalendarSync", Kind::Bool, Reset::write, 0},
        {exportDocumentType, "exportDocumentType", Kind::Text, Reset::write, 0, "pdf_Timesheet"},
        {lastLoggedInUserID, "lastLoggedInUserID", Kind::Text, Reset::remove},
        {showRevenue, "showRevenue", Kind::Bool, Reset::write, 0},
        {systemAutoStart, "systemAutoStart", Kind::Bool, Reset::write, 0},
        {noteDialogOption, "noteDialogOption", Kind::Integer, Reset::write, 3},
        {showDockAndOrMenuBar, "showDockAndOrMenuBar", Kind::Integer, Reset::write, 0},
        {defaultTrackingMode, "defaultTrackingMode", Kind::Integer, Reset::write, 0},
        {defaultRoundingMethod, "defaultRoundingMethod", Kind::Integer, Reset::write, 1},
        {defaultRoundingMinutes, "defaultRoundingMinutes", Kind::Integer, Reset::write, 1},
        {defaultHourlyRate, "defaultHourlyRate", Kind::Double, Reset::write, 0.0},
        {idleTimeSeconds, "idleTimeSeconds", Kind::Integer, Reset::write, 1800},
        {menuBarShowRunningTimer, "menuBarShowRunningTimer", Kind::Bool, Reset::write, 1},
        {menuBarShowDailyTotal, "menuBarShowDailyTotal", Kind::Bool, Reset::write, 1},
        {menuBarShowActiveTask, "menuBarShowActiveTask", Kind::Bool, Reset::write, 0},
        {menuBarShowDayProgress, "menuBarShowDayProgress", Kind::Bool, Reset::write, 1},
        {recordsGrouping, "recordsGrouping", Kind::Integer, Reset::write, 0},
        {recordsSortAscending, "recordsSortAscending", Kind::Bool, Reset::write, 0},
        {recordsShowGaps, "recordsShowGaps", Kind::Bool, Reset::write, 1},
        {recordsGapCharts, "recordsGapCharts", Kind::Bool, Reset::write, 1},
        {lastTeamSyncSince1970, "lastTeamSyncSince1970", Kind::Double, Reset::write, 0.0},
        {statisticCharts, "statisticCharts", Kind::Integer, Reset::write, 255},
        {statisticsRecordGroupingMode, "statisticsRecordGroupingMode", Kind::Integer, Reset::write, 1},
        {recordsDateInterval, "recordsDateInterval", Kind::Integer, Reset::write, 2},
        {recordsColumns, "recordsColumns", Kind::Integer, Reset::write, 63},
        {exportCreateSeparatePDFs, "exportCreateSeparatePDFs", Kind::Bool, Reset::write, 0},
        {exportPDFColumns, "exportPDFColumns", Kind::Integer, Reset::write, 1245},
        {reminderDeadlines, "reminderDeadlines", Kind::Bool, Reset::write, 0},
        {reminderBudgets, "reminderBudgets", Kind::Bool, Reset::write, 0},
        {reminderStartTracking, "reminderStartTracking", Kind::Date, Reset::startOfWorkDay},
        {reminderEndTracking, "reminderEndTracking", Kind::Bool, Reset::write, 0},
        {reminderMissingRecords, "reminderMissingRecords", Kind::Date, Reset::remove},
        {reminderBreakAfter, "reminderBreakAfter", Kind::Integer, Reset::write, 0},
        {reminderLunchBreak, "reminderLunchBreak", Kind::Date, Reset::remove},
        {enableDebugLogging, "enableDebugLogging", Kind::Bool, Reset::keep},
        {hotkeys, "hotkeys", Kind::Dictionary, Reset::keep},
        {mainWindowFrames, "mainWindowFrames", Kind::Dictionary, Reset::keep},
        {firstWeekDayOverride, "firstWeekDayOverride", Kind::Integer, Reset::keep},
        {recordsStartDate, "recordsStartDate", Kind::Date, Reset::keep},
        {recordsEndDate, "recordsEndDate", Kind::Date, Reset::keep},
        {importDocumentType, "importDocumentType", Kind::Text, Reset::keep},
        {exportPDFFontSize, "exportPDFFontSize", Kind::Integer, Reset::keep},
        {exportPDFGrouping, "exportPDFGrouping", Kind::Integer, Reset::keep},
        {exportPDFOrientation, "exportPDFOrientation", Kind::Integer, Reset::keep},
        {exportProjectReportDisplay, "exportProjectReportDisplay", Kind::Integer, Reset::keep},
        {exportProjectReportGrouping, "exportProjectReportGrouping", Kind::Integer, Reset::keep},
        {exportProjectReportSorting, "exportProjectReportSorting", Kind::Integer, Reset::keep},
        {exportClusterOption, "exportClusterOption", Kind::Integer, Reset::keep},
        {exportStartDate, "exportStartDate", Kind::Date, Reset::keep},
        {exportEndDate, "exportEndDate", Kind::Date, Reset::keep},
        {exportHeader, "exportHeader", Kind::Text, Reset::keep},
        {exportFooter, "exportFooter", Kind::Text, Reset::keep},
        {exportTeamMemberID, "exportTeamMemberID", Kind::Text, Reset::keep},
        {exportTaskSumTable, "exportTaskSumTable", Kind::Bool, Reset::keep},
        {exportIncludeNotes, "exportIncludeNotes", Kind::Bool, Reset::keep},
        {exportNonWorking, "exportNonWorking", Kind::Bool, Reset::keep},
        {exportOvertime, "exportOvertime", Kind::Bool, Reset::keep},
        {exportIncludeCompletedTasks, "exportIncludeCompletedTasks", Kind::Bool, Reset::keep},
        {exportIncludeSubtasks, "exportIncludeSubtasks", Kind::Bool, Reset::keep},
        {exportOnlyUnbilled, "exportOnlyUnbilled", Kind::Bool, Reset::keep},
        {exportMarkAsBilled, "exportMarkAsBilled", Kind::Bool, Reset::keep},
        {exportIncludeNonBillable, "exportIncludeNonBillable", Kind::Bool, Reset::keep},
        {shortcutStartTimerID, "shortcutStartTimerID", Kind::Text, Reset::keep},
        {shortcutStopTimerID, "shortcutStopTimerID", Kind::Text, Reset::keep},
        {shortcutDailyWorkingHoursReachedID, "shortcutDailyWorkingHoursReachedID", Kind::Text, Reset::keep},
        {shortcutTaskCompletedChangedID, "shortcutTaskCompletedChangedID", Kind::Text, Reset::keep},
        {shortcutProjectArchivedChangedID, "shortcutProjectArchivedChangedID", Kind::Text, Reset::keep},
        {teamServerURL, "teamServerURL", Kind::Text, Reset::keep},
        {cloudSyncServerURL, "cloudSyncServerURL", Kind::Text, Reset::keep},
        {cloudSyncUserName, "cloudSyncUserName", Kind::Text, Reset::keep},
    }};
    static_assert(
        [] {
            for (std::size_t i = 0; i < table.size(); ++i)
                if (static_cast<std::size_t>(table[i].key) != i)
                    return false;
            return true;
        }(),
        "the settings table lists every key once, in the order of the enumeration");
    return table[static_cast<std::size_t>(key)];
}

QString LocalPreferences::storedKey(Key key) {
    return LocalPreferences::key(QString::fromLatin1(setting(key).name));
}

LocalPreferences::LocalPreferences(UserDefaults defaults) : m_defaults(std::move(defaults)) {}

QString LocalPreferences::key(const QString& name) {
    if (name == QLatin1String("lastTeamSyncSince1970") || name == QLatin1String("firstWeekDayOverride"))
        return name;
    return keyPrefix + name;
}

const QList<int>& LocalPreferences::roundingMinuteSteps() {
    static const QList<int> steps{1, 5, 6, 10, 15, 20, 30, 45, 60, 120, 240, 300, 480, 600};
    return steps;
}

void LocalPreferences::resetToDefaults() {
    m_projectState = ProjectState::active;
    // One write of the settings file: each write of it waits for the disk twice.
    QVariantMap values;
    for (int i = 0; i < static_cast<int>(Key::count); ++i) {
        const Key key = static_cast<Key>(i);
        switch (setting(key).reset) {
        case Reset::keep:
            break;
        case Reset::write:
            values.insert(storedKey(key), setting(key).storedForm(setting(key).resetValue()));
            break;
        case Reset::remove:
            values.insert(storedKey(key), QVariant());
            break;
        case Reset::startOfWorkDay:
            values.insert(storedKey(key),
                          setting(key).storedForm(Date::startOfStandardWorkingDay(Clock::now())));
            break;
        }
    }
    m_defaults.set(values);
    Date::setCalendar(DateCalendar::autoupdatingCurrent());
}

void LocalPreferences::applyCalendarSettings() const {
    DateCalendar calendar = DateCalendar::autoupdatingCurrent();
    const int firstWeekday = firstWeekDayOverride();
    // Beyond Saturday there is no weekday to start on: such a value keeps the system's.
    if (firstWeekday >= 1 && firstWeekday <= 7)
        calendar.setFirstWeekday(firstWeekday);
    Date::setCalendar(calendar);
}

std::optional<bool> LocalPreferences::storedBool(Key key) const {
    return m_defaults.boolValue(storedKey(key));
}

std::optional<qint64> LocalPreferences::storedInteger(Key key) const {
    return m_defaults.integer(storedKey(key));
}

int LocalPreferences::integerIn(Key key, int low, int high, int fallback) const {
    const qint64 value = integerFor(key);
    return value >= low && value <= high ? int(value) : fallback;
}

double LocalPreferences::doubleFor(Key key) const {
    return m_defaults.doubleValue(storedKey(key)).value_or(0.0);
}

std::optional<QString> LocalPreferences::stringFor(Key key) const {
    return m_defaults.string(storedKey(key));
}

std::optional<QDateTime> LocalPreferences::dateFor(Key key) const {
    return m_defaults.date(storedKey(key));
}

void LocalPreferences::write(Key key, const QVariant& value) {
    m_defaults.set(storedKey(key), setting(key).storedForm(value));
}

void LocalPreferences::writeOptional(Key key, const QVariant& value) {
    if (value.isValid())
        write(key, value);
    else
        m_defaults.remove(storedKey(key));
}

namespace {

template <typename T> QVariant optionalVariant(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

// General and start-up.

bool LocalPreferences::isInitialized() const {
    return boolFor(Key::isInitialized);
}
void LocalPreferences::setIsInitialized(bool value) {
    write(Key::isInitialized, value);
}

QString LocalPreferences::currentModelVersion() const {
    return stringFor(Key::currentModelVersion).value_or(QStringLiteral("0"));
}
void LocalPreferences::setCurrentModelVersion(const QString& value) {
    write(Key::currentModelVersion, value);
}

bool LocalPreferences::enableDebugLogging() const {
    return boolFor(Key::enableDebugLogging);
}
void LocalPreferences::setEnableDebugLogging(bool value) {
    write(Key::enableDebugLogging, value);
}

bool LocalPreferences::systemAutoStart() const {
    return boolFor(Key::systemAutoStart);
}
void LocalPreferences::setSystemAutoStart(bool value) {
    write(Key::systemAutoStart, value);
}

int LocalPreferences::showDockAndOrMenuBar() const {
    return integerIn(Key::showDockAndOrMenuBar, 0, 2, 0);
}

namespace {

// Set by the application while it has a main window; main thread only.
std::function<void(int)>& dockAndMenuBarPresenter() {
    static std::function<void(int)> presenter;
    return presenter;
}

} // namespace

void LocalPreferences::setShowDockAndOrMenuBar(int value) {
    const std::function<void(int)>& presenter = dockAndMenuBarPresenter();
    if (!presenter)
        return;
    write(Key::showDockAndOrMenuBar, value);
    presenter(value);
}

void LocalPreferences::setDockAndMenuBarPresenter(std::function<void(int value)> presenter) {
    dockAndMenuBarPresenter() = std::move(presenter);
}

int LocalPreferences::currentAppearance() const {
    return integerIn(Key::currentAppearance, 0, 2, 2);
}
void LocalPreferences::setCurrentAppearance(int value) {
    write(Key::currentAppearance, value);
}

bool LocalPreferences::trackingOptInAsked() const {
    return boolFor(Key::trackingOptInAsked);
}
void LocalPreferences::setTrackingOptInAsked(bool value) {
    write(Key::trackingOptInAsked, value);
}

bool LocalPreferences::trackingEnabled() const {
    return boolFor(Key::trackingEnabled);
}
void LocalPreferences::setTrackingEnabled(bool value) {
    write(Key::trackingEnabled, value);
}

bool LocalPreferences::sendCrashReports() const {
    return boolFor(Key::sendCrashReports);
}
void LocalPreferences::setSendCrashReports(bool value) {
    write(Key::sendCrashReports, value);
}

QVariantMap LocalPreferences::hotkeys() const {
    const QVariantMap stored = m_defaults.dictionary(storedKey(Key::hotkeys)).value_or(QVariantMap());
    // Only a table of whole numbers is a hot-key table; anything else reads as none.
    for (const QVariant& value : stored) {
        if (!Numbers::isInteger(value))
            return {};
    }
    return stored;
}
void LocalPreferences::setHotkeys(const QVariantMap& value) {
    write(Key::hotkeys, value);
}

std::optional<QRect> LocalPreferences::mainWindowFrame(const QString& screenSetup) const {
    const QVariantMap frames =
        m_defaults.dictionary(storedKey(Key::mainWindowFrames)).value_or(QVariantMap());
    const QStringList parts = frames.value(screenSetup).toString().split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect frame(numbers[0], numbers[1], numbers[2], numbers[3]);
    return frame.isEmpty() ? std::nullopt : std::optional(frame);
}

void LocalPreferences::setMainWindowFrame(const QString& screenSetup, const QRect& frame) {
    QVariantMap frames = m_defaults.dictionary(storedKey(Key::mainWindowFrames)).value_or(QVariantMap());
    frames.insert(
        screenSetup,
        QStringLiteral("%1,%2,%3,%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
    write(Key::mainWindowFrames, frames);
}

int LocalPreferences::firstWeekDayOverride() const {
    return int(integerFor(Key::firstWeekDayOverride));
}
void LocalPreferences::setFirstWeekDayOverride(int value) {
    write(Key::firstWeekDayOverride, value);
}

bool LocalPreferences::setHotkey(int action, qint64 keyCode, qint64 modifiers) {
    // A cleared field is stored as (-1, -1), which reads back as no hot key.
    const bool cleared = keyCode == -1 && modifiers == -1;
    if (!cleared && (modifiers < 0 || modifiers >= hotkeyFactor || keyCode < 0)) {
        LOG_TO_FILE(QStringLiteral("hotkey not stored, modifiers %1 do not fit").arg(modifiers));
        return false;
    }
    QVariantMap all = hotkeys();
    all.insert(QString::number(action), keyCode * hotkeyFactor + modifiers);
    setHotkeys(all);
    return true;
}

std::optional<std::pair<qint64, qint64>> LocalPreferences::hotkey(int action) const {
    const QVariant stored = hotkeys().value(QString::number(action));
    bool ok = false;
    const qint64 value = stored.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return std::pair(value / hotkeyFactor, value % hotkeyFactor);
}

// Sync, backup and team.

bool LocalPreferences::enableBackups() const {
    return boolFor(Key::enableBackups);
}
void LocalPreferences::setEnableBackups(bool value) {
    write(Key::enableBackups, value);
}

int LocalPreferences::cloudSyncState() const {
    return integerIn(Key::cloudSyncState, 0, 2, 0);
}
void LocalPreferences::setCloudSyncState(int value) {
    write(Key::cloudSyncState, value);
}

bool LocalPreferences::enableCalendarSync() const {
    return boolFor(Key::enableCalendarSync);
}
void LocalPreferences::setEnableCalendarSync(bool value) {
    write(Key::enableCalendarSync, value);
}

std::optional<QString> LocalPreferences::calendarSyncCalendarID() const {
    return stringFor(Key::calendarSyncCalendarID);
}
void LocalPreferences::setCalendarSyncCalendarID(const std::optional<QString>& value) {
    writeOptional(Key::calendarSyncCalendarID, optionalVariant(value));
}

std::optional<QString> LocalPreferences::lastLoggedInUserID() const {
    return stringFor(Key::lastLoggedInUserID);
}
void LocalPreferences::setLastLoggedInUserID(const std::optional<QString>& value) {
    writeOptional(Key::lastLoggedInUserID, optionalVariant(value));
}

double LocalPreferences::lastTeamSyncSince1970() const {
    return doubleFor(Key::lastTeamSyncSince1970);
}
void LocalPreferences::setLastTeamSyncSince1970(double value) {
    write(Key::lastTeamSyncSince1970, value);
}

QString LocalPreferences::teamServerURL() const {
    return stringFor(Key::teamServerURL).value_or(QString());
}
void LocalPreferences::setTeamServerURL(const QString& value) {
    write(Key::teamServerURL, value);
}

QString LocalPreferences::cloudSyncServerURL() const {
    return stringFor(Key::cloudSyncServerURL).value_or(QString());
}
void LocalPreferences::setCloudSyncServerURL(const QString& value) {
    write(Key::cloudSyncServerURL, value);
}
QString LocalPreferences::cloudSyncUserName() const {
    return stringFor(Key::cloudSyncUserName).value_or(QString());
}
void LocalPreferences::setCloudSyncUserName(const QString& value) {
    write(Key::cloudSyncUserName, value);
}

AdminViewMode LocalPreferences::adminViewMode() const {
    return integerFor(Key::adminViewMode) == 1 ? AdminViewMode::assigned : AdminViewMode::all;
}
void LocalPreferences::setAdminViewMode(AdminViewMode value) {
    write(Key::adminViewMode, static_cast<int>(value) & 1);
}

// Timer and menu bar.

int LocalPreferences::idleTimeSeconds() const {
    return int(integerFor(Key::idleTimeSeconds));
}
void LocalPreferences::setIdleTimeSeconds(int value) {
    write(Key::idleTimeSeconds, value);
}

int LocalPreferences::noteDialogOption() const {
    return integerIn(Key::noteDialogOption, 0, 3, 3);
}
void LocalPreferences::setNoteDialogOption(int value) {
    write(Key::noteDialogOption, value);
}

int LocalPreferences::defaultTrackingMode() const {
    return integerFor(Key::defaultTrackingMode) == 1 ? 1 : 0;
}
void LocalPreferences::setDefaultTrackingMode(int value) {
    write(Key::defaultTrackingMode, value & 1);
}

PreferencesRoundingMethod LocalPreferences::defaultRoundingMethod() const {
    const auto stored = storedInteger(Key::defaultRoundingMethod);
    return preferencesRoundingMethod(stored.value_or(1)).value_or(PreferencesRoundingMethod::nearest);
}
void LocalPreferences::setDefaultRoundingMethod(PreferencesRoundingMethod value) {
    write(Key::defaultRoundingMethod, static_cast<int>(value));
}

int LocalPreferences::defaultRoundingMinutes() const {
    return int(
        std::clamp<qint64>(integerFor(Key::defaultRoundingMinutes), 1, std::numeric_limits<int>::max()));
}
void LocalPreferences::setDefaultRoundingMinutes(int value) {
    write(Key::defaultRoundingMinutes, value);
}

double LocalPreferences::defaultHourlyRate() const {
    return doubleFor(Key::defaultHourlyRate);
}
void LocalPreferences::setDefaultHourlyRate(double value) {
    write(Key::defaultHourlyRate, value);
}

bool LocalPreferences::menuBarShowRunningTimer() const {
    return boolFor(Key::menuBarShowRunningTimer);
}
void LocalPreferences::setMenuBarShowRunningTimer(bool value) {
    write(Key::menuBarShowRunningTimer, value);
}

bool LocalPreferences::menuBarShowDailyTotal() const {
    return boolFor(Key::menuBarShowDailyTotal);
}
void LocalPreferences::setMenuBarShowDailyTotal(bool value) {
    write(Key::menuBarShowDailyTotal, value);
}

bool LocalPreferences::menuBarShowActiveTask() const {
    return boolFor(Key::menuBarShowActiveTask);
}
void LocalPreferences::setMenuBarShowActiveTask(bool value) {
    write(Key::menuBarShowActiveTask, value);
}

bool LocalPreferences::menuBarShowDayProgress() const {
    return storedBool(Key::menuBarShowDayProgress).value_or(true);
}
void LocalPreferences::setMenuBarShowDayProgress(bool value) {
    write(Key::menuBarShowDayProgress, value);
}

// Projects, records and statistics screens.

bool LocalPreferences::projectsIncludeCompleted() const {
    return boolFor(Key::projectsIncludeCompleted);
}
void LocalPreferences::setProjectsIncludeCompleted(bool value) {
    write(Key::projectsIncludeCompleted, value);
}

bool LocalPreferences::projectsGraphicalProgress() const {
    return boolFor(Key::projectsGraphicalProgress);
}
void LocalPreferences::setProjectsGraphicalProgress(bool value) {
    write(Key::projectsGraphicalProgress, value);
}

bool LocalPreferences::showRevenue() const {
    return boolFor(Key::showRevenue);
}
void LocalPreferences::setShowRevenue(bool value) {
    write(Key::showRevenue, value);
}

int LocalPreferences::recordsGrouping() const {
    return integerIn(Key::recordsGrouping, 0, 2, 0);
}
void LocalPreferences::setRecordsGrouping(int value) {
    write(Key::recordsGrouping, value);
}

bool LocalPreferences::recordsSortAscending() const {
    return boolFor(Key::recordsSortAscending);
}
void LocalPreferences::setRecordsSortAscending(bool value) {
    write(Key::recordsSortAscending, value);
}

bool LocalPreferences::recordsShowGaps() const {
    return boolFor(Key::recordsShowGaps);
}
void LocalPreferences::setRecordsShowGaps(bool value) {
    write(Key::recordsShowGaps, value);
}

bool LocalPreferences::recordsGapCharts() const {
    return boolFor(Key::recordsGapCharts);
}
void LocalPreferences::setRecordsGapCharts(bool value) {
    write(Key::recordsGapCharts, value);
}

bool LocalPreferences::recordsShowsGaps() const {
    return recordsShowGaps() && recordsGrouping() == 0;
}

bool LocalPreferences::recordsShowsGapCharts() const {
    return recordsShowsGaps() && recordsGapCharts();
}

qint64 LocalPreferences::recordsColumns() const {
    return integerFor(Key::recordsColumns);
}
void LocalPreferences::setRecordsColumns(qint64 value) {
    write(Key::recordsColumns, value);
}

int LocalPreferences::recordsDateInterval() const {
    return integerIn(Key::recordsDateInterval, 0, 9, 2);
}
void LocalPreferences::setRecordsDateInterval(int value) {
    write(Key::recordsDateInterval, value);
}

std::optional<QDateTime> LocalPreferences::recordsStartDate() const {
    return dateFor(Key::recordsStartDate);
}
void LocalPreferences::setRecordsStartDate(const std::optional<QDateTime>& value) {
    writeOptional(Key::recordsStartDate, optionalVariant(value));
}

std::optional<QDateTime> LocalPreferences::recordsEndDate() const {
    return dateFor(Key::recordsEndDate);
}
void LocalPreferences::setRecordsEndDate(const std::optional<QDateTime>& value) {
    writeOptional(Key::recordsEndDate, optionalVariant(value));
}
void LocalPreferences::setRecordsPeriod(const QDateTime& start, const QDateTime& end) {
    m_defaults.set({{storedKey(Key::recordsStartDate), setting(Key::recordsStartDate).storedForm(start)},
                    {storedKey(Key::recordsEndDate), setting(Key::recordsEndDate).storedForm(end)}});
}

qint64 LocalPreferences::statisticCharts() const {
    return integerFor(Key::statisticCharts);
}
void LocalPreferences::setStatisticCharts(qint64 value) {
    write(Key::statisticCharts, value);
}

int LocalPreferences::statisticsRecordGroupingMode() const {
    return integerIn(Key::statisticsRecordGroupingMode, 0, 3, 1);
}
void LocalPreferences::setStatisticsRecordGroupingMode(int value) {
    write(Key::statisticsRecordGroupingMode, value);
}

// Export and import.

QString LocalPreferences::exportDocumentType() const {
    const QString stored = stringFor(Key::exportDocumentType).value_or(QString());
    return stored.isEmpty() ? QStringLiteral("pdf_Timesheet") : stored;
}
void LocalPreferences::setExportDocumentType(const QString& value) {
    write(Key::exportDocumentType, value);
}

QString LocalPreferences::importDocumentType() const {
    const QString stored = stringFor(Key::importDocumentType).value_or(QString());
    return stored.isEmpty() ? QStringLiteral("csv") : stored;
}
void LocalPreferences::setImportDocumentType(const QString& value) {
    write(Key::importDocumentType, value);
}

bool LocalPreferences::exportCreateSeparatePDFs() const {
    return boolFor(Key::exportCreateSeparatePDFs);
}
void LocalPreferences::setExportCreateSeparatePDFs(bool value) {
    write(Key::exportCreateSeparatePDFs, value);
}

qint64 LocalPreferences::exportPDFColumns() const {
    return integerFor(Key::exportPDFColumns);
}
void LocalPreferences::setExportPDFColumns(qint64 value) {
    write(Key::exportPDFColumns, value);
}

namespace {

bool isPDFFontSize(qint64 points) {
    return points == 8 || points == 9 || points == 10 || points == 12;
}

} // namespace

int LocalPreferences::exportPDFFontSize() const {
    const qint64 stored = integerFor(Key::exportPDFFontSize);
    return isPDFFontSize(stored) ? int(stored) : 10;
}
void LocalPreferences::setExportPDFFontSize(int points) {
    write(Key::exportPDFFontSize, isPDFFontSize(points) ? points : 10);
}

int LocalPreferences::exportPDFGrouping() const {
    return integerIn(Key::exportPDFGrouping, 0, 4, 0);
}
void LocalPreferences::setExportPDFGrouping(int value) {
    write(Key::exportPDFGrouping, value);
}

int LocalPreferences::exportPDFOrientation() const {
    return integerIn(Key::exportPDFOrientation, 0, 3, 0);
}
void LocalPreferences::setExportPDFOrientation(int value) {
    write(Key::exportPDFOrientation, value);
}

int LocalPreferences::exportProjectReportDisplay() const {
    return integerIn(Key::exportProjectReportDisplay, 0, 2, 2);
}
void LocalPreferences::setExportProjectReportDisplay(int value) {
    write(Key::exportProjectReportDisplay, value);
}

int LocalPreferences::exportProjectReportGrouping() const {
    return integerIn(Key::exportProjectReportGrouping, 0, 2, 0);
}
void LocalPreferences::setExportProjectReportGrouping(int value) {
    write(Key::exportProjectReportGrouping, value);
}

int LocalPreferences::exportProjectReportSorting() const {
    return integerIn(Key::exportProjectReportSorting, 0, 2, 0);
}
void LocalPreferences::setExportProjectReportSorting(int value) {
    write(Key::exportProjectReportSorting, value);
}

int LocalPreferences::exportClusterOption() const {
    return integerFor(Key::exportClusterOption) == 1 ? 1 : 0;
}
void LocalPreferences::setExportClusterOption(int value) {
    write(Key::exportClusterOption, value & 1);
}

std::optional<QDateTime> LocalPreferences::exportStartDate() const {
    return dateFor(Key::exportStartDate);
}
void LocalPreferences::setExportStartDate(const std::optional<QDateTime>& value) {
    writeOptional(Key::exportStartDate, optionalVariant(value));
}

std::optional<QDateTime> LocalPreferences::exportEndDate() const {
    return dateFor(Key::exportEndDate);
}
void LocalPreferences::setExportEndDate(const std::optional<QDateTime>& value) {
    writeOptional(Key::exportEndDate, optionalVariant(value));
}

QString LocalPreferences::exportHeader() const {
    return stringFor(Key::exportHeader).value_or(QString());
}
void LocalPreferences::setExportHeader(const QString& value) {
    write(Key::exportHeader, value);
}

QString LocalPreferences::exportFooter() const {
    return stringFor(Key::exportFooter).value_or(localized(QStringLiteral("ExportFooterDefault")));
}
void LocalPreferences::setExportFooter(const QString& value) {
    write(Key::exportFooter, value);
}

std::optional<QString> LocalPreferences::exportTeamMemberID() const {
    return stringFor(Key::exportTeamMemberID);
}
void LocalPreferences::setExportTeamMemberID(const std::optional<QString>& value) {
    writeOptional(Key::exportTeamMemberID, optionalVariant(value));
}

bool LocalPreferences::exportTaskSumTable() const {
    return boolFor(Key::exportTaskSumTable);
}
void LocalPreferences::setExportTaskSumTable(bool value) {
    write(Key::exportTaskSumTable, value);
}

bool LocalPreferences::exportIncludeNotes() const {
    return boolFor(Key::exportIncludeNotes);
}
void LocalPreferences::setExportIncludeNotes(bool value) {
    write(Key::exportIncludeNotes, value);
}

bool LocalPreferences::exportNonWorking() const {
    return boolFor(Key::exportNonWorking);
}
void LocalPreferences::setExportNonWorking(bool value) {
    write(Key::exportNonWorking, value);
}

bool LocalPreferences::exportOvertime() const {
    return boolFor(Key::exportOvertime);
}
void LocalPreferences::setExportOvertime(bool value) {
    write(Key::exportOvertime, value);
}

bool LocalPreferences::exportIncludeCompletedTasks() const {
    return boolFor(Key::exportIncludeCompletedTasks);
}
void LocalPreferences::setExportIncludeCompletedTasks(bool value) {
    write(Key::exportIncludeCompletedTasks, value);
}

bool LocalPreferences::exportIncludeSubtasks() const {
    return boolFor(Key::exportIncludeSubtasks);
}
void LocalPreferences::setExportIncludeSubtasks(bool value) {
    write(Key::exportIncludeSubtasks, value);
}

bool LocalPreferences::exportOnlyUnbilled() const {
    return boolFor(Key::exportOnlyUnbilled);
}
void LocalPreferences::setExportOnlyUnbilled(bool value) {
    write(Key::exportOnlyUnbilled, value);
}

bool LocalPreferences::exportMarkAsBilled() const {
    return boolFor(Key::exportMarkAsBilled);
}
void LocalPreferences::setExportMarkAsBilled(bool value) {
    write(Key::exportMarkAsBilled, value);
}

bool LocalPreferences::exportIncludeNonBillable() const {
    return boolFor(Key::exportIncludeNonBillable);
}
void LocalPreferences::setExportIncludeNonBillable(bool value) {
    write(Key::exportIncludeNonBillable, value);
}

// Reminders.

bool LocalPreferences::reminderDeadlines() const {
    return boolFor(Key::reminderDeadlines);
}
void LocalPreferences::setReminderDeadlines(bool value) {
    write(Key::reminderDeadlines, value);
}

bool LocalPreferences::reminderBudgets() const {
    return boolFor(Key::reminderBudgets);
}
void LocalPreferences::setReminderBudgets(bool value) {
    write(Key::reminderBudgets, value);
}

std::optional<QDateTime> LocalPreferences::reminderStartTracking() const {
    return dateFor(Key::reminderStartTracking);
}
void LocalPreferences::setReminderStartTracking(const std::optional<QDateTime>& value) {
    writeOptional(Key::reminderStartTracking, optionalVariant(value));
}

bool LocalPreferences::reminderEndTracking() const {
    return boolFor(Key::reminderEndTracking);
}
void LocalPreferences::setReminderEndTracking(bool value) {
    write(Key::reminderEndTracking, value);
}

std::optional<QDateTime> LocalPreferences::reminderMissingRecords() const {
    return dateFor(Key::reminderMissingRecords);
}
void LocalPreferences::setReminderMissingRecords(const std::optional<QDateTime>& value) {
    writeOptional(Key::reminderMissingRecords, optionalVariant(value));
}

int LocalPreferences::reminderBreakAfter() const {
    return int(integerFor(Key::reminderBreakAfter));
}
void LocalPreferences::setReminderBreakAfter(int value) {
    write(Key::reminderBreakAfter, value);
}

std::optional<QDateTime> LocalPreferences::reminderLunchBreak() const {
    return dateFor(Key::reminderLunchBreak);
}
void LocalPreferences::setReminderLunchBreak(const std::optional<QDateTime>& value) {
    writeOptional(Key::reminderLunchBreak, optionalVariant(value));
}

// Shortcuts run on the program's events.

std::optional<QString> LocalPreferences::shortcutStartTimerID() const {
    return stringFor(Key::shortcutStartTimerID);
}
void LocalPreferences::setShortcutStartTimerID(const std::optional<QString>& value) {
    writeOptional(Key::shortcutStartTimerID, optionalVariant(value));
}

std::optional<QString> LocalPreferences::shortcutStopTimerID() const {
    return stringFor(Key::shortcutStopTimerID);
}
void LocalPreferences::setShortcutStopTimerID(const std::optional<QString>& value) {
    writeOptional(Key::shortcutStopTimerID, optionalVariant(value));
}

std::optional<QString> LocalPreferences::shortcutDailyWorkingHoursReachedID() const {
    return stringFor(Key::shortcutDailyWorkingHoursReachedID);
}
void LocalPreferences::setShortcutDailyWorkingHoursReachedID(const std::optional<QString>& value) {
    writeOptional(Key::shortcutDailyWorkingHoursReachedID, optionalVariant(value));
}

std::optional<QString> LocalPreferences::shortcutTaskCompletedChangedID() const {
    return stringFor(Key::shortcutTaskCompletedChangedID);
}
void LocalPreferences::setShortcutTaskCompletedChangedID(const std::optional<QString>& value) {
    writeOptional(Key::shortcutTaskCompletedChangedID, optionalVariant(value));
}

std::optional<QString> LocalPreferences::shortcutProjectArchivedChangedID() const {
    return stringFor(Key::shortcutProjectArchivedChangedID);
}
void LocalPreferences::setShortcutProjectArchivedChangedID(const std::optional<QString>& value) {
    writeOptional(Key::shortcutProjectArchivedChangedID, optionalVariant(value));
}
