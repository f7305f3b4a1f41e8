#include "../model/ProjectsFixture.h"

#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/projects/FigureRules.h"
#include "app/Classes/projects/RowFigureBuilder.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/DistanceFormatter.h"

#include <cmath>
#include <limits>

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

static void PrintTo(const RowColor& color, std::ostream* os) {
    *os << (color.name.isEmpty() ? QString::number(color.rgb, 16) : color.name).toStdString() << "@"
        << color.alpha;
}

static void PrintTo(const RowFigure& figure, std::ostream* os) {
    *os << "\"" << figure.text.toStdString() << "\" ";
    PrintTo(figure.color, os);
}

static void PrintTo(const RowProgress& progress, std::ostream* os) {
    *os << progress.value << " \"" << progress.toolTip.value_or(QStringLiteral("(none)")).toStdString()
        << "\"";
}

namespace {

RowColor named(const char* name, double alpha = 1) {
    return RowColor::named(QLatin1String(name), alpha);
}

} // namespace

class RowFigureBuilderTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        preferences().setShowRevenue(false);
        preferences().setProjectsIncludeCompleted(true);
    }

    RowFigureBuilder builder() { return RowFigureBuilder(model->localPreferences()); }

    DataFilter filter;
};

TEST(FigureRulesTest, TextsOfCountsAndShares) {
    EXPECT_EQ(FigureRules::superscriptDigits(QStringLiteral("0123456789 x-1")),
              QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹ x-¹"));
    EXPECT_EQ(FigureRules::titleWithCount(QStringLiteral("Web"), 12), QStringLiteral("Web ¹²"));

    const struct {
        double fraction;
        const char* percent;
    } percents[] = {{0.125, "13%"}, {0.124, "12%"}, {0.135, "14%"}, {0, "0%"}, {1, "100%"}, {0.0049, "0%"}};
    for (const auto& c : percents) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(FigureRules::percentText(c.fraction), QLatin1String(c.percent));
    }

    const struct {
        double value;
        double ring;
    } rings[] = {{std::numeric_limits<double>::quiet_NaN(), 0}, {-0.25, 0}, {0, 0}, {0.4, 0.4}, {1.25, 1.25}};
    for (const auto& c : rings) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FigureRules::ringValue(c.value), c.ring);
    }
}

TEST_F(RowFigureBuilderTest, CollapsedRowsCountTheirChildrenInSuperscript) {
    ProjectCategory* office = category(QStringLiteral("Office"));
    Project* web = project(QStringLiteral("Web"), office);
    for (int i = 0; i < 12; ++i)
        task(QString::number(i), web);
    ATask* done = task(QStringLiteral("Done"), web);
    done->setValue(QStringLiteral("completedDate"), at(2024, 3, 1));
    TimedTask* design = task(QStringLiteral("Design"), project(QStringLiteral("Print"), office));
    subtask(QStringLiteral("Sketch"), design);
    subtask(QStringLiteral("Ink"), design);

    EXPECT_EQ(builder().project(web, filter).title.text, QStringLiteral("Web"));
    web->setValue(QStringLiteral("opened"), false);
    EXPECT_EQ(builder().project(web, filter).title.text, QStringLiteral("Web ¹³"));
    // Without completed tasks the count, like every figure, leaves them out.
    preferences().setProjectsIncludeCompleted(false);
    EXPECT_EQ(builder().project(web, filter).title.text, QStringLiteral("Web ¹²"));

    EXPECT_EQ(builder().category(office, filter, 0).title,
              (RowFigure{QStringLiteral("Office"), named("titleColor"), {}}));
    office->setValue(QStringLiteral("opened"), false);
    EXPECT_EQ(builder().category(office, filter, 0).title.text, QStringLiteral("Office ²"));
    EXPECT_EQ(builder().category(category(QStringLiteral("Empty")), filter, 0).title.text,
              QStringLiteral("Empty"));

    design->setOpen(false);
    EXPECT_EQ(builder().task(design, filter).title,
              (RowFigure{QStringLiteral("Design ²"), named("cellTitleColor"), {}}));
}

TEST_F(RowFigureBuilderTest, ProjectTextIsReadableOnTheProjectColour) {
    const struct {
        QVariant color;
        QRgb text;
    } cases[] = {{0xFFFFFF, 0x101010}, {0x336699, 0xFFFFFF}, {QVariant(), 0xFFFFFF}, {0xF5F5F5, 0x101010}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color.toString().toStdString());
        Project* web = project(QStringLiteral("Web"));
        web->setValue(QStringLiteral("color"), c.color);
        const RowFigures figures = builder().project(web, filter);
        EXPECT_EQ(figures.title.color, RowColor::fixed(c.text));
        EXPECT_EQ(figures.subtitle.color, RowColor::fixed(c.text, 0.9));
        EXPECT_EQ(figures.secondary.color, RowColor::fixed(c.text, 0.75));
    }
}

// What is left of a plan warns a minute over plan for time, at once for money.
TEST_F(RowFigureBuilderTest, SecondaryFigureWarnsWhenThePlanIsExceeded) {
    const struct {
        const char* name;
        bool revenue;
        double plannedDuration;
        double plannedBudget;
        const char* text;
        bool warns;
    } cases[] = {
        {"no plan", false, 0, 0, "", false},           {"59 s over", false, 3541, 0, "-00:00", false},
        {"61 s over", false, 3539, 0, "-00:01", true}, {"plan left", false, 7200, 0, "01:00", false},
        {"budget met", true, 0, 100, "€0.00", false},  {"a cent over budget", true, 0, 99.99, "-€0.01", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preferences().setShowRevenue(c.revenue);
        TimedTask* design = task(QStringLiteral("Design"), project(QStringLiteral("Web")));
        design->setValue(QStringLiteral("plannedDuration"), c.plannedDuration);
        design->setValue(QStringLiteral("plannedBudget"), c.plannedBudget);
        worked(design, 3600);
        EXPECT_EQ(builder().task(design, filter).secondary,
                  (RowFigure{QString::fromUtf8(c.text),
                             named(c.warns ? "cellWarningColor" : "cellTitleColor"),
                             {}}));
    }
}

// A project warns as soon as anything is over its plan, in time as in money.
TEST_F(RowFigureBuilderTest, AProjectsSecondaryFigureWarnsBelowZero) {
    const struct {
        const char* name;
        bool revenue;
        double plannedDuration;
        double plannedBudget;
        const char* text;
        bool warns;
    } cases[] = {
        {"plan met", false, 3600, 0, "00:00", false},  {"1 s over", false, 3599, 0, "-00:00", true},
        {"59 s over", false, 3541, 0, "-00:00", true}, {"plan left", false, 7200, 0, "01:00", false},
        {"budget met", true, 0, 100, "€0.00", false},  {"a cent over budget", true, 0, 99.99, "-€0.01", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preferences().setShowRevenue(c.revenue);
        Project* web = project(QStringLiteral("Web"));
        web->setValue(QStringLiteral("plannedDuration"), c.plannedDuration);
        web->setValue(QStringLiteral("plannedBudget"), c.plannedBudget);
        worked(task(QStringLiteral("Design"), web), 3600);
        const RowFigure secondary = builder().project(web, filter).secondary;
        EXPECT_EQ(secondary.text, QString::fromUtf8(c.text));
        EXPECT_EQ(secondary.color == RowColor::fixed(0x242424, 0.7), c.warns);
    }
}

TEST_F(RowFigureBuilderTest, ProjectFiguresAgainstItsPlan) {
    Project* web = project(QStringLiteral("Web"));
    web->setValue(QStringLiteral("color"), 0x336699);
    web->setValue(QStringLiteral("plannedDuration"), 4 * 3600.0);
    TimedTask* design = task(QStringLiteral("Design"), web);
    worked(design, 3 * 3600);
    TimedTask* done = task(QStringLiteral("Done"), web);
    done->setValue(QStringLiteral("completedDate"), at(2024, 3, 19));
    worked(done, 2 * 3600);

    RowFigures figures = builder().project(web, filter);
    EXPECT_EQ(figures.primary, (RowFigure{QStringLiteral("05:00"), RowColor::fixed(0xFFFFFF), {}}));
    EXPECT_EQ(figures.secondary, (RowFigure{QStringLiteral("-01:00"), RowColor::fixed(0x242424, 0.7), {}}));
    EXPECT_DOUBLE_EQ(figures.progress.value, 1.25) << "an exceeded plan is not clamped";
    EXPECT_EQ(figures.progress.toolTip, QStringLiteral("Worked 05:00, remaining -01:00 of 04:00 planned"));

    // Without completed tasks the worked figure drops them; the project's own plan and the
    // ring still count them.
    preferences().setProjectsIncludeCompleted(false);
    figures = builder().project(web, filter);
    EXPECT_EQ(figures.primary.text, QStringLiteral("03:00"));
    EXPECT_EQ(figures.secondary.text, QStringLiteral("-01:00"));
    EXPECT_DOUBLE_EQ(figures.progress.value, 1.25);

    // A plan summed from the tasks leaves the completed ones out too.
    web->setValue(QStringLiteral("plannedDuration"), 0.0);
    design->setValue(QStringLiteral("plannedDuration"), 3600.0);
    done->setValue(QStringLiteral("plannedDuration"), 3600.0);
    EXPECT_EQ(builder().project(web, filter).secondary.text, QStringLiteral("-02:00"));
}

TEST_F(RowFigureBuilderTest, ShareOfTheCategoryOrOfAllCategories) {
    ProjectCategory* office = category(QStringLiteral("Office"));
    Project* web = project(QStringLiteral("Web"), office);
    worked(task(QStringLiteral("Design"), web), 3600);
    Project* print = project(QStringLiteral("Print"), office);
    worked(task(QStringLiteral("Layout"), print), 7 * 3600);
    Project* loose = project(QStringLiteral("Loose"));
    worked(task(QStringLiteral("Odd"), loose), 3600);

    const RowProgress webShare = builder().project(web, filter).progress;
    EXPECT_DOUBLE_EQ(webShare.value, 0.125);
    EXPECT_EQ(webShare.toolTip, QStringLiteral("13% of the category's time")) << "halves go away from zero";
    EXPECT_EQ(builder().project(web, filter).secondary.text, QString()) << "no plan, no figure";
    EXPECT_EQ(builder().project(loose, filter).progress, (RowProgress{1, std::nullopt}));

    const struct {
        double total;
        double value;
        const char* toolTip;
    } shares[] = {{16 * 3600, 0.5, "50% of the time of all categories"},
                  {0, 1, "100% of the time of all categories"}};
    for (const auto& c : shares) {
        SCOPED_TRACE(c.total);
        const RowProgress progress = builder().category(office, filter, c.total).progress;
        EXPECT_DOUBLE_EQ(progress.value, c.value);
        EXPECT_EQ(progress.toolTip, QString::fromUtf8(c.toolTip));
    }
    EXPECT_EQ(builder().category(category(QStringLiteral("Empty")), filter, 0).progress,
              (RowProgress{0, QStringLiteral("0% of the time of all categories")}));
    EXPECT_EQ(builder().category(office, filter, 0).primary,
              (RowFigure{QStringLiteral("08:00"), named("titleColor"), {}}));

    // Completed tasks left out of the figure still count in the share of all categories.
    ATask* done = task(QStringLiteral("Done"), web);
    worked(done, 8 * 3600);
    done->setValue(QStringLiteral("completedDate"), at(2024, 3, 19));
    preferences().setProjectsIncludeCompleted(false);
    const RowFigures withoutCompleted = builder().category(office, filter, 32 * 3600);
    EXPECT_EQ(withoutCompleted.primary.text, QStringLiteral("08:00"));
    EXPECT_DOUBLE_EQ(withoutCompleted.progress.value, 0.5);
    preferences().setProjectsIncludeCompleted(true);
    const RowFigures withCompleted = builder().category(office, filter, 32 * 3600);
    EXPECT_EQ(withCompleted.primary.text, QStringLiteral("16:00"));
    EXPECT_DOUBLE_EQ(withCompleted.progress.value, 0.5);
}

// The screen's sum of the category stands in for summing it again; not a sum of money while
// time is shown, nor for a project that recurs, whose share is of its period.
TEST_F(RowFigureBuilderTest, AProjectsRingTakesTheScreensSumOfItsCategory) {
    ProjectCategory* office = category(QStringLiteral("Office"));
    Project* web = project(QStringLiteral("Web"), office);
    worked(task(QStringLiteral("Design"), web), 3600);
    worked(task(QStringLiteral("Layout"), project(QStringLiteral("Print"), office)), 7 * 3600);

    const CategoryFigures screenSums{false, {{office, 4 * 3600.0}}};
    EXPECT_DOUBLE_EQ(builder().project(web, filter, screenSums).progress.value, 0.25);
    EXPECT_DOUBLE_EQ(builder().project(web, filter, {true, screenSums.each}).progress.value, 0.125);
    record(task(QStringLiteral("Today"), web), at(2024, 3, 20, 8), 3600);
    web->setValue(QStringLiteral("recurringPeriod"), 100);
    EXPECT_DOUBLE_EQ(builder().project(web, filter, screenSums).progress.value, 1.0 / 8)
        << "Web's hour of today against it and Print's seven hours";
}

// A task without a plan of its own measures against its parent's plan, then its project's,
// then shows its share.
TEST_F(RowFigureBuilderTest, TaskRingFallsBackToTheParentsPlan) {
    const struct {
        const char* name;
        bool revenue;
        double ownPlan;
        double parentPlan;
        double projectPlan;
        double value;
        const char* toolTip;
    } cases[] = {
        {"own plan exceeded", false, 10 * 3600, 0, 0, 1.2, "Worked 12:00, remaining -02:00 of 10:00 planned"},
        {"parent's budget", true, 0, 1000, 0, 0.25, "Worked €250.00 of the parent's €1,000.00 planned"},
        {"project's plan", false, 0, 0, 48 * 3600, 0.25, "Worked 12:00 of the parent's 48:00 planned"},
        {"no plan: share of the parent", false, 0, 0, 0, 0.5, "50% of the task's time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preferences().setShowRevenue(c.revenue);
        const char* key = c.revenue ? "plannedBudget" : "plannedDuration";
        Project* web = project(QStringLiteral("Web"));
        web->setValue(QLatin1String(key), c.projectPlan);
        TimedTask* parent = task(QStringLiteral("Design"), web);
        parent->setValue(QLatin1String(key), c.parentPlan);
        TimedSubTask* sketch = subtask(QStringLiteral("Sketch"), parent);
        sketch->setValue(QLatin1String(key), c.ownPlan);
        worked(sketch, c.revenue ? 9000 : 12 * 3600);
        worked(subtask(QStringLiteral("Ink"), parent), c.revenue ? 0 : 12 * 3600);
        const RowProgress progress = builder().task(sketch, filter).progress;
        EXPECT_NEAR(progress.value, c.value, 1e-12);
        EXPECT_EQ(progress.toolTip, QString::fromUtf8(c.toolTip));
    }

    // The only task of its project holds all of it.
    TimedTask* alone = task(QStringLiteral("Alone"), project(QStringLiteral("Solo")));
    worked(alone, 600);
    EXPECT_EQ(builder().task(alone, filter).progress,
              (RowProgress{1, QStringLiteral("100% of the project's time")}));
}

TEST_F(RowFigureBuilderTest, ARingNeverShowsANegativeValue) {
    Project* web = project(QStringLiteral("Web"));
    web->setValue(QStringLiteral("plannedDuration"), 3600.0);
    TimedTask* design = task(QStringLiteral("Design"), web);
    // Synced data can hold a record that ends before it starts.
    record(design, at(2024, 3, 18, 9), -1800);
    EXPECT_EQ(builder().task(design, filter).progress.value, 0);
}

TEST_F(RowFigureBuilderTest, SubtitleTakesTheFirstRuleThatApplies) {
    const QDateTime now = at(2024, 3, 20, 12);
    Project* empty = project(QStringLiteral("Empty"));
    empty->setValue(QStringLiteral("dueDate"), at(2024, 4, 1));
    preferences().setShowRevenue(true);
    EXPECT_EQ(builder().project(empty, filter).subtitle.text, QStringLiteral("0 Tasks"));
    preferences().setShowRevenue(false);
    EXPECT_EQ(builder().project(empty, filter).subtitle.text, QStringLiteral("0 Tasks"));

    // A collapsed project tells its running timer before its deadline; open, the deadline.
    Project* web = project(QStringLiteral("Web"));
    web->setValue(QStringLiteral("dueDate"), at(2024, 4, 1));
    TimedTask* design = task(QStringLiteral("Design"), web);
    record(subtask(QStringLiteral("Sketch"), design), now.addSecs(-5400), std::nullopt);
    EXPECT_EQ(builder().project(web, filter).subtitle.text, QStringLiteral("Due 4/1/24"));
    web->setValue(QStringLiteral("opened"), false);
    EXPECT_EQ(builder().project(web, filter).subtitle.text, QStringLiteral("Running for 01:30"));
    preferences().setShowRevenue(true);
    EXPECT_EQ(builder().project(web, filter).subtitle.text.toStdString(),
              "Billed €0.00 · Paid €0.00 · Unbilled €150.00");
    preferences().setShowRevenue(false);

    const RowColor plain = named("cellSubtitleColor");
    const RowColor warning = named("cellWarningColor");
    const struct {
        const char* name;
        std::optional<QDateTime> due;
        bool completed;
        // A running record's start (none: no running record); `startless` runs without a start.
        std::optional<qint64> runningFor;
        bool startless;
        std::optional<qint64> endedAgo;
        RowFigure subtitle;
    } cases[] = {
        {"running",
         at(2024, 3, 19),
         false,
         600,
         false,
         std::nullopt,
         {QStringLiteral("Running for 00:10"), plain, {}}},
        {"running without a start hides the deadline",
         at(2024, 3, 19),
         false,
         std::nullopt,
         true,
         std::nullopt,
         {QString(), plain, {}}},
        {"overdue",
         at(2024, 3, 19),
         false,
         std::nullopt,
         false,
         30,
         {QStringLiteral("Due 3/19/24"), warning, {}}},
        {"due tomorrow",
         at(2024, 3, 21),
         false,
         std::nullopt,
         false,
         std::nullopt,
         {QStringLiteral("Due 3/21/24"), plain, {}}},
        {"completed", at(2024, 3, 19), true, std::nullopt, false, 30, {QString(), plain, {}}},
        {"stopped this moment",
         std::nullopt,
         false,
         std::nullopt,
         false,
         0,
         {QStringLiteral("Last worked just now"), plain, {}}},
        {"worked 59 s ago is still just now",
         std::nullopt,
         false,
         std::nullopt,
         false,
         59,
         {QStringLiteral("Last worked just now"), plain, {}}},
        {"worked 90 s ago",
         std::nullopt,
         false,
         std::nullopt,
         false,
         90,
         {QStringLiteral("Last worked 1 min. ago"), plain, {}}},
        {"nothing", std::nullopt, false, std::nullopt, false, std::nullopt, {QString(), plain, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimedTask* timed = task(QStringLiteral("Timed"), web);
        if (c.due)
            timed->setValue(QStringLiteral("dueDate"), *c.due);
        if (c.completed)
            timed->setValue(QStringLiteral("completedDate"), at(2024, 3, 20));
        if (c.runningFor)
            record(timed, now.addSecs(-*c.runningFor), std::nullopt);
        if (c.startless)
            record(timed, std::nullopt, std::nullopt);
        if (c.endedAgo)
            record(timed, now.addSecs(-*c.endedAgo - 600), 600);
        EXPECT_EQ(builder().task(timed, filter).subtitle, c.subtitle);
    }
}

TEST_F(RowFigureBuilderTest, SubtitlesOfCollapsedTasksAndOtherKinds) {
    const QDateTime now = at(2024, 3, 20, 12);
    Project* web = project(QStringLiteral("Web"));
    TimedTask* design = task(QStringLiteral("Design"), web);
    design->setValue(QStringLiteral("dueDate"), at(2024, 3, 25));
    record(subtask(QStringLiteral("First"), design), std::nullopt, std::nullopt);
    record(subtask(QStringLiteral("Second"), design), now.addSecs(-60), std::nullopt);
    design->setOpen(false);
    // The first running sub-task decides; without a start the deadline follows.
    EXPECT_EQ(builder().task(design, filter).subtitle.text, QStringLiteral("Due 3/25/24"));

    auto* prints = task<FixedRateTask>(QStringLiteral("Prints"), web);
    EXPECT_EQ(builder().task(prints, filter).subtitle.text, QString());
    EXPECT_EQ(builder().task(prints, filter).primary.text, QString()) << "no time on a fixed-rate task";
    prints->setValue(QStringLiteral("quantity"), 3.0);
    prints->setValue(QStringLiteral("fixedRate"), 50.0);
    auto* item = createNewEntity<FixedRateTaskRecord>(*view);
    item->setToOne(QStringLiteral("relatedTask"), prints);
    EXPECT_EQ(builder().task(prints, filter).subtitle.text, QStringLiteral("3 x €50.00"));

    auto* trips = task<MileageTask>(QStringLiteral("Trips"), web);
    EXPECT_EQ(builder().task(trips, filter).subtitle.text,
              formatter.distance->stringFromDistance(trips->totalDistance(false)));
}

TEST_F(RowFigureBuilderTest, MemberScopeShowsTheUsersOwnShare) {
    Project* shared = project(QStringLiteral("Shared"));
    shared->setValue(QStringLiteral("source"), int(SourceType::team));
    TimedTask* design = task(QStringLiteral("Design"), shared);
    design->setValue(QStringLiteral("source"), int(SourceType::team));
    design->setValue(QStringLiteral("plannedDuration"), 4 * 3600.0);
    worked(design, 3600);
    worked(design, 2 * 3600, QStringLiteral("m-2"));

    EXPECT_EQ(builder().task(design, filter).primary.text, QStringLiteral("03:00")) << "nobody signed in";
    signIn(TeamMember::Role::user);
    EXPECT_EQ(builder().task(design, filter).primary.text, QStringLiteral("01:00"));
    EXPECT_EQ(builder().project(shared, filter).primary.text, QStringLiteral("01:00"));
    EXPECT_EQ(builder().task(design, filter).progress.toolTip,
              QStringLiteral("Worked 01:00 of 03:00, remaining 01:00 of 04:00 planned"));
    signIn(TeamMember::Role::admin);
    EXPECT_EQ(builder().task(design, filter).primary.text, QStringLiteral("03:00"));
    filter.adminViewMode = AdminViewMode::assigned;
    EXPECT_EQ(builder().task(design, filter).primary.text, QStringLiteral("01:00"));
}
