#include "DataModelFixture.h"

#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

// The outline written as text, one row a word: objects by name, "+Name:count:seconds" for
// the expand row under Name, and "(kind)" or "(kind Name)" for a placeholder.
class DataModelOutlineItemsTest : public DataModelFixture {
protected:
    void TearDown() override {
        model->teamSession().setMember(std::nullopt);
        DataModelFixture::TearDown();
    }

    static QString kindName(EmptyCellData::CellType type) {
        using CellType = EmptyCellData::CellType;
        switch (type) {
        case CellType::noProjectsForCategory:
            return QStringLiteral("noProjectsForCategory");
        case CellType::noTasks:
            return QStringLiteral("noTasks");
        case CellType::firstRecord:
            return QStringLiteral("firstRecord");
        case CellType::noProjects:
            return QStringLiteral("noProjects");
        case CellType::noProjectsNewbieIntro:
            return QStringLiteral("newbie");
        case CellType::emptyArchive:
            return QStringLiteral("emptyArchive");
        case CellType::noTeamProjectsAdmin:
            return QStringLiteral("noTeamProjectsAdmin");
        case CellType::noTeamProjectsUser:
            return QStringLiteral("noTeamProjectsUser");
        default:
            return QStringLiteral("other");
        }
    }

    static QStringList text(const QList<OutlineRow>& rows) {
        QStringList words;
        for (const OutlineRow& row : rows) {
            if (AData* const* object = std::get_if<AData*>(&row)) {
                words.append((*object)->name());
            } else if (const auto* expand = std::get_if<ExpandCellData>(&row)) {
                words.append(QStringLiteral("+%1:%2:%3")
                                 .arg(expand->data->name())
                                 .arg(expand->totalTasks)
                                 .arg(expand->totalTime));
            } else {
                const auto& empty = std::get<EmptyCellData>(row);
                words.append(empty.data()
                                 ? QStringLiteral("(%1 %2)").arg(kindName(empty.type()), empty.data()->name())
                                 : QStringLiteral("(%1)").arg(kindName(empty.type())));
            }
        }
        return words;
    }

    QStringList outline(ProjectState state, bool topLevelOnly = false, bool showPlaceholders = true,
                        bool groupCompleted = true) {
        DataFilter filter;
        filter.projectState = state;
        return text(model->outlineItems(filter, topLevelOnly, showPlaceholders, groupCompleted));
    }

    template <class T> T* make(const char* name, int sortIndex) {
        auto* made = createNewEntity<T>(*view);
        made->setValue(QStringLiteral("name"), QLatin1String(name));
        made->setValue(QStringLiteral("sortIndex"), sortIndex);
        made->setValue(QStringLiteral("opened"), true);
        made->setValue(QStringLiteral("hideCompleted"), false);
        return made;
    }
    Project* project(const char* name, ProjectCategory* in, int sortIndex) {
        auto* made = make<Project>(name, sortIndex);
        made->setToOne(QStringLiteral("relatedCategory"), in);
        return made;
    }
    TimedTask* task(const char* name, Project* in, int sortIndex, bool completed = false) {
        auto* made = make<TimedTask>(name, sortIndex);
        made->setToOne(QStringLiteral("relatedProject"), in);
        if (completed)
            made->setValue(QStringLiteral("completedDate"), at(2024, 3, 1));
        return made;
    }
    TimedSubTask* subtask(const char* name, TimedTask* in, int sortIndex, bool completed = false) {
        auto* made = make<TimedSubTask>(name, sortIndex);
        made->setToOne(QStringLiteral("relatedTask"), in);
        if (completed)
            made->setValue(QStringLiteral("completedDate"), at(2024, 3, 1));
        return made;
    }
    void worked(ATask* on, int seconds) {
        auto* record = createNewEntity<TimedTaskRecord>(*view);
        record->setToOne(QStringLiteral("relatedTask"), on);
        record->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 9));
        record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 9).addSecs(seconds));
    }
    void signIn(TeamMember::Role role) {
        model->teamSession().setMember(TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"),
                                                  QStringLiteral("Ada"), QStringLiteral("ada@example.org"),
                                                  TeamMember::ActiveState::active, role, std::nullopt, {},
                                                  QString(), true, QString()));
    }
};

TEST_F(DataModelOutlineItemsTest, PlaceholdersByViewAndRole) {
    EXPECT_EQ(outline(ProjectState::active), (QStringList{"(noProjects)", "(newbie)"}));
    EXPECT_EQ(outline(ProjectState::archive), (QStringList{"(emptyArchive)"}));
    EXPECT_EQ(outline(ProjectState::all), QStringList());
    EXPECT_EQ(outline(ProjectState::active, false, false), QStringList());

    signIn(TeamMember::Role::admin);
    EXPECT_EQ(outline(ProjectState::active), (QStringList{"(noTeamProjectsAdmin)"}));
    signIn(TeamMember::Role::user);
    EXPECT_EQ(outline(ProjectState::active), (QStringList{"(noTeamProjectsUser)"}));
    Project* shared = project("Shared", nullptr, 0);
    shared->setValue(QStringLiteral("source"), int(SourceType::team));
    shared->setValue(QStringLiteral("opened"), false);
    EXPECT_EQ(outline(ProjectState::active), (QStringList{"Shared"}));
    model->teamSession().setMember(std::nullopt);

    // An archived project alone: the active view has none, but the store is no longer empty.
    shared->setValue(QStringLiteral("completedDate"), at(2024, 1, 1));
    EXPECT_EQ(outline(ProjectState::active), (QStringList{"(noProjects)"}));
}

TEST_F(DataModelOutlineItemsTest, PlaceholdersUnderCategoriesAndProjects) {
    make<ProjectCategory>("Empty", 0);
    ProjectCategory* office = make<ProjectCategory>("Office", 1);
    Project* web = project("Web", office, 0);
    Project* print = project("Print", office, 1);
    TimedTask* design = task("Design", print, 0);
    const QStringList noRecordYet{"Empty",         "(noProjectsForCategory Empty)",
                                  "Office",        "Web",
                                  "(noTasks Web)", "Print",
                                  "Design",        "(firstRecord Print)"};
    EXPECT_EQ(outline(ProjectState::active), noRecordYet);
    // Only the active view explains empty places.
    EXPECT_EQ(outline(ProjectState::all), (QStringList{"Empty", "Office", "Web", "Print", "Design"}));

    worked(design, 600);
    EXPECT_EQ(outline(ProjectState::active), (QStringList{"Empty", "(noProjectsForCategory Empty)", "Office",
                                                          "Web", "(noTasks Web)", "Print", "Design"}));

    // A closed project lists nothing below it, placeholders included; a closed category
    // hides its projects.
    web->setValue(QStringLiteral("opened"), false);
    EXPECT_EQ(outline(ProjectState::active),
              (QStringList{"Empty", "(noProjectsForCategory Empty)", "Office", "Web", "Print", "Design"}));
    office->setValue(QStringLiteral("opened"), false);
    EXPECT_EQ(outline(ProjectState::active),
              (QStringList{"Empty", "(noProjectsForCategory Empty)", "Office"}));

    // An open category whose projects the view leaves out gets no placeholder.
    office->setValue(QStringLiteral("opened"), true);
    ProjectCategory* past = make<ProjectCategory>("Past", 2);
    project("Old", past, 0)->setValue(QStringLiteral("completedDate"), at(2024, 1, 1));
    EXPECT_EQ(outline(ProjectState::active), (QStringList{"Empty", "(noProjectsForCategory Empty)", "Office",
                                                          "Web", "Print", "Design", "Past"}));
}

TEST_F(DataModelOutlineItemsTest, ExpandRowsGroupCompletedItems) {
    Project* web = project("Web", nullptr, 0);
    task("Open1", web, 0);
    worked(task("Done1", web, 1, true), 3600);
    TimedTask* open2 = task("Open2", web, 2);
    TimedTask* done2 = task("Done2", web, 3, true);
    worked(done2, 1800);
    subtask("Sub", done2, 0);
    worked(open2, 60);
    subtask("Live", open2, 0);
    worked(subtask("Finished", open2, 1, true), 120);
    open2->setOpen(true);
    done2->setOpen(true);

    // The expand row stands where the first completed task would; completed items stay
    // at their places while their parent shows them.
    EXPECT_EQ(outline(ProjectState::all), (QStringList{"Web", "Open1", "+Web:2:5400", "Done1", "Open2",
                                                       "Live", "+Open2:1:120", "Finished", "Done2", "Sub"}));
    EXPECT_EQ(outline(ProjectState::all, false, true, false),
              (QStringList{"Web", "Open1", "Done1", "Open2", "Live", "Finished", "Done2", "Sub"}));

    // Hidden completed tasks take their sub-tasks with them, even when open.
    web->setValue(QStringLiteral("hideCompleted"), true);
    open2->setValue(QStringLiteral("hideCompleted"), true);
    EXPECT_EQ(outline(ProjectState::all),
              (QStringList{"Web", "Open1", "+Web:2:5400", "Open2", "Live", "+Open2:1:120"}));

    // Only completed tasks that pass the filter count.
    DataFilter search;
    search.searchTerm = QStringLiteral("Done1");
    EXPECT_EQ(text(model->outlineItems(search, false, true, true)), (QStringList{"Web", "+Web:1:3600"}));

    // The expand row's identity is its parent's.
    const QList<OutlineRow> first = model->outlineItems(DataFilter(), false, true, true);
    const QList<OutlineRow> second = model->outlineItems(DataFilter(), false, true, true);
    EXPECT_TRUE(first[2] == second[2]);
    EXPECT_FALSE(first[2] == second[5]);
}

TEST_F(DataModelOutlineItemsTest, TopLevelOnlyAndArchive) {
    ProjectCategory* office = make<ProjectCategory>("Office", 0);
    ProjectCategory* old = make<ProjectCategory>("Old", 1);
    ProjectCategory* closed = make<ProjectCategory>("Closed", 2);
    old->setValue(QStringLiteral("completedDate"), at(2024, 1, 1));
    Project* gone = project("Gone", office, 0);
    gone->setValue(QStringLiteral("completedDate"), at(2024, 1, 1));
    task("Task", gone, 0);
    project("Live", office, 1);
    project("Loose", nullptr, 0);
    project("Hidden", closed, 0);
    closed->setValue(QStringLiteral("opened"), false);

    EXPECT_EQ(outline(ProjectState::all, true, false, false),
              (QStringList{"Loose", "Office", "Old", "Closed"}));
    // The archive keeps archived categories and those with an archived project.
    EXPECT_EQ(outline(ProjectState::archive), (QStringList{"Office", "Gone", "Task", "Old"}));
}
