#include "DataModelFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

// Office (local): Café Müller with the timed task Design and its sub-task Xylo, and the
// fixed-rate group Prints due on 10 April; Team (team): Shared (assigned), Hidden (not
// assigned) and Draft (team, never synced); Archive (completed, uncategorised) with the
// mileage task Trips; Ghost, a placeholder of the sync resolver with its task Phantom.
class DataModelOutlineQueriesTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        office = category(QStringLiteral("Office"), 0, 0);
        team = category(QStringLiteral("Team"), 1, 3);
        cafe = project(QStringLiteral("Café Müller"), office, 0, 0);
        design = task<TimedTask>(QStringLiteral("Design"), cafe);
        design->setValue(QStringLiteral("dueDate"), at(2024, 4, 10));
        auto* xylo = createNewEntity<TimedSubTask>(*view);
        xylo->setValue(QStringLiteral("name"), QStringLiteral("Xylo"));
        xylo->setToOne(QStringLiteral("relatedTask"), design);
        prints = task<FixedRateTask>(QStringLiteral("Prints"), cafe);
        prints->setValue(QStringLiteral("dueDate"), at(2024, 4, 10));
        prints->setValue(QStringLiteral("billable"), false);
        shared = project(QStringLiteral("Shared"), team, 1, 4);
        project(QStringLiteral("Hidden"), team, 1, 5);
        project(QStringLiteral("Draft"), team, 1, 0);
        archive = project(QStringLiteral("Archive"), nullptr, 0, 0);
        archive->setValue(QStringLiteral("completedDate"), at(2024, 1, 1));
        task<MileageTask>(QStringLiteral("Trips"), archive);
        Project* ghost = project(QStringLiteral("Ghost"), nullptr, 0, -1);
        task<TimedTask>(QStringLiteral("Phantom"), ghost)->setValue(QStringLiteral("revision"), -1);
        int index = 0;
        for (AData* object : fetch<AData>(*view, std::nullopt, std::nullopt, std::nullopt))
            object->setValue(QStringLiteral("sortIndex"), index++);
    }
    void TearDown() override {
        model->teamSession().setMember(std::nullopt);
        DataModelFixture::TearDown();
    }

    ProjectCategory* category(const QString& name, int source, int revision) {
        auto* made = createNewEntity<ProjectCategory>(*view);
        made->setValue(QStringLiteral("name"), name);
        made->setValue(QStringLiteral("source"), source);
        made->setValue(QStringLiteral("revision"), revision);
        return made;
    }
    Project* project(const QString& name, ProjectCategory* in, int source, int revision) {
        auto* made = createNewEntity<Project>(*view);
        made->setValue(QStringLiteral("name"), name);
        made->setValue(QStringLiteral("source"), source);
        made->setValue(QStringLiteral("revision"), revision);
        made->setToOne(QStringLiteral("relatedCategory"), in);
        return made;
    }
    template <class T> T* task(const QString& name, Project* in) {
        auto* made = createNewEntity<T>(*view);
        made->setValue(QStringLiteral("name"), name);
        made->setToOne(QStringLiteral("relatedProject"), in);
        return made;
    }
    void signIn() {
        model->teamSession().setMember(TeamMember(
            QStringLiteral("m-1"), QStringLiteral("t-1"), QStringLiteral("Ada"),
            QStringLiteral("ada@example.org"), TeamMember::ActiveState::active, TeamMember::Role::user,
            std::nullopt, {shared->uniqueID(), team->uniqueID()}, QString(), true, QString()));
    }

    ProjectCategory* office = nullptr;
    ProjectCategory* team = nullptr;
    Project* cafe = nullptr;
    Project* shared = nullptr;
    Project* archive = nullptr;
    TimedTask* design = nullptr;
    FixedRateTask* prints = nullptr;
};

TEST_F(DataModelOutlineQueriesTest, ProjectsByFilter) {
    auto filter = [](const QString& term, ProjectState state = ProjectState::all,
                     AdminViewMode mode = AdminViewMode::all,
                     std::optional<SourceType> source = std::nullopt) {
        DataFilter made;
        made.searchTerm = term;
        made.projectState = state;
        made.adminViewMode = mode;
        made.sourceType = source;
        return made;
    };
    const struct {
        const char* name;
        DataFilter filter;
        bool signedIn;
        QStringList expected;
    } cases[] = {
        {"everything live, by sort index",
         filter({}),
         false,
         {"Café Müller", "Shared", "Hidden", "Draft", "Archive"}},
        {"a letter of a sub-task's name only", filter("y"), false, {"Café Müller"}},
        {"a task's name", filter("sign"), false, {"Café Müller"}},
        {"the category's name", filter("TEAM"), false, {"Shared", "Hidden", "Draft"}},
        {"case and accents ignored", filter("cafe muller"), false, {"Café Müller"}},
        {"archive", filter({}, ProjectState::archive), false, {"Archive"}},
        {"active", filter({}, ProjectState::active), false, {"Café Müller", "Shared", "Hidden", "Draft"}},
        {"team only",
         filter({}, ProjectState::all, AdminViewMode::all, SourceType::team),
         false,
         {"Shared", "Hidden", "Draft"}},
        {"assigned: unassigned team projects hide unless never synced",
         filter({}, ProjectState::all, AdminViewMode::assigned),
         true,
         {"Café Müller", "Shared", "Draft", "Archive"}},
        {"assigned without a signed-in member",
         filter({}, ProjectState::all, AdminViewMode::assigned),
         false,
         {"Café Müller", "Shared", "Hidden", "Draft", "Archive"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn)
            signIn();
        else
            model->teamSession().setMember(std::nullopt);
        EXPECT_EQ(names(model->projects(c.filter, false)), c.expected);
    }
    EXPECT_EQ(names(model->projects(DataFilter(), true)), (QStringList{"Archive"}));

    cafe->setValue(QStringLiteral("dueDate"), at(2024, 4, 10));
    archive->setValue(QStringLiteral("dueDate"), at(2024, 5, 10));
    EXPECT_EQ(names(model->projects(DataFilter(), false, at(2024, 4, 1), at(2024, 4, 30))),
              (QStringList{"Café Müller"}));
    EXPECT_EQ(model->projects(DataFilter(), false, at(2024, 4, 1), std::nullopt).size(), 5);
}

TEST_F(DataModelOutlineQueriesTest, CategoriesByFilter) {
    DataFilter filter;
    EXPECT_EQ(names(model->categories(filter)), (QStringList{"Office", "Team"}));
    filter.searchTerm = QStringLiteral("xy");
    EXPECT_EQ(names(model->categories(filter)), (QStringList{"Office"}));
    filter.searchTerm = QStringLiteral("hidden");
    EXPECT_EQ(names(model->categories(filter)), (QStringList{"Team"}));
    filter.searchTerm.clear();
    filter.sourceType = SourceType::local;
    EXPECT_EQ(names(model->categories(filter)), (QStringList{"Office"}));
    filter.sourceType.reset();
    filter.projectState = ProjectState::archive;
    EXPECT_TRUE(model->categories(filter).isEmpty());
    team->setValue(QStringLiteral("revision"), -1);
    EXPECT_EQ(names(model->categories(DataFilter())), (QStringList{"Office"}));
}

TEST_F(DataModelOutlineQueriesTest, TaskSearch) {
    using Search = DataModel::TaskSearch;
    Search inOffice;
    inOffice.categoryIDs = {office->uniqueID()};
    Search dueInApril;
    dueInApril.dueFrom = at(2024, 4, 1);
    dueInApril.dueTo = at(2024, 4, 30);
    Search fromAprilOnly;
    fromAprilOnly.dueFrom = at(2024, 4, 1);
    Search named;
    named.name = QStringLiteral("DES");
    Search completed;
    completed.completion = 2;
    Search billable;
    billable.billable = false;
    Search mileage;
    mileage.type = TaskType::mileage;
    Search inArchive;
    inArchive.projectIDs = {archive->uniqueID()};
    const struct {
        const char* name;
        Search search;
        QStringList expected;
    } cases[] = {
        {"everything but the placeholder", Search(), {"Design", "Xylo", "Prints", "Trips"}},
        {"a category finds sub-tasks through their parent", inOffice, {"Design", "Xylo", "Prints"}},
        {"a due window leaves out fixed-rate tasks", dueInApril, {"Design"}},
        {"one end is no window", fromAprilOnly, {"Design", "Xylo", "Prints", "Trips"}},
        {"by name", named, {"Design"}},
        {"completed only", completed, {}},
        {"not billable", billable, {"Prints"}},
        {"mileage", mileage, {"Trips"}},
        {"a project", inArchive, {"Trips"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(model->searchTasks(c.search)), c.expected);
    }
}
