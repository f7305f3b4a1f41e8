#include "app/Classes/charts/LegendChart.h"

#include "../model/ProjectsFixture.h"

#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"

// Projects Alpha and Beta in category Work, Gamma in Home and Delta without category;
// Alpha's task Design has a sub-task Sketch.
class LegendChartHeightTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        ProjectCategory* work = category("Work");
        ProjectCategory* home = category("Home");
        alpha = project("Alpha", work);
        beta = project("Beta", work);
        gamma = project("Gamma", home);
        delta = project("Delta");
        design = task("Design", alpha);
        sketch = subtask("Sketch", design);
    }

    // The height of `rows` rows with `gaps` title gaps.
    static double height(int rows, int gaps) {
        return LegendChart::rowHeight() * rows + 8 * (rows - 1) + 24 * gaps + 88;
    }

    Project* alpha = nullptr;
    Project* beta = nullptr;
    Project* gamma = nullptr;
    Project* delta = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
};

TEST_F(LegendChartHeightTest, rowsTitlesAndGapsFollowTheGrouping) {
    const QList<ATaskRecord*> categorised = {worked(design, 3600), worked(sketch, 3600),
                                             worked(task("Build", beta), 3600),
                                             worked(task("Plan", gamma), 3600)};
    QList<ATaskRecord*> all = categorised;
    all.append(worked(task("Misc", delta), 3600));
    struct Case {
        const char* what;
        QList<ATaskRecord*> records;
        int grouping;
        double height;
    };
    const QList<Case> cases = {
        {"no records", {}, 1, height(1, 0)},
        {"categories", categorised, 0, height(2, 0)},
        {"projects of two categories: one gap", categorised, 1, height(3 + 2, 1)},
        {"and a project without category: two gaps", all, 1, height(4 + 2, 2)},
        {"tasks count a sub-task's parent under three projects", categorised, 2, height(3 + 3, 2)},
        {"sub-tasks count each task under three projects", categorised, 3, height(4 + 3, 2)},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LegendChart::height(c.records, c.grouping, false), c.height) << c.what;
}

TEST_F(LegendChartHeightTest, fixedRateRecordsCountOnlyWithRevenue) {
    auto* fixed = task<FixedRateTask>("Flat", gamma);
    auto* record = createNewEntity<FixedRateTaskRecord>(*view);
    record->setToOne(QStringLiteral("relatedTask"), fixed);
    const QList<ATaskRecord*> records = {worked(design, 3600), record};
    EXPECT_DOUBLE_EQ(LegendChart::height(records, 1, false), height(1 + 1, 0));
    EXPECT_DOUBLE_EQ(LegendChart::height(records, 1, true), height(2 + 2, 1));
}
