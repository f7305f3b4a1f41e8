#include "../model/ProjectsFixture.h"

#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/projects/OutlineObjectKind.h"
#include "app/Classes/projects/ProjectsMenuRules.h"

#include <QtCore/QSet>

using Item = ProjectsMenuItem;
using Main = MainMenuItem;
using Situation = ProjectsMenuRules::Situation;

// Office holds Web (Design with the sub-task Sketch, Copy, Trips, Prints with the item Poster),
// an archived project Old with a completed task Done, and a team project Shared.
class ProjectsMenuRulesTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        office = category(QStringLiteral("Office"));
        web = project(QStringLiteral("Web"), office);
        design = task(QStringLiteral("Design"), web);
        sketch = subtask(QStringLiteral("Sketch"), design);
        copy = task(QStringLiteral("Copy"), web);
        trips = task<MileageTask>(QStringLiteral("Trips"), web);
        prints = task<FixedRateTask>(QStringLiteral("Prints"), web);
        poster = subtask<FixedRateSubTask>(QStringLiteral("Poster"), prints);
        old = project(QStringLiteral("Old"), office);
        old->setCompleted(true);
        done = task(QStringLiteral("Done"), old);
        done->setCompleted(true);
        shared = project(QStringLiteral("Shared"));
        shared->setValue(QStringLiteral("source"), int(SourceType::team));
    }

    static ProjectsMenuRules rules(AData* object, bool showsArchive = false) {
        Situation situation;
        situation.object = object;
        situation.showsArchive = showsArchive;
        return ProjectsMenuRules(situation);
    }
    static QSet<Item> shownContextItems(AData* object) {
        QSet<Item> shown;
        const ProjectsMenuRules menu = rules(object);
        for (int tag = 0; tag < kProjectsMenuItemCount; ++tag) {
            const auto item = *projectsMenuItemFromTag(tag);
            if (!isSeparator(item) && menu.contextItemLook(item).visible.value_or(true))
                shown.insert(item);
        }
        return shown;
    }

    ProjectCategory* office = nullptr;
    Project* web = nullptr;
    Project* old = nullptr;
    Project* shared = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
    TimedTask* copy = nullptr;
    MileageTask* trips = nullptr;
    FixedRateTask* prints = nullptr;
    FixedRateSubTask* poster = nullptr;
    TimedTask* done = nullptr;
};

TEST(ProjectsMenuItemTest, TagsGiveTheCommandsAndTheirTitles) {
    EXPECT_EQ(projectsMenuItemFromTag(9), Item::deleteItem);
    EXPECT_EQ(projectsMenuItemFromTag(17), Item::complete);
    EXPECT_EQ(projectsMenuItemFromTag(18), std::nullopt);
    EXPECT_EQ(projectsMenuItemFromTag(-1), std::nullopt);
    for (int separator : {3, 5, 10, 15}) {
        EXPECT_TRUE(isSeparator(Item(separator))) << separator;
        EXPECT_TRUE(title(Item(separator)).isEmpty()) << separator;
    }
    EXPECT_EQ(titleKey(Item::archive), QStringLiteral("ProjectArchived"));
    EXPECT_EQ(title(Item::deleteItem), QStringLiteral("Delete"));
    EXPECT_EQ(title(Item::showDashboard), QStringLiteral("Dashboard"));
}

TEST_F(ProjectsMenuRulesTest, TheContextMenuShowsTheItemsOfTheClickedKind) {
    const QSet<Item> always{Item::addCategory, Item::addProject, Item::addTask,
                            Item::edit,        Item::duplicate,  Item::deleteItem};
    const struct {
        const char* sentence;
        AData* object;
        QSet<Item> more;
    } cases[] = {
        {"without an object only notes joins the fixed items", nullptr, {Item::notes}},
        {"a category: its dashboard, times and archive",
         office,
         {Item::showDashboard, Item::showTimes, Item::archive}},
        {"a project: notes, dashboard, times and archive",
         web,
         {Item::notes, Item::showDashboard, Item::showTimes, Item::archive}},
        {"a timed task: sub-task, notes, time record, times, complete",
         design,
         {Item::addSubtask, Item::notes, Item::addTimeRecord, Item::showTimes, Item::complete}},
        {"a timed sub-task takes no sub-task",
         sketch,
         {Item::notes, Item::addTimeRecord, Item::showTimes, Item::complete}},
        {"a mileage task: the trip instead of the time record",
         trips,
         {Item::notes, Item::addMileageRecord, Item::showTimes, Item::complete}},
        {"a fixed-rate task takes sub-tasks",
         prints,
         {Item::addSubtask, Item::notes, Item::showTimes, Item::complete}},
        {"a fixed-rate sub-task has neither notes nor sub-tasks", poster, {Item::showTimes, Item::complete}},
        {"a team project without a signed-in administrator has no dashboard",
         shared,
         {Item::notes, Item::showTimes, Item::archive}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownContextItems(c.object), always + c.more) << c.sentence;
}

TEST_F(ProjectsMenuRulesTest, ArchiveAndCompleteAreTickedAndTitledByTheObjectsState) {
    const struct {
        const char* sentence;
        AData* object;
        Item item;
        bool checked;
        const char* title;
    } cases[] = {
        {"an open project", web, Item::archive, false, "Archive"},
        {"an archived project", old, Item::archive, true, "Archived"},
        {"an open task", copy, Item::complete, false, "Complete"},
        {"a completed task", done, Item::complete, true, "Completed"},
        {"no object: archive", nullptr, Item::archive, false, "Archive"},
        {"no object: complete", nullptr, Item::complete, false, "Complete"},
    };
    for (const auto& c : cases) {
        const ProjectsMenuRules::Look look = rules(c.object).contextItemLook(c.item);
        EXPECT_EQ(look.checked, c.checked) << c.sentence;
        EXPECT_EQ(look.title, QLatin1String(c.title)) << c.sentence;
    }
}

TEST_F(ProjectsMenuRulesTest, ContextItemsAreEnabledByTheObjectAndTheRole) {
    auto* withSubtasks = design;
    const struct {
        const char* sentence;
        AData* object;
        Item item;
        bool enabled;
    } cases[] = {
        {"a timed task with sub-tasks shows the time record item but disables it", withSubtasks,
         Item::addTimeRecord, false},
        {"a timed task without sub-tasks takes time records", copy, Item::addTimeRecord, true},
        {"a timed sub-task takes time records", sketch, Item::addTimeRecord, true},
        {"a timed task with sub-tasks takes another sub-task", withSubtasks, Item::addSubtask, true},
        {"a completed task takes no sub-task", done, Item::addSubtask, false},
        {"a separator is never enabled", copy, Item::separator2, false},
        {"edit needs an object", nullptr, Item::edit, false},
        {"notes of a project", web, Item::notes, true},
        {"a local project may be duplicated", web, Item::duplicate, true},
        {"a local project may be deleted", web, Item::deleteItem, true},
        {"nothing to delete without an object", nullptr, Item::deleteItem, false},
        {"a local project may be archived", web, Item::archive, true},
        {"a team project may not be archived while nobody is signed in", shared, Item::archive, false},
        {"a team project may not be deleted while nobody is signed in", shared, Item::deleteItem, false},
        {"the dashboard item is enabled whenever shown", nullptr, Item::showDashboard, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules(c.object).isContextItemEnabled(c.item), c.enabled) << c.sentence;
}

TEST_F(ProjectsMenuRulesTest, TheArchiveListTakesNothingNew) {
    for (Item item : {Item::addCategory, Item::addProject, Item::addTask}) {
        EXPECT_TRUE(rules(web).isContextItemEnabled(item)) << int(item);
        EXPECT_FALSE(rules(web, true).isContextItemEnabled(item)) << int(item);
    }
}

TEST_F(ProjectsMenuRulesTest, ATeamProjectsDashboardIsForAdministrators) {
    const struct {
        const char* sentence;
        std::optional<TeamMember::Role> role;
        bool available;
    } cases[] = {
        {"nobody signed in", std::nullopt, false},
        {"a member", TeamMember::Role::user, false},
        {"an administrator", TeamMember::Role::admin, true},
    };
    for (const auto& c : cases) {
        Situation situation;
        situation.object = shared;
        if (c.role)
            signIn(*c.role);
        situation.administrator = c.role == TeamMember::Role::admin;
        const ProjectsMenuRules menu(situation);
        EXPECT_EQ(menu.contextItemLook(Item::showDashboard).visible, c.available) << c.sentence;
        EXPECT_EQ(menu.isMainItemEnabled(Main::showDashboard), c.available) << c.sentence;
        model->teamSession().setMember(std::nullopt);
    }
}

TEST_F(ProjectsMenuRulesTest, TheMainMenuChangesWhileTheScreenIsShown) {
    Situation situation;
    situation.undo.undoTitle = QStringLiteral("Undo Duplicate");
    situation.undo.redoTitle = QStringLiteral("Redo");
    const auto look = [&](AData* object, Main item) {
        situation.object = object;
        return ProjectsMenuRules(situation).mainItemLook(item);
    };
    for (Main shown : {Main::newCategory, Main::newProject, Main::newTask, Main::newSubtask, Main::notes,
                       Main::showTimes, Main::showDashboard})
        EXPECT_EQ(look(copy, shown).visible, true) << int(shown);
    EXPECT_EQ(look(copy, Main::newRecord).visible, false);
    EXPECT_EQ(look(copy, Main::undo).title, QStringLiteral("Undo Duplicate"));
    EXPECT_EQ(look(copy, Main::redo).title, QStringLiteral("Redo"));
    EXPECT_FALSE(look(copy, Main::find).visible) << "others stay as they are";

    EXPECT_EQ(look(old, Main::archive).visible, true);
    EXPECT_EQ(look(old, Main::archive).title, QStringLiteral("Archived"));
    EXPECT_EQ(look(old, Main::complete).visible, false);
    EXPECT_EQ(look(done, Main::archive).visible, false);
    EXPECT_EQ(look(done, Main::complete).visible, true);
    EXPECT_EQ(look(done, Main::complete).title, QStringLiteral("Completed"));
    EXPECT_EQ(look(nullptr, Main::complete).visible, true);
    EXPECT_EQ(look(nullptr, Main::complete).title, QStringLiteral("Complete"));
    EXPECT_EQ(look(trips, Main::addRecord).title, QStringLiteral("Add Trip"));
    EXPECT_EQ(look(copy, Main::addRecord).title, QStringLiteral("Add Time Record"));
}

TEST_F(ProjectsMenuRulesTest, TheScreensMainMenuCommandsAreEnabledByTheirRules) {
    const struct {
        const char* sentence;
        AData* object;
        Main item;
        bool enabled;
    } cases[] = {
        {"cut never", copy, Main::cut, false},
        {"copy as duplicate allows", web, Main::copy, true},
        {"copy needs an object", nullptr, Main::copy, false},
        {"edit needs an object", nullptr, Main::edit, false},
        {"show times needs an object", nullptr, Main::showTimes, false},
        {"notes of a task", copy, Main::notes, true},
        {"no notes for a category", office, Main::notes, false},
        {"no notes for a fixed-rate sub-task", poster, Main::notes, false},
        {"a trip may be added to a mileage task", trips, Main::addRecord, true},
        {"no record on a timed task with sub-tasks", design, Main::addRecord, false},
        {"no record on a project", web, Main::addRecord, false},
        {"delete by the delete right", web, Main::deleteItem, true},
        {"the dashboard of a local project", web, Main::showDashboard, true},
        {"no dashboard of a category in the main menu", office, Main::showDashboard, false},
        {"find always", nullptr, Main::find, true},
        {"the screens' switch always", nullptr, Main::records, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules(c.object).isMainItemEnabled(c.item), c.enabled) << c.sentence;

    Situation situation;
    situation.object = done;
    EXPECT_FALSE(ProjectsMenuRules(situation).isMainItemEnabled(Main::paste)) << "nothing copied";
    EXPECT_FALSE(ProjectsMenuRules(situation).isMainItemEnabled(Main::undo));
    situation.clipboardHoldsIdentifiers = true;
    situation.undo.canUndo = true;
    EXPECT_TRUE(ProjectsMenuRules(situation).isMainItemEnabled(Main::paste));
    EXPECT_TRUE(ProjectsMenuRules(situation).isMainItemEnabled(Main::undo));
    EXPECT_FALSE(ProjectsMenuRules(situation).isMainItemEnabled(Main::redo));
    EXPECT_EQ(ProjectsMenuRules(situation).mainItemCheckMark(Main::complete), true);
    EXPECT_EQ(rules(copy).mainItemCheckMark(Main::archive), false);
    EXPECT_EQ(rules(nullptr).mainItemCheckMark(Main::archive), false);
    EXPECT_EQ(rules(copy).mainItemCheckMark(Main::edit), std::nullopt);
}

TEST_F(ProjectsMenuRulesTest, ANewSubtaskNeedsATaskThatTakesSubtasks) {
    const struct {
        AData* object;
        bool enabled;
    } cases[] = {{design, true}, {prints, true}, {sketch, false}, {poster, false},
                 {trips, false}, {web, false},   {nullptr, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(rules(c.object).isApplicationItemEnabled(Main::newSubtask), c.enabled)
            << (c.object ? c.object->name().toStdString() : "none");
        EXPECT_TRUE(rules(c.object).isApplicationItemEnabled(Main::newProject));
    }
}

TEST_F(ProjectsMenuRulesTest, TeamObjectsAreChangedAsTheMembersRoleAllows) {
    auto* teamTask = task(QStringLiteral("Review"), shared);
    auto* teamSubtask = subtask(QStringLiteral("Notes"), teamTask);
    for (AData* object : QList<AData*>{teamTask, teamSubtask})
        object->setValue(QStringLiteral("source"), int(SourceType::team));
    using Role = std::optional<TeamMember::Role>;
    const Role nobody, member = TeamMember::Role::user, admin = TeamMember::Role::admin;
    const struct {
        const char* sentence;
        AData* object;
        Role role;
        bool duplicate, remove, complete;
    } cases[] = {
        {"nobody signed in changes no team project", shared, nobody, false, false, false},
        {"a member changes no team project", shared, member, false, false, false},
        {"an administrator changes a team project", shared, admin, true, true, true},
        {"a member copies, deletes and completes no team task", teamTask, member, false, false, false},
        {"a member copies, deletes and completes a team sub-task", teamSubtask, member, true, true, true},
        {"an administrator the same", teamSubtask, admin, true, true, true},
        {"a local task whoever asks", copy, member, true, true, true},
    };
    for (const auto& c : cases) {
        model->teamSession().setMember(std::nullopt);
        if (c.role)
            signIn(*c.role);
        const ProjectsMenuRules menu = rules(c.object);
        const Item completion =
            outlineObjectKind(c.object) == OutlineObjectKind::project ? Item::archive : Item::complete;
        EXPECT_EQ(menu.isContextItemEnabled(Item::duplicate), c.duplicate) << c.sentence;
        EXPECT_EQ(menu.isMainItemEnabled(Main::duplicate), c.duplicate) << c.sentence;
        EXPECT_EQ(menu.isContextItemEnabled(Item::deleteItem), c.remove) << c.sentence;
        EXPECT_EQ(menu.isMainItemEnabled(Main::deleteItem), c.remove) << c.sentence;
        EXPECT_EQ(menu.isContextItemEnabled(completion), c.complete) << c.sentence;
    }
}
