#include "../model/ProjectsFixture.h"

#include "app/Classes/projects/SelectionSum.h"
#include "app/Classes/settings/LocalPreferences.h"

// Office: Web (Design 1 h with its sub-tasks Sketch 2 h and Ink 4 h; Copy 8 h) and Print
// (Layout 16 h); Loose without category (Odd 32 h). Every figure is a distinct power of
// two, so a sum tells what was counted.
class SelectionSumTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        preferences().setShowRevenue(false);
        preferences().setProjectsIncludeCompleted(true);
        office = category(QStringLiteral("Office"));
        web = project(QStringLiteral("Web"), office);
        design = task(QStringLiteral("Design"), web);
        worked(design, 3600);
        sketch = subtask(QStringLiteral("Sketch"), design);
        worked(sketch, 2 * 3600);
        ink = subtask(QStringLiteral("Ink"), design);
        worked(ink, 4 * 3600);
        copy = task(QStringLiteral("Copy"), web);
        worked(copy, 8 * 3600);
        print = project(QStringLiteral("Print"), office);
        layout = task(QStringLiteral("Layout"), print);
        worked(layout, 16 * 3600);
        loose = project(QStringLiteral("Loose"));
        worked(task(QStringLiteral("Odd"), loose), 32 * 3600);
        rows = model->outlineItems(DataFilter(), false, false, true);
    }

    qsizetype rowOf(AData* object) const {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (AData* const* row = std::get_if<AData*>(&rows[i]); row && *row == object)
                return i;
        }
        return -1;
    }
    SelectionSum::Result sumOf(const QList<AData*>& objects) {
        QList<qsizetype> selected;
        for (AData* object : objects)
            selected.append(rowOf(object));
        return SelectionSum(preferences()).compute(rows, selected, DataFilter());
    }
    static QString title(const char* hours) {
        return QStringLiteral("Selected: %1").arg(QLatin1String(hours));
    }

    ProjectCategory* office = nullptr;
    Project* web = nullptr;
    Project* print = nullptr;
    Project* loose = nullptr;
    TimedTask* design = nullptr;
    TimedTask* copy = nullptr;
    TimedTask* layout = nullptr;
    TimedSubTask* sketch = nullptr;
    TimedSubTask* ink = nullptr;
    QList<OutlineRow> rows;
};

TEST_F(SelectionSumTest, TheDeepestSelectedObjectsCount) {
    const struct {
        const char* name;
        std::function<QList<AData*>()> selection;
        const char* hours;
    } cases[] = {
        {"a category alone counts its projects",
         [&] {
             return QList<AData*>{office, loose};
         },
         "63:00"},
        {"a category with one of its projects counts that project",
         [&] {
             return QList<AData*>{office, print};
         },
         "16:00"},
        {"a project with one of its tasks counts the task",
         [&] {
             return QList<AData*>{web, copy};
         },
         "08:00"},
        {"a task with one of its sub-tasks counts the sub-task",
         [&] {
             return QList<AData*>{design, sketch};
         },
         "02:00"},
        {"a category with a task counts its other projects whole",
         [&] {
             return QList<AData*>{office, copy};
         },
         "24:00"},
        {"a project with a sub-task counts the sub-task",
         [&] {
             return QList<AData*>{web, ink};
         },
         "04:00"},
        {"a task counts its sub-tasks",
         [&] {
             return QList<AData*>{design, layout};
         },
         "23:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SelectionSum::Result result = sumOf(c.selection());
        EXPECT_TRUE(result.shown);
        EXPECT_EQ(result.title, title(c.hours));
    }
}

TEST_F(SelectionSumTest, HiddenUnderTwoRowsAndDeafToOtherRows) {
    EXPECT_FALSE(sumOf({web}).shown);
    EXPECT_FALSE(sumOf({}).shown);

    // Placeholders and expand rows are selected rows, but add nothing; rows past the end
    // are ignored.
    rows.append(EmptyCellData(EmptyCellData::CellType::noProjects));
    rows.append(ExpandCellData(web));
    const SelectionSum::Result result =
        SelectionSum(preferences())
            .compute(rows, {rows.size() - 1, rows.size() - 2, rowOf(copy), rows.size() + 5}, DataFilter());
    EXPECT_TRUE(result.shown);
    EXPECT_EQ(result.title, title("08:00"));
}

TEST_F(SelectionSumTest, TeamShareAndRevenue) {
    worked(copy, 3600, QStringLiteral("m-2"));
    EXPECT_EQ(sumOf({copy, layout}).title, title("24:00 of 25:00"));

    preferences().setShowRevenue(true);
    EXPECT_EQ(sumOf({design, layout}).title,
              QStringLiteral("Selected: €2,300.00, billed €0.00, paid €0.00, unbilled €2,300.00"));
}
