#include "../model/ProjectsFixture.h"

#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/projects/ProjectsDragRules.h"

// In the custom order: the projects Alpha, Beta and Gamma without category; Alpha holds the
// tasks Design (with the sub-task Sketch) and Copy, and the completed Done. Old is archived
// with its completed task Kept and its open task Left.
class ProjectsDragRulesTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        Preferences::fetch(*view)->setValue(QStringLiteral("sortOption"), 3);
        alpha = project(QStringLiteral("Alpha"));
        beta = project(QStringLiteral("Beta"));
        gamma = project(QStringLiteral("Gamma"));
        design = task(QStringLiteral("Design"), alpha);
        sketch = subtask(QStringLiteral("Sketch"), design);
        copy = task(QStringLiteral("Copy"), alpha);
        done = task(QStringLiteral("Done"), alpha);
        done->setCompleted(true);
        old = project(QStringLiteral("Old"));
        old->setCompleted(true);
        kept = task(QStringLiteral("Kept"), old);
        kept->setCompleted(true);
        left = task(QStringLiteral("Left"), old);
        model->applySortOrder();
        ASSERT_TRUE(view->save());
        events.clear();
    }

    QStringList projectOrder() { return names(model->projects(DataFilter::unfiltered(), false)); }
    QStringList taskOrder() { return names(alpha->sortedTasks(DataFilter::unfiltered())); }

    Project* alpha = nullptr;
    Project* beta = nullptr;
    Project* gamma = nullptr;
    Project* old = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
    TimedTask* copy = nullptr;
    TimedTask* done = nullptr;
    TimedTask* kept = nullptr;
    TimedTask* left = nullptr;
};

TEST_F(ProjectsDragRulesTest, RowsAreDraggedOnlyInTheCustomOrder) {
    EXPECT_TRUE(ProjectsDragRules::isDragEnabled(*view));
    for (int option : {0, 1, 2}) {
        Preferences::fetch(*view)->setValue(QStringLiteral("sortOption"), option);
        EXPECT_FALSE(ProjectsDragRules::isDragEnabled(*view)) << option;
    }
    Preferences::fetch(*view)->setValue(QStringLiteral("sortOption"), QVariant());
    EXPECT_FALSE(ProjectsDragRules::isDragEnabled(*view)) << "no order stored";
}

TEST_F(ProjectsDragRulesTest, NothingLeavesTheArchiveByDragging) {
    const QList<OutlineRow> rows{alpha, design, sketch, done, old, kept, left, ExpandCellData(alpha)};
    const struct {
        const char* sentence;
        qsizetype row;
        bool draggable;
    } cases[] = {
        {"an open project", 0, true},
        {"a task", 1, true},
        {"a sub-task", 2, true},
        {"a completed task of an open project", 3, true},
        {"an archived project", 4, false},
        {"a completed task of an archived project", 5, false},
        {"an open task of an archived project", 6, true},
        {"an expand row", 7, false},
        {"no row", 8, false},
        {"a negative row", -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectsDragRules::canDrag(rows, c.row), c.draggable) << c.sentence;
}

TEST_F(ProjectsDragRulesTest, ADropMovesOnlyTheRowsOfTheTargetsKind) {
    const QStringList projects = projectOrder();
    const QStringList tasks = taskOrder();
    const QList<OutlineRow> rows{alpha, design, sketch, copy, beta, gamma};

    EXPECT_TRUE(ProjectsDragRules::moveRows(*model, rows, {5}, 3)) << "a project onto a task";
    EXPECT_EQ(projectOrder(), projects);
    EXPECT_EQ(taskOrder(), tasks);
    EXPECT_EQ(gamma->relatedCategory(), nullptr);

    EXPECT_TRUE(ProjectsDragRules::moveRows(*model, rows, {2}, 3)) << "a sub-task onto a task";
    EXPECT_EQ(sketch->relatedTask(), design);
    EXPECT_EQ(taskOrder(), tasks);

    EXPECT_TRUE(ProjectsDragRules::moveRows(*model, rows, {5}, 0)) << "a project onto a project";
    EXPECT_EQ(projectOrder().indexOf(QStringLiteral("Gamma")), 0) << projectOrder().join(u',').toStdString();
    EXPECT_TRUE(view->hasChanges()) << "saved later";
}

TEST_F(ProjectsDragRulesTest, ADropWithoutRowsOrOntoNoObjectDoesNothing) {
    const QList<OutlineRow> rows{alpha, ExpandCellData(alpha), beta};
    EXPECT_FALSE(ProjectsDragRules::moveRows(*model, rows, {}, 0));
    EXPECT_FALSE(ProjectsDragRules::moveRows(*model, rows, {2}, 1));
    EXPECT_FALSE(ProjectsDragRules::moveRows(*model, rows, {2}, 7));
    EXPECT_FALSE(view->hasChanges());
}

TEST_F(ProjectsDragRulesTest, RowsDraggedTogetherKeepTheirOrderWhereTheyLand) {
    const struct {
        const char* sentence;
        QList<qsizetype> dragged;
        qsizetype target;
        const char* order;
    } cases[] = {
        {"the first two dragged down below the third", {0, 1}, 2, "Gamma, Alpha, Beta, Old"},
        {"the last two dragged up above the first", {1, 2}, 0, "Beta, Gamma, Alpha, Old"},
        {"the first and the last dropped below the middle one", {0, 2}, 1, "Beta, Alpha, Gamma, Old"},
        {"the first and the last dropped below the last", {0, 2}, 2, "Beta, Alpha, Gamma, Old"},
        {"the first and the last dropped next to the first", {0, 2}, 0, "Alpha, Gamma, Beta, Old"},
        {"the last two dropped below the last", {1, 2}, 2, "Alpha, Beta, Gamma, Old"},
        {"the first two dropped next to the first", {0, 1}, 0, "Alpha, Beta, Gamma, Old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        qint64 sortIndex = 0;
        for (Project* project : {alpha, beta, gamma})
            project->setValue(QStringLiteral("sortIndex"), sortIndex += 1000);
        EXPECT_TRUE(ProjectsDragRules::moveRows(*model, {alpha, beta, gamma}, c.dragged, c.target));
        EXPECT_EQ(projectOrder().join(QStringLiteral(", ")).toStdString(), c.order);
    }
}
