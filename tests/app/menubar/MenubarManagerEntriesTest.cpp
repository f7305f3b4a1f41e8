#include "app/Classes/menubar/MenubarManager.h"

#include "MenubarFixture.h"

#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"

#include <QtCore/QJsonDocument>

namespace {

using Row = MenuEntry::Entry;
using RowAction = MenuEntry::Entry::Action;

const QString kWeek = QStringLiteral("0,28800,28800,28800,28800,28800,0");

MenuEntry title(const QString& label, std::optional<quint64> color) {
    return MenuEntry::entry({label, {}, std::nullopt, color, true, {RowAction::Kind::none, {}}});
}

const MenuEntry kShow = MenuEntry::entry({QStringLiteral("Show Velt3"),
                                          QStringLiteral("\u2318 T"),
                                          std::nullopt,
                                          std::nullopt,
                                          false,
                                          {RowAction::Kind::show, {}}});
// Where the desktop widgets can be found, just above quitting.
const MenuEntry kAddWidget = MenuEntry::entry(
    {QStringLiteral("Add widget…"), {}, std::nullopt, std::nullopt, false, {RowAction::Kind::addWidget, {}}});
const MenuEntry kQuit = MenuEntry::entry({QStringLiteral("Quit Velt3"),
                                          QStringLiteral("\u2318 Q"),
                                          std::nullopt,
                                          std::nullopt,
                                          false,
                                          {RowAction::Kind::quit, {}}});

double since1970(const QDateTime& date) {
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

// The menu as lines of text, so that a difference shows where it lies.
std::string describe(const QList<MenuEntry>& entries) {
    std::string text;
    for (const MenuEntry& entry : entries) {
        const QJsonValue json = entry.toJson();
        text += QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact).toStdString() + "\n";
    }
    return text;
}

} // namespace

// Now is Wednesday 20 March 2024, 12:00; the project Web (colour 0xF58C6E) holds Design.
class MenubarManagerEntriesTest : public MenubarFixture {
protected:
    void SetUp() override {
        MenubarFixture::SetUp();
        web->setValue(QStringLiteral("color"), kWebColor);
        preferences()->setValue(QStringLiteral("workingTimes"), kWeek);
    }

    Row row(ATask* task, const QString& label, const QString& icon, bool running, quint64 color = kWebColor) {
        return {label, {},    icon,
                color, false, {running ? RowAction::Kind::stop : RowAction::Kind::start, task->uniqueID()}};
    }
    QList<MenuEntry> timerRows(ATask* task) {
        return {MenuEntry::adjustStart(task->uniqueID(), since1970(*runningRecordOf(task)->timeStart())),
                MenuEntry::stopPast(task->uniqueID()), MenuEntry::separator()};
    }
    ProjectCategory* category(const QString& name) { return model->createCategory(name, SourceType::local); }

    static constexpr quint64 kWebColor = 0xF58C6E;
};

TEST_F(MenubarManagerEntriesTest, withoutATimerTheFiguresAreTodaysFinishedRecordsRoundedAndTheWorkingDay) {
    design->setValue(QStringLiteral("roundingMinutes"), 15);
    design->setValue(QStringLiteral("roundingMethod"), 2);
    entry(design, at(2024, 3, 20, 9), 450);
    entry(timed(web, "Review"), at(2024, 3, 20, 10), 1830);
    entry(design, at(2024, 3, 19, 9), 3600);
    auto* away = static_cast<NonWorkingRecord*>(view->insertObject(NonWorkingRecord::entityName()));
    away->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 8));
    away->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 10));
    away->setValue(QStringLiteral("userID"), QStringLiteral("ID_LOCAL_USER"));

    MenubarStatusItemData expected;
    expected.expectedWorkingTime = 28800;
    expected.nonWorkingTime = 7200;
    // 450 s rounded up to 15 minutes, and 1,830 s down to the minute.
    expected.inactiveTotalTimeToday = 900 + 1800;
    expected.menuBarShowDayProgress = true;
    EXPECT_EQ(manager->makeStatusItemData(), expected);

    LocalPreferences& settings = model->localPreferences();
    settings.setMenuBarShowActiveTask(true);
    settings.setMenuBarShowDayProgress(false);
    settings.setMenuBarShowRunningTimer(true);
    settings.setMenuBarShowDailyTotal(true);
    const MenubarStatusItemData shown = manager->makeStatusItemData();
    EXPECT_TRUE(shown.menuBarShowActiveTask);
    EXPECT_FALSE(shown.menuBarShowDayProgress);
    EXPECT_TRUE(shown.menuBarShowRunningTimer);
    EXPECT_TRUE(shown.menuBarShowDailyTotal);
}

TEST_F(MenubarManagerEntriesTest, twoTimersGiveTheirStartsInOrderAndTheEarliestGivesColourAndName) {
    Project* print = project("Print");
    print->setValue(QStringLiteral("color"), 0x4465F9);
    entry(timed(print, "Layout"), at(2024, 3, 20, 10), std::nullopt);
    TimedSubTask* mockups = model->createTimedSubTask(design, QStringLiteral("Mockups"));
    entry(mockups, at(2024, 3, 20, 9), std::nullopt);
    entry(design, at(2024, 3, 20, 8), 600);

    const MenubarStatusItemData data = manager->makeStatusItemData();
    EXPECT_TRUE(data.trackerActive);
    EXPECT_EQ(data.activeStartTimes,
              (QList<double>{since1970(at(2024, 3, 20, 9)), since1970(at(2024, 3, 20, 10))}));
    EXPECT_EQ(data.activeColor, kWebColor);
    EXPECT_EQ(data.taskName, QStringLiteral("Design: Mockups"));
    EXPECT_EQ(data.inactiveTotalTimeToday, 600);
}

TEST_F(MenubarManagerEntriesTest, anEmptyMenuSaysWhyBetweenTheShowAndQuitRows) {
    // A month later nothing was used or made recently.
    Clock::setNowForTesting(at(2024, 4, 25, 12));
    const struct {
        const char* sentence;
        QString searchTerm;
        QString emptyText;
    } cases[] = {
        {"no recent task", QString(), QStringLiteral("No recent tasks")},
        {"no match", QStringLiteral("Nothing like it"), QStringLiteral("No tasks found")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        EXPECT_EQ(describe(manager->buildMenuEntries(row.searchTerm)),
                  describe({kShow, MenuEntry::separator(), MenuEntry::search(),
                            title(row.emptyText, std::nullopt), MenuEntry::separator(), kAddWidget, kQuit}));
    }
}

TEST_F(MenubarManagerEntriesTest, aRunningTaskComesFirstUnderItsCategoryAndProjectWithItsTimerRows) {
    web->setToOne(QStringLiteral("relatedCategory"), category(QStringLiteral("Client")));
    TimedTask* review = timed(web, "Review");
    entry(review, at(2024, 3, 20, 8), 600);
    entry(design, at(2024, 3, 20, 10), std::nullopt);

    const QList<MenuEntry> expected =
        QList<MenuEntry>{kShow, MenuEntry::separator(), MenuEntry::search(),
                         title(QStringLiteral("Client: Web"), kWebColor),
                         MenuEntry::entry(row(design, QStringLiteral("Design"),
                                              QStringLiteral("CellStopIconTemplate"), true))} +
        timerRows(design) +
        QList<MenuEntry>{MenuEntry::entry(row(review, QStringLiteral("Review"),
                                              QStringLiteral("CellPlayIconTemplate"), false)),
                         MenuEntry::separator(), kAddWidget, kQuit};
    EXPECT_EQ(describe(manager->buildMenuEntries(QString())), describe(expected));

    // Without anything after the timer rows, no second separator comes before the quit row.
    const QList<MenuEntry> found = manager->buildMenuEntries(QStringLiteral("Design"));
    EXPECT_EQ(describe(found.mid(found.size() - 4)),
              describe({MenuEntry::stopPast(design->uniqueID()), MenuEntry::separator(), kAddWidget, kQuit}));
}

TEST_F(MenubarManagerEntriesTest, aSubTaskRowCarriesItsParentsNameUnderTheParentsProject) {
    web->setValue(QStringLiteral("trackingMode"), 1);
    TimedSubTask* mockups = model->createTimedSubTask(design, QStringLiteral("Mockups"));
    entry(mockups, at(2024, 3, 20, 10), std::nullopt);

    const QList<MenuEntry> entries = manager->buildMenuEntries(QStringLiteral("Mockups"));
    EXPECT_EQ(describe(entries.mid(3, 2)),
              describe({title(QStringLiteral("Web"), kWebColor),
                        MenuEntry::entry(row(mockups, QStringLiteral("Design: Mockups"),
                                             QStringLiteral("CellStopIconTemplate"), true))}));
}

TEST_F(MenubarManagerEntriesTest, aProjectIsTitledAgainWhenItsTasksAreNotNeighbours) {
    // Made first, so listed after the other project.
    Project* later = project("Later");
    Project* earlier = project("Earlier");
    later->setValue(QStringLiteral("color"), QVariant());
    earlier->setValue(QStringLiteral("color"), 0x00BFF9);
    timed(later, "Call two");
    TimedTask* running = timed(later, "Call one");
    timed(earlier, "Call three");
    entry(running, at(2024, 3, 20, 11), std::nullopt);

    QStringList titles;
    QStringList rows;
    for (const MenuEntry& entry : manager->buildMenuEntries(QStringLiteral("Call"))) {
        if (entry.kind == MenuEntry::Kind::entry && entry.row.isTitle)
            titles << entry.row.label + QStringLiteral(" #") +
                          QString::number(entry.row.color.value_or(1), 16);
        else if (entry.kind == MenuEntry::Kind::entry && entry.row.action.kind != RowAction::Kind::show &&
                 entry.row.action.kind != RowAction::Kind::quit &&
                 entry.row.action.kind != RowAction::Kind::addWidget)
            rows << entry.row.label;
    }
    // A project without a colour gives black.
    EXPECT_EQ(titles.join(QLatin1Char('|')).toStdString(), "Later #0|Earlier #bff9|Later #0");
    EXPECT_EQ(rows.join(QLatin1Char('|')).toStdString(), "Call one|Call three|Call two");
}

TEST_F(MenubarManagerEntriesTest, fixedRateItemsNeverShowAndTripsOnlyWhileTheyRun) {
    auto* fee = static_cast<FixedRateTask*>(model->createTask(web, TaskType::fixedRate));
    fee->setValue(QStringLiteral("name"), QStringLiteral("Fee"));
    auto* north = static_cast<MileageTask*>(model->createTask(web, TaskType::mileage));
    north->setValue(QStringLiteral("name"), QStringLiteral("Trip north"));
    auto* south = static_cast<MileageTask*>(model->createTask(web, TaskType::mileage));
    south->setValue(QStringLiteral("name"), QStringLiteral("Trip south"));
    model->createMileageTaskRecord(south);

    const QList<MenuEntry> trips = manager->buildMenuEntries(QStringLiteral("Trip"));
    EXPECT_EQ(describe(trips.mid(3, 2)),
              describe({title(QStringLiteral("Web"), kWebColor),
                        MenuEntry::entry(row(south, QStringLiteral("Trip south"),
                                             QStringLiteral("CellMileageStopTaskIconTemplate"), true))}));
    EXPECT_EQ(trips.size(), 3 + 2 + 3 + 2);

    // Found but left out: no row says that nothing was found.
    EXPECT_EQ(describe(manager->buildMenuEntries(QStringLiteral("Fee"))),
              describe({kShow, MenuEntry::separator(), MenuEntry::search(), MenuEntry::separator(),
                        kAddWidget, kQuit}));
}

TEST_F(MenubarManagerEntriesTest, theRecentTasksAreAtMostTwenty) {
    for (int i = 0; i < 25; ++i)
        entry(timed(web, "Task"), at(2024, 3, 20, 8).addSecs(60 * i), 30);
    int rows = 0;
    for (const MenuEntry& entry : manager->buildMenuEntries(QString()))
        rows += entry.kind == MenuEntry::Kind::entry && entry.row.action.kind == RowAction::Kind::start;
    EXPECT_EQ(rows, 20);
}

TEST_F(MenubarManagerEntriesTest, aRowsIconFollowsItsKindItsTimerAndItsOwnProjectsTrackingMode) {
    Project* cluster = project("Cluster", 1);
    TimedTask* clustered = timed(cluster, "Clustered");
    TimedSubTask* part = model->createTimedSubTask(clustered, QStringLiteral("Part"));
    auto* trip = static_cast<MileageTask*>(model->createTask(web, TaskType::mileage));
    TimedTask* idle = timed(cluster, "Idle");
    auto* parked = static_cast<MileageTask*>(model->createTask(web, TaskType::mileage));
    entry(part, at(2024, 3, 20, 9), std::nullopt);
    entry(design, at(2024, 3, 20, 9), std::nullopt);
    TimedTask* runningInCluster = timed(cluster, "Running");
    entry(runningInCluster, at(2024, 3, 20, 9), std::nullopt);
    model->createMileageTaskRecord(trip);

    const struct {
        const char* sentence;
        ATask* task;
        const char* icon;
    } cases[] = {
        {"a running trip", trip, "CellMileageStopTaskIconTemplate"},
        {"a running task of a project that continues today's record", runningInCluster,
         "CellPauseIconTemplate"},
        {"a running task of another project", design, "CellStopIconTemplate"},
        {"a running sub-task, which has no project of its own", part, "CellStopIconTemplate"},
        {"an idle trip", parked, "CellMileageTaskIconTemplate"},
        {"an idle task", idle, "CellPlayIconTemplate"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        EXPECT_EQ(MenubarManager::menuIconName(row.task).toStdString(), row.icon);
    }
}
