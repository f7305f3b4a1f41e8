#include "ProjectsViewFixture.h"

#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/projects/ProjectsCommands.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

// "Show times" puts an item and everything under it into the records filter and shows the
// records screen: the filter then lists the records of all their tasks and sub-tasks.
class ProjectsShowTimesTest : public ProjectsViewFixture {
protected:
    void SetUp() override {
        ProjectsViewFixture::SetUp();
        clients = category(QStringLiteral("Clients"));
        web = project(QStringLiteral("Web"), clients);
        design = task(QStringLiteral("Design"), web);
        sketch = subtask(QStringLiteral("Sketch"), design);
        copy = task(QStringLiteral("Copy"), web);
        home = project(QStringLiteral("Home"));
        garden = task(QStringLiteral("Garden"), home);
        for (ATask* each : QList<ATask*>{design, sketch, copy, garden})
            worked[each] = record(each, at(2024, 3, 18, 8 + int(worked.size())), 1800);
        filter = std::make_unique<RecordsFilterModel>(*model, members, preferences());
        recordsFilter = filter.get();
        showRecords = [this] { ++recordsShown; };
    }
    void TearDown() override {
        ProjectsViewFixture::TearDown();
        filter.reset();
    }

    QSet<ATaskRecord*> listed() {
        QSet<ATaskRecord*> found;
        for (const RecordsListRow& row : model->recordsListEntries(filter->filter()))
            if (ATaskRecord* const* record = std::get_if<ATaskRecord*>(&row))
                found.insert(*record);
        return found;
    }
    QSet<ATaskRecord*> recordsOf(const QList<ATask*>& tasks) {
        QSet<ATaskRecord*> found;
        for (ATask* each : tasks)
            found.insert(worked.value(each));
        return found;
    }

    TeamMemberList members;
    std::unique_ptr<RecordsFilterModel> filter;
    int recordsShown = 0;
    QHash<ATask*, TimedTaskRecord*> worked;
    ProjectCategory* clients = nullptr;
    Project* web = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
    TimedTask* copy = nullptr;
    Project* home = nullptr;
    TimedTask* garden = nullptr;
};

TEST_F(ProjectsShowTimesTest, listsTheRecordsOfTheItemAndEverythingUnderIt) {
    const struct {
        const char* sentence;
        AData* item;
        QList<ATask*> tasks;
    } cases[] = {
        {"a category lists all its projects' tasks", clients, {design, sketch, copy}},
        {"a project lists its tasks and sub-tasks", web, {design, sketch, copy}},
        {"a parent task lists itself and its sub-tasks, not its sibling", design, {design, sketch}},
        {"a sub-task lists only itself, not its parent's whole category", sketch, {sketch}},
    };
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        filter->setNotesSearchTerm(QStringLiteral("left over"));
        const int shownBefore = recordsShown;
        screen->tableViewView()->tableView()->clearSelection();
        screen->commands()->perform(ProjectsMenuItem::showTimes, rowOf(c.item));
        EXPECT_EQ(listed(), recordsOf(c.tasks));
        EXPECT_FALSE(filter->notesSearchTerm()) << "every other selection was reset";
        EXPECT_EQ(recordsShown, shownBefore + 1) << "the records screen is shown";
    }
}

TEST_F(ProjectsShowTimesTest, isOfferedOnlyWithARecordsFilter) {
    for (bool withFilter : {true, false}) {
        SCOPED_TRACE(withFilter ? "with the records filter" : "without it");
        recordsFilter = withFilter ? filter.get() : nullptr;
        show();
        screen->commands()->updateContextMenu(rowOf(web));
        QAction* item = nullptr;
        for (QAction* action : screen->commands()->contextMenu()->actions())
            if (!action->isSeparator() && action->data().toInt() == int(ProjectsMenuItem::showTimes))
                item = action;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isVisible(), withFilter);
        EXPECT_EQ(item->isEnabled(), withFilter);
        sidebar.reset();
        screen.reset();
    }
}
