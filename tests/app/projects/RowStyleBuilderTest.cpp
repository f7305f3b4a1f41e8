#include "../model/ProjectsFixture.h"

#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/rows/ExpandCellData.h"
#include "app/Classes/projects/RowStyleBuilder.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"

#include <functional>

static void PrintTo(const RowColor& color, std::ostream* os) {
    *os << (color.name.isEmpty() ? QString::number(color.rgb, 16) : color.name).toStdString() << "@"
        << color.alpha;
}

static void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace {

RowColor named(const char* name, double alpha = 1) {
    return RowColor::named(QLatin1String(name), alpha);
}

constexpr QRgb kProjectColor = 0x3366CC;
// White text is readable on the project's blue.
const RowColor kOnProject = RowColor::fixed(0xFFFFFF);

} // namespace

class RowStyleBuilderTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        preferences().setShowRevenue(false);
        preferences().setProjectsGraphicalProgress(true);
        freshProject();
    }

    RowStyle style(AData* object) {
        const std::optional<RowStyle> made = RowStyleBuilder(preferences()).style(object, filter, 0);
        EXPECT_TRUE(made.has_value());
        return made.value_or(RowStyle());
    }
    void run(ATask* task) { record(task, at(2024, 3, 20, 11), std::nullopt); }
    // Each case of a table starts from a project of its own.
    void freshProject() {
        web = project(QStringLiteral("Web"));
        web->setValue(QStringLiteral("color"), int(kProjectColor));
    }

    DataFilter filter;
    Project* web = nullptr;
};

TEST_F(RowStyleBuilderTest, EachKindOfRowHasItsCardIndentationAndButton) {
    struct Expected {
        RowColor cellColor;
        RowColor highlightColor;
        int level;
        QString image;
        QString alternateImage;
        bool on;
        bool enabled;
        std::optional<RowColor> archived;
        bool isRunning = false;
    };
    const RowColor taskBackground = named("taskBackgroundColor_macOS");
    const RowColor subtaskBackground = named("subtaskBackgroundColor_macOS");
    const RowColor taskSelection = named("taskSelectionColor");
    const RowColor cellTitle = named("cellTitleColor");
    const struct {
        const char* sentence;
        std::function<AData*()> make;
        Expected expected;
    } cases[] = {
        {"an open category lies on the list's background, shows the open chevron and is never hatched",
         [this] {
             ProjectCategory* made = category(QStringLiteral("Clients"));
             made->setCompleted(true);
             return made;
         },
         {named("backgroundColor_macOS"), named("titleColor"), 0, "CellClosedIcon", "CellOpenIcon", true,
          true, std::nullopt}},
        {"a collapsed project lies on its own colour with the closed chevron",
         [this] {
             web->setOpen(false);
             return web;
         },
         {RowColor::fixed(kProjectColor), named("projectSelectionColor"), 0, "CellClosedIcon", "CellOpenIcon",
          false, true, std::nullopt}},
        {"an archived project is hatched white at 10 %",
         [this] {
             web->setCompleted(true);
             return web;
         },
         {RowColor::fixed(kProjectColor), named("projectSelectionColor"), 0, "CellClosedIcon", "CellOpenIcon",
          true, true, RowColor::fixed(0xFFFFFF, 0.1)}},
        {"an idle timed task offers to start",
         [this] { return task(QStringLiteral("Design"), web); },
         {taskBackground, taskSelection, 0, "CellPlayIcon", "CellStopIcon", false, true, std::nullopt}},
        {"a running timed task offers to stop, with the disc behind its button",
         [this] {
             TimedTask* made = task(QStringLiteral("Design"), web);
             run(made);
             return made;
         },
         {taskBackground, taskSelection, 0, "CellPlayIcon", "CellStopIcon", true, true, std::nullopt, true}},
        {"a task of a project that tracks in clusters pauses instead of stopping",
         [this] {
             web->setValue(QStringLiteral("trackingMode"), 1);
             return task(QStringLiteral("Design"), web);
         },
         {taskBackground, taskSelection, 0, "CellPlayIcon", "CellPauseIcon", false, true, std::nullopt}},
        {"a task with an enabled geofence shows the geofence start",
         [this] {
             TimedTask* made = task(QStringLiteral("Design"), web);
             GeofenceData geofence;
             geofence.isEnabled = true;
             made->setGeofenceData(geofence);
             return made;
         },
         {taskBackground, taskSelection, 0, "CellGeoFencePlayIcon", "CellStopIcon", false, true,
          std::nullopt}},
        {"a completed timed task shows the complete mark, off and disabled, even while it runs",
         [this] {
             TimedTask* made = task(QStringLiteral("Design"), web);
             run(made);
             made->setCompleted(true);
             return made;
         },
         {taskBackground, taskSelection, 0, "CellCompleteIcon", "CellCompleteIcon", false, false,
          std::nullopt, true}},
        {"a timed task with sub-tasks expands and collapses",
         [this] {
             TimedTask* made = task(QStringLiteral("Design"), web);
             subtask(QStringLiteral("Sketch"), made);
             made->setOpen(false);
             return made;
         },
         {taskBackground, taskSelection, 0, "CellClosedIcon", "CellOpenIcon", false, true, std::nullopt}},
        {"a timed sub-task is indented one level on the sub-task background",
         [this] { return subtask(QStringLiteral("Sketch"), task(QStringLiteral("Design"), web)); },
         {subtaskBackground, taskSelection, 1, "CellPlayIcon", "CellStopIcon", false, true, std::nullopt}},
        {"an idle mileage task offers no start: the tracker starts none on it",
         [this] { return task<MileageTask>(QStringLiteral("Trip"), web); },
         {taskBackground, taskSelection, 0, "CellMileageTaskIcon", "CellMileageStopTaskIcon", false, false,
          std::nullopt}},
        {"a fixed-rate task expands and collapses",
         [this] { return task<FixedRateTask>(QStringLiteral("Logo"), web); },
         {taskBackground, taskSelection, 0, "CellClosedIcon", "CellOpenIcon", true, true, std::nullopt}},
        {"a fixed-rate sub-task shows its kind, always off",
         [this] {
             return subtask<FixedRateSubTask>(QStringLiteral("Print"),
                                              task<FixedRateTask>(QStringLiteral("Logo"), web));
         },
         {subtaskBackground, taskSelection, 1, "CellFixedRateTaskIcon", "CellFixedRateTaskIcon", false, true,
          std::nullopt}},
        {"a task of an archived project is hatched in the title colour at 5 %",
         [this] {
             web->setCompleted(true);
             return task(QStringLiteral("Design"), web);
         },
         {taskBackground, taskSelection, 0, "CellPlayIcon", "CellStopIcon", false, true,
          named("titleColor", 0.05)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        freshProject();
        const RowStyle made = style(c.make());
        EXPECT_EQ(made.cellColor, c.expected.cellColor);
        EXPECT_EQ(made.highlightColor, c.expected.highlightColor);
        EXPECT_EQ(made.intendationLevel, c.expected.level);
        EXPECT_EQ(made.button.image, c.expected.image);
        EXPECT_EQ(made.button.alternateImage, c.expected.alternateImage);
        EXPECT_EQ(made.button.on, c.expected.on);
        EXPECT_EQ(made.button.enabled, c.expected.enabled);
        // Only the chevron turns round right to left; a play button keeps pointing right.
        EXPECT_EQ(made.button.pointsForward, made.button.image == QStringLiteral("CellClosedIcon"));
        EXPECT_EQ(made.archivedColor, c.expected.archived);
        EXPECT_EQ(made.isRunning, c.expected.isRunning);
    }
}

TEST_F(RowStyleBuilderTest, ButtonTintFollowsTheRunStateAndCompletion) {
    TimedTask* design = task(QStringLiteral("Design"), web);
    EXPECT_EQ(style(design).button.tint, named("cellTitleColor"));
    run(design);
    // A running task's button takes its project's colour.
    EXPECT_EQ(style(design).button.tint, RowColor::fixed(kProjectColor));

    EXPECT_EQ(style(web).button.tint, kOnProject);
    auto* logo = task<FixedRateTask>(QStringLiteral("Logo"), web);
    EXPECT_FALSE(style(logo).button.halfTone);
    logo->setCompleted(true);
    EXPECT_TRUE(style(logo).button.halfTone);
}

TEST_F(RowStyleBuilderTest, IconsBesideTheTextsInTheirOrder) {
    const QString team = QStringLiteral("CellTeamIconTemplate");
    const QString note = QStringLiteral("CellNoteIconTemplate");
    const QString nonBillable = QStringLiteral("CellNonBillableIconTemplate");
    const QString play = QStringLiteral("CellPlayIcon");
    const QString warning = QStringLiteral("CellWarningIconTemplate");
    const QString recurring = QStringLiteral("RecurringIconTemplate");
    const QDateTime yesterday = at(2024, 3, 19, 12);
    const struct {
        const char* sentence;
        std::function<AData*()> make;
        QStringList title;
        QStringList subtitle;
        QStringList rightPrimary;
    } cases[] = {
        {"a team project with a note shows the team before the note",
         [this] {
             web->setValue(QStringLiteral("source"), 1);
             web->setValue(QStringLiteral("note"), QStringLiteral("call first"));
             return web;
         },
         {team, note},
         {},
         {}},
        {"a collapsed, overdue project with a running task shows the play before the warning",
         [this, yesterday] {
             run(task(QStringLiteral("Design"), web));
             web->setOpen(false);
             web->setValue(QStringLiteral("dueDate"), yesterday);
             return web;
         },
         {},
         {play, warning},
         {}},
        {"an open project does not point at its running task",
         [this] {
             run(task(QStringLiteral("Design"), web));
             return web;
         },
         {},
         {},
         {}},
        {"a collapsed project points at a running sub-task",
         [this] {
             run(subtask(QStringLiteral("Sketch"), task(QStringLiteral("Design"), web)));
             web->setOpen(false);
             return web;
         },
         {},
         {play},
         {}},
        {"a recurring project shows the recurrence by its figure",
         [this] {
             web->setValue(QStringLiteral("recurringPeriod"), 100);
             return web;
         },
         {},
         {},
         {recurring}},
        {"a billable task without a note shows no icon",
         [this] {
             TimedTask* made = task(QStringLiteral("Design"), web);
             made->setValue(QStringLiteral("billable"), true);
             return made;
         },
         {},
         {},
         {}},
        {"a non-billable task with a note, overdue and recurring in a project that does not recur",
         [this, yesterday] {
             TimedTask* made = task(QStringLiteral("Design"), web);
             made->setValue(QStringLiteral("billable"), false);
             made->setValue(QStringLiteral("note"), QStringLiteral("draft"));
             made->setValue(QStringLiteral("dueDate"), yesterday);
             made->setValue(QStringLiteral("recurringPeriod"), 100);
             return made;
         },
         {nonBillable, note},
         {warning},
         {recurring}},
        {"a recurring task of a recurring project shows no recurrence of its own",
         [this] {
             web->setValue(QStringLiteral("recurringPeriod"), 100);
             TimedTask* made = task(QStringLiteral("Design"), web);
             made->setValue(QStringLiteral("billable"), true);
             made->setValue(QStringLiteral("recurringPeriod"), 100);
             return made;
         },
         {},
         {},
         {}},
        {"a recurring sub-task never shows the recurrence",
         [this] {
             TimedSubTask* made = subtask(QStringLiteral("Sketch"), task(QStringLiteral("Design"), web));
             made->setValue(QStringLiteral("billable"), true);
             made->setValue(QStringLiteral("recurringPeriod"), 100);
             return made;
         },
         {},
         {},
         {}},
        {"a collapsed task points at its running sub-task",
         [this] {
             TimedTask* made = task(QStringLiteral("Design"), web);
             made->setValue(QStringLiteral("billable"), true);
             run(subtask(QStringLiteral("Sketch"), made));
             made->setOpen(false);
             return made;
         },
         {},
         {play},
         {}},
        {"a fixed-rate sub-task shows only whether it is billable",
         [this] {
             auto* made = subtask<FixedRateSubTask>(QStringLiteral("Print"),
                                                    task<FixedRateTask>(QStringLiteral("Logo"), web));
             made->setValue(QStringLiteral("billable"), false);
             made->setValue(QStringLiteral("note"), QStringLiteral("two colours"));
             return made;
         },
         {nonBillable},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        freshProject();
        const RowStyle made = style(c.make());
        EXPECT_EQ(made.titleIcons, c.title);
        EXPECT_EQ(made.subtitleIcons, c.subtitle);
        EXPECT_EQ(made.rightPrimaryIcons, c.rightPrimary);
        EXPECT_TRUE(made.rightSecondaryIcons.isEmpty());
    }
}

TEST_F(RowStyleBuilderTest, RingColoursAndVisibility) {
    ProjectCategory* clients = category(QStringLiteral("Clients"));
    clients->setValue(QStringLiteral("color"), 0x22AA44);
    TimedTask* design = task(QStringLiteral("Design"), web);
    auto* logo = task<FixedRateTask>(QStringLiteral("Logo"), web);

    RowStyle made = style(clients);
    EXPECT_EQ(made.ring.color, RowColor::fixed(0x22AA44));
    EXPECT_EQ(made.ring.emptyColor, RowColor::fixed(0x22AA44, 0.4));
    made = style(web);
    EXPECT_EQ(made.ring.color, kOnProject);
    EXPECT_EQ(made.ring.emptyColor, RowColor::fixed(0xFFFFFF, 0.4));
    made = style(design);
    EXPECT_EQ(made.ring.color, RowColor::fixed(kProjectColor));
    EXPECT_EQ(made.ring.emptyColor, named("backgroundColor_macOS", 0.8));
    design->setCompleted(true);
    EXPECT_EQ(style(design).ring.color, named("cellTitleColor", 0.5));

    // Fixed-rate rows show their ring with revenue, whatever the progress setting says.
    const struct {
        bool graphical;
        bool revenue;
        bool timedVisible;
        bool fixedRateVisible;
    } settings[] = {{true, false, true, false}, {false, true, false, true}, {true, true, true, true}};
    for (const auto& s : settings) {
        preferences().setProjectsGraphicalProgress(s.graphical);
        preferences().setShowRevenue(s.revenue);
        EXPECT_EQ(style(design).ring.visible, s.timedVisible) << s.graphical << s.revenue;
        EXPECT_EQ(style(logo).ring.visible, s.fixedRateVisible) << s.graphical << s.revenue;
        EXPECT_EQ(style(web).ring.visible, s.graphical);
    }
}

TEST_F(RowStyleBuilderTest, CompletedItemsRow) {
    TimedTask* design = task(QStringLiteral("Design"), web);
    TimedTask* copy = task(QStringLiteral("Copy"), web);
    worked(design, 3 * 3600);
    worked(copy, 3600);
    ExpandCellData row(web);
    row.totalTasks = 3;
    row.totalTime = 3600;
    const RowStyleBuilder builder(preferences());

    RowStyle made = builder.expandStyle(row, filter);
    EXPECT_EQ(made.title.text, localized(QStringLiteral("CellCompletedTasks")) + QStringLiteral(" ³"));
    EXPECT_EQ(made.intendationLevel, 0);
    EXPECT_EQ(made.cellColor, named("backgroundColor_macOS"));
    EXPECT_EQ(made.button.image, QStringLiteral("CellClosedIconSmall"));
    EXPECT_TRUE(made.button.pointsForward);
    // Never stored counts as hiding: the button is off until the user lists them.
    EXPECT_FALSE(made.button.on);
    EXPECT_DOUBLE_EQ(made.ring.value, 0.25);
    EXPECT_DOUBLE_EQ(made.ring.sizeModifier, 0.6);
    EXPECT_EQ(made.ring.toolTip,
              localized(QStringLiteral("CellNumbersToolTipFractionProjectTime")).arg(QStringLiteral("25%")));
    row.totalTime = 5 * 3600;
    made = builder.expandStyle(row, filter);
    EXPECT_DOUBLE_EQ(made.ring.value, 1) << "more than the whole fills the ring";
    EXPECT_EQ(made.ring.toolTip,
              localized(QStringLiteral("CellNumbersToolTipFractionProjectTime")).arg(QStringLiteral("100%")));
    row.totalTime = 3600;
    web->setValue(QStringLiteral("hideCompleted"), false);
    EXPECT_TRUE(builder.expandStyle(row, filter).button.on);
    web->setValue(QStringLiteral("hideCompleted"), true);
    EXPECT_FALSE(builder.expandStyle(row, filter).button.on);

    // Nothing worked yet: no division by 0 and an empty ring.
    TimedTask* idle = task(QStringLiteral("Idle"), web);
    subtask(QStringLiteral("Sketch"), idle);
    const ExpandCellData empty(idle);
    made = builder.expandStyle(empty, filter);
    EXPECT_EQ(made.title.text, localized(QStringLiteral("CellCompletedSubTasks")));
    EXPECT_EQ(made.intendationLevel, 1);
    EXPECT_EQ(made.ring.value, 0);
    EXPECT_EQ(made.ring.toolTip,
              localized(QStringLiteral("CellNumbersToolTipFractionTaskTime")).arg(QStringLiteral("0%")));
}

TEST_F(RowStyleBuilderTest, OnlyOutlineObjectsHaveAStyle) {
    EXPECT_FALSE(RowStyleBuilder(preferences()).style(nullptr, filter, 0).has_value());
}
