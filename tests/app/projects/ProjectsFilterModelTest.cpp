#include "app/Classes/projects/ProjectsFilterModel.h"
#include "app/Classes/settings/LocalPreferences.h"

#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

// Two models over one preferences file, as the screen's and a form's see it.
class ProjectsFilterModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.addObserver(
            &receiver, [this](EventProtocol*, const QVariant&) { ++changes; },
            ProjectsFilterModel::Event::changed);
    }

    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    LocalPreferences preferences{defaults};
    ProjectsFilterModel model{preferences};
    QObject receiver;
    int changes = 0;
};

TEST_F(ProjectsFilterModelTest, CountsTheChoicesThatDifferFromTheDefaults) {
    const struct {
        const char* name;
        QString searchTerm;
        ProjectState state;
        AdminViewMode mode;
        int count;
    } cases[] = {
        {"defaults", QString(), ProjectState::active, AdminViewMode::all, 0},
        {"every project", QString(), ProjectState::all, AdminViewMode::all, 1},
        {"a blank is a search", QStringLiteral(" "), ProjectState::active, AdminViewMode::all, 1},
        {"assigned only", QString(), ProjectState::active, AdminViewMode::assigned, 1},
        {"all three", QStringLiteral("web"), ProjectState::archive, AdminViewMode::assigned, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setSearchTerm(c.searchTerm);
        model.setProjectState(c.state);
        model.setAdminViewMode(c.mode);
        EXPECT_EQ(model.activeFilterCount(), c.count);
    }

    const DataFilter filter = model.filter();
    EXPECT_EQ(filter.searchTerm, QStringLiteral("web"));
    EXPECT_EQ(filter.projectState, ProjectState::archive);
    EXPECT_EQ(filter.adminViewMode, AdminViewMode::assigned);
    EXPECT_FALSE(filter.hideCompletedTasks);
    EXPECT_FALSE(filter.dateRange);
    EXPECT_FALSE(filter.sourceType);

    // Another model over the same preferences sees the same choices.
    EXPECT_EQ(ProjectsFilterModel(preferences).activeFilterCount(), 3);
}

TEST_F(ProjectsFilterModelTest, ResetAnnouncesEachValueAndOnceMore) {
    model.reset();
    EXPECT_EQ(changes, 4) << "also when nothing differed";
    EXPECT_EQ(model.activeFilterCount(), 0);

    model.setSearchTerm(QStringLiteral("web"));
    model.setProjectState(ProjectState::archive);
    model.setAdminViewMode(AdminViewMode::assigned);
    model.setAdminViewMode(AdminViewMode::assigned);
    EXPECT_EQ(changes, 8) << "every write announces, also of the same value";
    model.reset();
    EXPECT_EQ(changes, 12);
    EXPECT_EQ(model.searchTerm(), QString());
    EXPECT_EQ(model.projectState(), ProjectState::active);
    EXPECT_EQ(model.adminViewMode(), AdminViewMode::all);
}

TEST_F(ProjectsFilterModelTest, OnlyTheViewModeOutlivesARestart) {
    model.setSearchTerm(QStringLiteral("web"));
    model.setProjectState(ProjectState::all);
    model.setAdminViewMode(AdminViewMode::assigned);

    LocalPreferences restarted(defaults);
    const ProjectsFilterModel after(restarted);
    EXPECT_EQ(after.searchTerm(), QString());
    EXPECT_EQ(after.projectState(), ProjectState::active);
    EXPECT_EQ(after.adminViewMode(), AdminViewMode::assigned);
    EXPECT_EQ(after.activeFilterCount(), 1);
}
