#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QLocale>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <functional>

namespace {

const QString prefix = QStringLiteral("example.velt.Velt3.LocalPreferences.");

class LocalPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        Clock::setNowForTesting(QDateTime(QDate(2024, 3, 5), QTime(16, 45), Qt::LocalTime));
    }
    void TearDown() override {
        Clock::setNowForTesting({});
        Date::setCalendar(DateCalendar::autoupdatingCurrent());
        QLocale::setDefault(QLocale::c());
    }

    QString path() const { return dir.filePath(QStringLiteral("defaults.ini")); }
    // What the file holds, read past the class under test.
    QVariant raw(const QString& key) const { return QSettings(path(), QSettings::IniFormat).value(key); }
    void store(const QString& name, const QVariant& value) {
        defaults.set(LocalPreferences::key(name), value);
    }

    TestSupport::TimeZoneGuard zone{"Europe/Berlin"};
    QTemporaryDir dir;
    UserDefaults defaults{path()};
    LocalPreferences preferences{defaults};
};

} // namespace

TEST_F(LocalPreferencesTest, theResetWritesTheFirstLaunchValuesUnderTheirKeysAndNothingElse) {
    EXPECT_FALSE(preferences.isInitialized());
    preferences.resetToDefaults();

    // Every key the reset writes, with the value it writes, as another program would read it.
    const QList<std::pair<QString, QString>> expected{
        {prefix + "isInitialized", "true"},
        {prefix + "adminViewMode", "0"},
        {prefix + "projectsIncludeCompleted", "true"},
        {prefix + "projectsGraphicalProgress", "true"},
        {prefix + "trackingOptInAsked", "false"},
        {prefix + "sendCrashReports", "false"},
        {prefix + "trackingEnabled", "false"},
        {prefix + "currentAppearance", "2"},
        {prefix + "cloudSyncState", "0"},
        {prefix + "currentModelVersion", "0"},
        {prefix + "enableBackups", "true"},
        {prefix + "enableCalendarSync", "false"},
        {prefix + "exportDocumentType", "pdf_Timesheet"},
        {prefix + "showRevenue", "false"},
        {prefix + "systemAutoStart", "false"},
        {prefix + "noteDialogOption", "3"},
        {prefix + "showDockAndOrMenuBar", "0"},
        {prefix + "defaultTrackingMode", "0"},
        {prefix + "defaultRoundingMethod", "1"},
        {prefix + "defaultRoundingMinutes", "1"},
        {prefix + "defaultHourlyRate", "0"},
        {prefix + "idleTimeSeconds", "1800"},
        {prefix + "menuBarShowRunningTimer", "true"},
        {prefix + "menuBarShowDailyTotal", "true"},
        {prefix + "menuBarShowActiveTask", "false"},
        {prefix + "menuBarShowDayProgress", "true"},
        {prefix + "recordsGrouping", "0"},
        {prefix + "recordsSortAscending", "false"},
        {prefix + "recordsShowGaps", "true"},
        {prefix + "recordsGapCharts", "true"},
        {"lastTeamSyncSince1970", "0"},
        {prefix + "statisticCharts", "255"},
        {prefix + "statisticsRecordGroupingMode", "1"},
        {prefix + "recordsDateInterval", "2"},
        {prefix + "recordsColumns", "63"},
        {prefix + "exportCreateSeparatePDFs", "false"},
        {prefix + "exportPDFColumns", "1245"},
        {prefix + "reminderDeadlines", "false"},
        {prefix + "reminderBudgets", "false"},
        {prefix + "reminderEndTracking", "false"},
        {prefix + "reminderBreakAfter", "0"},
    };
    const QString startTracking = prefix + "reminderStartTracking";
    QStringList expectedKeys{startTracking};
    for (const auto& [key, value] : expected) {
        expectedKeys << key;
        EXPECT_EQ(raw(key).toString(), value) << key.toStdString();
    }
    EXPECT_EQ(raw(startTracking).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(9, 0), Qt::LocalTime));

    QStringList written = QSettings(path(), QSettings::IniFormat).allKeys();
    written.sort();
    expectedKeys.sort();
    EXPECT_EQ(written, expectedKeys);
}

TEST_F(LocalPreferencesTest, everySettingReadsItsDefaultAfterTheReset) {
    preferences.resetToDefaults();
    const auto& p = preferences;
    using Read = std::function<QVariant()>;
    const auto none = QVariant();
    const QList<std::tuple<const char*, Read, QVariant>> cases{
        {"isInitialized", [&] { return p.isInitialized(); }, true},
        {"currentModelVersion", [&] { return p.currentModelVersion(); }, QStringLiteral("0")},
        {"enableDebugLogging", [&] { return p.enableDebugLogging(); }, false},
        {"systemAutoStart", [&] { return p.systemAutoStart(); }, false},
        {"showDockAndOrMenuBar", [&] { return p.showDockAndOrMenuBar(); }, 0},
        {"currentAppearance", [&] { return p.currentAppearance(); }, 2},
        {"trackingOptInAsked", [&] { return p.trackingOptInAsked(); }, false},
        {"trackingEnabled", [&] { return p.trackingEnabled(); }, false},
        {"sendCrashReports", [&] { return p.sendCrashReports(); }, false},
        {"hotkeys", [&] { return p.hotkeys(); }, QVariantMap()},
        {"firstWeekDayOverride", [&] { return p.firstWeekDayOverride(); }, 0},
        {"enableBackups", [&] { return p.enableBackups(); }, true},
        {"cloudSyncState", [&] { return p.cloudSyncState(); }, 0},
        {"enableCalendarSync", [&] { return p.enableCalendarSync(); }, false},
        {"calendarSyncCalendarID",
         [&] { return p.calendarSyncCalendarID() ? QVariant(*p.calendarSyncCalendarID()) : none; }, none},
        {"lastLoggedInUserID",
         [&] { return p.lastLoggedInUserID() ? QVariant(*p.lastLoggedInUserID()) : none; }, none},
        {"lastTeamSyncSince1970", [&] { return p.lastTeamSyncSince1970(); }, 0.0},
        {"adminViewMode", [&] { return int(p.adminViewMode()); }, int(AdminViewMode::all)},
        {"idleTimeSeconds", [&] { return p.idleTimeSeconds(); }, 1800},
        {"noteDialogOption", [&] { return p.noteDialogOption(); }, 3},
        {"defaultTrackingMode", [&] { return p.defaultTrackingMode(); }, 0},
        {"defaultRoundingMethod", [&] { return int(p.defaultRoundingMethod()); },
         int(PreferencesRoundingMethod::nearest)},
        {"defaultRoundingMinutes", [&] { return p.defaultRoundingMinutes(); }, 1},
        {"defaultHourlyRate", [&] { return p.defaultHourlyRate(); }, 0.0},
        {"menuBarShowRunningTimer", [&] { return p.menuBarShowRunningTimer(); }, true},
        {"menuBarShowDailyTotal", [&] { return p.menuBarShowDailyTotal(); }, true},
        {"menuBarShowActiveTask", [&] { return p.menuBarShowActiveTask(); }, false},
        {"menuBarShowDayProgress", [&] { return p.menuBarShowDayProgress(); }, true},
        {"projectsIncludeCompleted", [&] { return p.projectsIncludeCompleted(); }, true},
        {"projectsGraphicalProgress", [&] { return p.projectsGraphicalProgress(); }, true},
        {"showRevenue", [&] { return p.showRevenue(); }, false},
        {"recordsGrouping", [&] { return p.recordsGrouping(); }, 0},
        {"recordsSortAscending", [&] { return p.recordsSortAscending(); }, false},
        {"recordsShowGaps", [&] { return p.recordsShowGaps(); }, true},
        {"recordsGapCharts", [&] { return p.recordsGapCharts(); }, true},
        {"recordsColumns", [&] { return p.recordsColumns(); }, qint64(63)},
        {"recordsDateInterval", [&] { return p.recordsDateInterval(); }, 2},
        {"recordsStartDate", [&] { return p.recordsStartDate() ? QVariant(*p.recordsStartDate()) : none; },
         none},
        {"recordsEndDate", [&] { return p.recordsEndDate() ? QVariant(*p.recordsEndDate()) : none; }, none},
        {"statisticCharts", [&] { return p.statisticCharts(); }, qint64(255)},
        {"statisticsRecordGroupingMode", [&] { return p.statisticsRecordGroupingMode(); }, 1},
        {"exportDocumentType", [&] { return p.exportDocumentType(); }, QStringLiteral("pdf_Timesheet")},
        {"importDocumentType", [&] { return p.importDocumentType(); }, QStringLiteral("csv")},
        {"exportCreateSeparatePDFs", [&] { return p.exportCreateSeparatePDFs(); }, false},
        {"exportPDFColumns", [&] { return p.exportPDFColumns(); }, qint64(1245)},
        {"exportPDFFontSize", [&] { return p.exportPDFFontSize(); }, 10},
        {"exportPDFGrouping", [&] { return p.exportPDFGrouping(); }, 0},
        {"exportPDFOrientation", [&] { return p.exportPDFOrientation(); }, 0},
        {"exportProjectReportDisplay", [&] { return p.exportProjectReportDisplay(); }, 0},
        {"exportProjectReportGrouping", [&] { return p.exportProjectReportGrouping(); }, 0},
        {"exportProjectReportSorting", [&] { return p.exportProjectReportSorting(); }, 0},
        {"exportClusterOption", [&] { return p.exportClusterOption(); }, 0},
        {"exportStartDate", [&] { return p.exportStartDate() ? QVariant(*p.exportStartDate()) : none; },
         none},
        {"exportEndDate", [&] { return p.exportEndDate() ? QVariant(*p.exportEndDate()) : none; }, none},
        {"exportHeader", [&] { return p.exportHeader(); }, QString()},
        {"exportFooter", [&] { return p.exportFooter(); }, localized(QStringLiteral("ExportFooterDefault"))},
        {"exportTeamMemberID",
         [&] { return p.exportTeamMemberID() ? QVariant(*p.exportTeamMemberID()) : none; }, none},
        {"exportTaskSumTable", [&] { return p.exportTaskSumTable(); }, false},
        {"exportIncludeNotes", [&] { return p.exportIncludeNotes(); }, false},
        {"exportNonWorking", [&] { return p.exportNonWorking(); }, false},
        {"exportOvertime", [&] { return p.exportOvertime(); }, false},
        {"exportIncludeCompletedTasks", [&] { return p.exportIncludeCompletedTasks(); }, false},
        {"exportIncludeSubtasks", [&] { return p.exportIncludeSubtasks(); }, false},
        {"exportOnlyUnbilled", [&] { return p.exportOnlyUnbilled(); }, false},
        {"exportMarkAsBilled", [&] { return p.exportMarkAsBilled(); }, false},
        {"exportIncludeNonBillable", [&] { return p.exportIncludeNonBillable(); }, false},
        {"reminderDeadlines", [&] { return p.reminderDeadlines(); }, false},
        {"reminderBudgets", [&] { return p.reminderBudgets(); }, false},
        {"reminderStartTracking",
         [&] { return p.reminderStartTracking() ? QVariant(*p.reminderStartTracking()) : none; },
         QDateTime(QDate(2024, 3, 5), QTime(9, 0), Qt::LocalTime)},
        {"reminderEndTracking", [&] { return p.reminderEndTracking(); }, false},
        {"reminderMissingRecords",
         [&] { return p.reminderMissingRecords() ? QVariant(*p.reminderMissingRecords()) : none; }, none},
        {"reminderBreakAfter", [&] { return p.reminderBreakAfter(); }, 0},
        {"reminderLunchBreak",
         [&] { return p.reminderLunchBreak() ? QVariant(*p.reminderLunchBreak()) : none; }, none},
        {"shortcutStartTimerID",
         [&] { return p.shortcutStartTimerID() ? QVariant(*p.shortcutStartTimerID()) : none; }, none},
        {"shortcutStopTimerID",
         [&] { return p.shortcutStopTimerID() ? QVariant(*p.shortcutStopTimerID()) : none; }, none},
        {"shortcutDailyWorkingHoursReachedID",
         [&] {
             return p.shortcutDailyWorkingHoursReachedID() ? QVariant(*p.shortcutDailyWorkingHoursReachedID())
                                                           : none;
         },
         none},
        {"shortcutTaskCompletedChangedID",
         [&] {
             return p.shortcutTaskCompletedChangedID() ? QVariant(*p.shortcutTaskCompletedChangedID()) : none;
         },
         none},
        {"shortcutProjectArchivedChangedID",
         [&] {
             return p.shortcutProjectArchivedChangedID() ? QVariant(*p.shortcutProjectArchivedChangedID())
                                                         : none;
         },
         none},
    };
    for (const auto& [name, read, expected] : cases)
        EXPECT_EQ(read(), expected) << name;
    EXPECT_NE(p.exportFooter(), QStringLiteral("ExportFooterDefault"));
}

TEST_F(LocalPreferencesTest, theResetRemovesItsClearedKeysAndLeavesTheOthersAlone) {
    preferences.setCalendarSyncCalendarID(QStringLiteral("work"));
    preferences.setLastLoggedInUserID(QStringLiteral("m-17"));
    preferences.setReminderMissingRecords(QDateTime(QDate(2024, 1, 1), QTime(17, 0)));
    preferences.setReminderLunchBreak(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
    preferences.setEnableDebugLogging(true);
    preferences.setExportHeader(QStringLiteral("ACME"));
    preferences.setShortcutStartTimerID(QStringLiteral("shortcut-1"));
    preferences.setFirstWeekDayOverride(2);
    preferences.setShowRevenue(true);

    preferences.resetToDefaults();

    EXPECT_EQ(preferences.calendarSyncCalendarID(), std::nullopt);
    EXPECT_EQ(preferences.lastLoggedInUserID(), std::nullopt);
    EXPECT_EQ(preferences.reminderMissingRecords(), std::nullopt);
    EXPECT_EQ(preferences.reminderLunchBreak(), std::nullopt);
    EXPECT_FALSE(preferences.showRevenue());
    EXPECT_TRUE(preferences.enableDebugLogging());
    EXPECT_EQ(preferences.exportHeader(), QStringLiteral("ACME"));
    EXPECT_EQ(preferences.shortcutStartTimerID(), QStringLiteral("shortcut-1"));
    EXPECT_EQ(preferences.firstWeekDayOverride(), 2);
}

TEST_F(LocalPreferencesTest, storedValuesOutsideARuleReadAsItsFallback) {
    struct Case {
        const char* sentence;
        const char* name;
        QVariant stored;
        std::function<QVariant(const LocalPreferences&)> read;
        QVariant expected;
    };
    const QList<Case> cases{
        {"a note dialog option of 7 reads never (3)", "noteDialogOption", 7,
         [](auto& p) { return p.noteDialogOption(); }, 3},
        {"an appearance of -1 reads automatic (2)", "currentAppearance", -1,
         [](auto& p) { return p.currentAppearance(); }, 2},
        {"a statistics grouping of 9 reads project (1)", "statisticsRecordGroupingMode", 9,
         [](auto& p) { return p.statisticsRecordGroupingMode(); }, 1},
        {"a rounding method stored as a word reads nearest", "defaultRoundingMethod", QStringLiteral("fast"),
         [](auto& p) { return int(p.defaultRoundingMethod()); }, 1},
        {"a rounding method of 3 reads nearest", "defaultRoundingMethod", 3,
         [](auto& p) { return int(p.defaultRoundingMethod()); }, 1},
        {"a rounding method of 0 reads down", "defaultRoundingMethod", 0,
         [](auto& p) { return int(p.defaultRoundingMethod()); }, 0},
        {"a rounding interval of 0 reads 1", "defaultRoundingMinutes", 0,
         [](auto& p) { return p.defaultRoundingMinutes(); }, 1},
        {"a rounding interval of 15 reads 15", "defaultRoundingMinutes", 15,
         [](auto& p) { return p.defaultRoundingMinutes(); }, 15},
        {"a font size of 11 reads 10", "exportPDFFontSize", 11, [](auto& p) { return p.exportPDFFontSize(); },
         10},
        {"a font size of 12 reads 12", "exportPDFFontSize", 12, [](auto& p) { return p.exportPDFFontSize(); },
         12},
        {"an empty document type reads the timesheet", "exportDocumentType", QString(),
         [](auto& p) { return p.exportDocumentType(); }, QStringLiteral("pdf_Timesheet")},
        {"any other document type is a plug-in", "exportDocumentType", QStringLiteral("com.acme.invoice"),
         [](auto& p) { return p.exportDocumentType(); }, QStringLiteral("com.acme.invoice")},
        {"an empty import type reads csv", "importDocumentType", QString(),
         [](auto& p) { return p.importDocumentType(); }, QStringLiteral("csv")},
        {"a period of 10 reads month (2)", "recordsDateInterval", 10,
         [](auto& p) { return p.recordsDateInterval(); }, 2},
        {"a period of 9 reads custom (9)", "recordsDateInterval", 9,
         [](auto& p) { return p.recordsDateInterval(); }, 9},
        {"a PDF grouping of 5 reads 0", "exportPDFGrouping", 5, [](auto& p) { return p.exportPDFGrouping(); },
         0},
        {"a PDF orientation of 4 reads 0", "exportPDFOrientation", 4,
         [](auto& p) { return p.exportPDFOrientation(); }, 0},
        {"a report display of 3 reads both (2)", "exportProjectReportDisplay", 3,
         [](auto& p) { return p.exportProjectReportDisplay(); }, 2},
        {"a report grouping of 3 reads 0", "exportProjectReportGrouping", 3,
         [](auto& p) { return p.exportProjectReportGrouping(); }, 0},
        {"a report sorting of -1 reads 0", "exportProjectReportSorting", -1,
         [](auto& p) { return p.exportProjectReportSorting(); }, 0},
        {"a cluster option of 2 reads none", "exportClusterOption", 2,
         [](auto& p) { return p.exportClusterOption(); }, 0},
        {"a view mode of 3 reads all", "adminViewMode", 3, [](auto& p) { return int(p.adminViewMode()); }, 0},
        {"a view mode of 1 reads assigned", "adminViewMode", 1,
         [](auto& p) { return int(p.adminViewMode()); }, 1},
        {"a cloud sync state of 3 reads not chosen", "cloudSyncState", 3,
         [](auto& p) { return p.cloudSyncState(); }, 0},
        {"a Dock setting of 2 reads menu bar only", "showDockAndOrMenuBar", 2,
         [](auto& p) { return p.showDockAndOrMenuBar(); }, 2},
        {"a Dock setting of 5 reads Dock and menu bar", "showDockAndOrMenuBar", 5,
         [](auto& p) { return p.showDockAndOrMenuBar(); }, 0},
        {"a grouping of 3 reads day", "recordsGrouping", 3, [](auto& p) { return p.recordsGrouping(); }, 0},
        {"a tracking mode of 2 reads 0", "defaultTrackingMode", 2,
         [](auto& p) { return p.defaultTrackingMode(); }, 0},
        {"a day-progress switch stored as a word reads on", "menuBarShowDayProgress", QStringLiteral("maybe"),
         [](auto& p) { return p.menuBarShowDayProgress(); }, true},
        {"a bool stored as a word reads off", "menuBarShowActiveTask", QStringLiteral("maybe"),
         [](auto& p) { return p.menuBarShowActiveTask(); }, false},
        {"a reminder time that is no date reads nothing", "reminderStartTracking", QStringLiteral("09:00"),
         [](auto& p) { return p.reminderStartTracking().has_value(); }, false},
        {"hot keys that are no dictionary read empty", "hotkeys", 5,
         [](auto& p) { return p.hotkeys().size(); }, 0},
        {"hot keys with a value that is no number read empty", "hotkeys",
         QVariantMap{{QStringLiteral("0"), qint64(120000000)}, {QStringLiteral("2"), QStringLiteral("fast")}},
         [](auto& p) { return p.hotkeys().size(); }, 0},
    };
    for (const Case& c : cases) {
        store(QString::fromLatin1(c.name), c.stored);
        EXPECT_EQ(c.read(preferences), c.expected) << c.sentence;
    }
}

TEST_F(LocalPreferencesTest, aMissingDayProgressSwitchReadsOnWhileOtherSwitchesReadOff) {
    EXPECT_TRUE(preferences.menuBarShowDayProgress());
    EXPECT_FALSE(preferences.menuBarShowActiveTask());
    EXPECT_EQ(preferences.currentModelVersion(), QStringLiteral("0"));
}

TEST_F(LocalPreferencesTest, settersStoreTheirKindsUnderTheirKeys) {
    preferences.setAdminViewMode(AdminViewMode::assigned);
    preferences.setExportClusterOption(3);
    preferences.setExportPDFFontSize(11);
    preferences.setDefaultRoundingMethod(PreferencesRoundingMethod::up);
    preferences.setLastTeamSyncSince1970(1709652000.5);
    preferences.setFirstWeekDayOverride(2);
    preferences.setCurrentModelVersion(QStringLiteral("12"));

    EXPECT_EQ(raw(prefix + "adminViewMode").toInt(), 1);
    EXPECT_EQ(raw(prefix + "exportClusterOption").toInt(), 1);
    EXPECT_EQ(raw(prefix + "exportPDFFontSize").toInt(), 10);
    EXPECT_EQ(raw(prefix + "defaultRoundingMethod").toInt(), 2);
    EXPECT_EQ(raw(QStringLiteral("lastTeamSyncSince1970")).toDouble(), 1709652000.5);
    EXPECT_EQ(raw(QStringLiteral("firstWeekDayOverride")).toInt(), 2);
    EXPECT_EQ(preferences.currentModelVersion(), QStringLiteral("12"));
    EXPECT_EQ(preferences.defaultRoundingMethod(), PreferencesRoundingMethod::up);

    preferences.setExportTeamMemberID(QStringLiteral("m-3"));
    preferences.setRecordsStartDate(QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_TRUE(defaults.contains(prefix + "exportTeamMemberID"));
    preferences.setExportTeamMemberID(std::nullopt);
    preferences.setRecordsStartDate(std::nullopt);
    EXPECT_FALSE(defaults.contains(prefix + "exportTeamMemberID"));
    EXPECT_FALSE(defaults.contains(prefix + "recordsStartDate"));
}

TEST_F(LocalPreferencesTest, aHotKeyIsStoredAsOneNumberPerActionAndReadsBack) {
    EXPECT_EQ(preferences.hotkey(2), std::nullopt);
    EXPECT_TRUE(preferences.setHotkey(2, 49, 1048576));
    EXPECT_TRUE(preferences.setHotkey(0, 12, 0));

    EXPECT_EQ(raw(prefix + "hotkeys").toMap().value(QStringLiteral("2")).toLongLong(), 491048576);
    EXPECT_EQ(preferences.hotkey(2), (std::pair<qint64, qint64>(49, 1048576)));
    EXPECT_EQ(preferences.hotkey(0), (std::pair<qint64, qint64>(12, 0)));
    EXPECT_EQ(preferences.hotkey(4), std::nullopt);
}

TEST_F(LocalPreferencesTest, modifierFlagsThatWouldSpillIntoTheKeyCodeAreRefused) {
    ASSERT_TRUE(preferences.setHotkey(1, 7, 256));
    EXPECT_FALSE(preferences.setHotkey(1, 49, 10'000'000));
    EXPECT_FALSE(preferences.setHotkey(3, 49, -1));
    EXPECT_EQ(preferences.hotkey(1), (std::pair<qint64, qint64>(7, 256)));
    EXPECT_EQ(preferences.hotkey(3), std::nullopt);
}

TEST_F(LocalPreferencesTest, twoSettingsLiveUnderTheirBareNames) {
    EXPECT_EQ(LocalPreferences::key(QStringLiteral("lastTeamSyncSince1970")),
              QStringLiteral("lastTeamSyncSince1970"));
    EXPECT_EQ(LocalPreferences::key(QStringLiteral("firstWeekDayOverride")),
              QStringLiteral("firstWeekDayOverride"));
    EXPECT_EQ(LocalPreferences::key(QStringLiteral("showRevenue")), prefix + "showRevenue");
}

TEST_F(LocalPreferencesTest, theInMemorySearchTermAndProjectStateAreNeverStored) {
    preferences.setProjectsSearchTerm(QStringLiteral("design"));
    EXPECT_EQ(preferences.projectsSearchTerm(), QStringLiteral("design"));
    EXPECT_EQ(LocalPreferences(defaults).projectsSearchTerm(), QString());
    EXPECT_EQ(preferences.projectState(), ProjectState::active);
    preferences.setProjectState(ProjectState::archive);
    EXPECT_EQ(preferences.projectState(), ProjectState::archive);
    EXPECT_EQ(LocalPreferences(defaults).projectState(), ProjectState::active);
    EXPECT_TRUE(QSettings(path(), QSettings::IniFormat).allKeys().isEmpty());

    preferences.resetToDefaults();
    EXPECT_EQ(preferences.projectState(), ProjectState::active) << "the reset shows the open projects again";
}

TEST_F(LocalPreferencesTest, theFirstWeekdayOverrideMovesEveryWeekBoundary) {
    const QDateTime sunday(QDate(2024, 3, 10), QTime(12, 0), Qt::LocalTime);
    struct Case {
        const char* sentence;
        int override;
        int firstWeekday;
        QDate startOfWeek;
    };
    const QList<Case> cases{
        {"no override keeps the locale's Sunday", 0, 1, QDate(2024, 3, 10)},
        {"Monday first starts the week six days earlier", 2, 2, QDate(2024, 3, 4)},
        {"Saturday first starts it the day before", 7, 7, QDate(2024, 3, 9)},
        {"a value past Saturday keeps the locale's Sunday", 8, 1, QDate(2024, 3, 10)},
    };
    for (const Case& c : cases) {
        preferences.setFirstWeekDayOverride(c.override);
        preferences.applyCalendarSettings();
        EXPECT_EQ(Date::calendar().firstWeekday(), c.firstWeekday) << c.sentence;
        EXPECT_EQ(Date::startOfWeek(sunday).date(), c.startOfWeek) << c.sentence;
    }

    preferences.setFirstWeekDayOverride(2);
    preferences.applyCalendarSettings();
    preferences.resetToDefaults();
    EXPECT_EQ(Date::calendar().firstWeekday(), 1) << "the reset drops the override from the calendar";
    EXPECT_EQ(preferences.firstWeekDayOverride(), 2) << "but keeps the setting";
}

TEST(LocalPreferencesRounding, theRoundingStepsAreTheFourteenOfferedIntervals) {
    EXPECT_EQ(LocalPreferences::roundingMinuteSteps(),
              (QList<int>{1, 5, 6, 10, 15, 20, 30, 45, 60, 120, 240, 300, 480, 600}));
}

TEST_F(LocalPreferencesTest, theMainWindowsFrameIsKeptPerScreenSetupAndOnlyAFrameReadsAsOne) {
    LocalPreferences preferences{UserDefaults(path())};
    const QString one = QStringLiteral("1440x900+0+0");
    const QString two = QStringLiteral("1440x900+0+0;1920x1080+1440+0");
    EXPECT_EQ(preferences.mainWindowFrame(one), std::nullopt);
    preferences.setMainWindowFrame(one, QRect(100, 80, 1100, 720));
    preferences.setMainWindowFrame(two, QRect(-1800, 40, 900, 600));
    EXPECT_EQ(LocalPreferences(UserDefaults(path())).mainWindowFrame(one), QRect(100, 80, 1100, 720));
    EXPECT_EQ(LocalPreferences(UserDefaults(path())).mainWindowFrame(two), QRect(-1800, 40, 900, 600));
    for (const char* stored : {"1,2,3", "a,b,c,d", "1,2,0,0", ""}) {
        UserDefaults(path()).set(
            QStringLiteral("example.velt.Velt3.LocalPreferences.mainWindowFrames"),
            QVariantMap{{one, QString::fromLatin1(stored)}, {two, QStringLiteral("1,2,3,4")}});
        EXPECT_EQ(LocalPreferences(UserDefaults(path())).mainWindowFrame(one), std::nullopt) << stored;
        EXPECT_EQ(LocalPreferences(UserDefaults(path())).mainWindowFrame(two), QRect(1, 2, 3, 4));
    }
}
