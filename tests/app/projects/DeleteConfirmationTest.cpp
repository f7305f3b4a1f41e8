#include "../model/ProjectsFixture.h"
#include "../tracking/TrackerFixture.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/projects/DeleteConfirmation.h"
#include "app/Classes/projects/ProjectsActions.h"

#include "platform/objectstore/UndoManager.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "PlinthWidgets/Images.h"

// Office holds Web with the timed task Design (three sub-tasks, one completed), the mileage
// task Trips and the fixed-rate task Prints (one item). The questions are answered by the test.
class DeleteConfirmationTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        NotificationController::resetForTesting();
        tracker = std::make_unique<TimeTracker>(*model, model->teamSession(), activity, dock, alerts);
        actions = std::make_unique<ProjectsActions>(*model, *tracker);
        confirmation = std::make_unique<DeleteConfirmation>(
            *model, *actions,
            [this](const DeleteConfirmation::Question& question, std::function<void(bool)> answer) {
                asked.append(question);
                pendingAnswer = std::move(answer);
            });
        office = category(QStringLiteral("Office"));
        web = project(QStringLiteral("Web"), office);
        design = task(QStringLiteral("Design"), web);
        for (const char* name : {"Sketch", "Ink", "Proof"})
            subtask(QLatin1String(name), design);
        subtask(QStringLiteral("Proof"), design)->setCompleted(true);
        trips = task<MileageTask>(QStringLiteral("Trips"), web);
        prints = task<FixedRateTask>(QStringLiteral("Prints"), web);
        subtask<FixedRateSubTask>(QStringLiteral("Poster"), prints);
        ASSERT_TRUE(view->save());
        model->removeAllUndoActions();
        events.clear();
    }
    void TearDown() override {
        confirmation.reset();
        actions.reset();
        tracker.reset();
        NotificationController::resetForTesting();
        ProjectsFixture::TearDown();
    }

    void answer(bool confirmed) {
        ASSERT_TRUE(pendingAnswer);
        auto pending = std::move(pendingAnswer);
        pending(confirmed);
    }
    UndoManager& undo() { return *view->undoManager(); }

    FakeActivity activity;
    RecordingDockTile dock;
    RecordingAlerts alerts;
    std::unique_ptr<TimeTracker> tracker;
    std::unique_ptr<ProjectsActions> actions;
    std::unique_ptr<DeleteConfirmation> confirmation;
    QList<DeleteConfirmation::Question> asked;
    std::function<void(bool)> pendingAnswer;
    ProjectCategory* office = nullptr;
    Project* web = nullptr;
    TimedTask* design = nullptr;
    MileageTask* trips = nullptr;
    FixedRateTask* prints = nullptr;
};

TEST_F(DeleteConfirmationTest, TheWarningNamesTheKindAndWhatGoesWithIt) {
    const QString subtasks = QStringLiteral("This task has 4 sub-tasks; they are deleted with it.\n\n");
    const struct {
        const char* sentence;
        AData* object;
        QString title;
        QString message;
    } cases[] = {
        {"a category", office, QStringLiteral("Do you want to delete the category “Office”?"),
         QStringLiteral("Its projects stay, without a category.")},
        {"a project", web, QStringLiteral("Do you want to delete the project “Web”?"),
         QStringLiteral("Its tasks and all their entries are deleted with it.")},
        {"a timed task counts every sub-task, completed ones too", design,
         QStringLiteral("Do you want to delete the task “Design”?"),
         subtasks + QStringLiteral("All time entries of this task are deleted with it.")},
        {"a mileage task", trips, QStringLiteral("Do you want to delete the task “Trips”?"),
         QStringLiteral("All trips of this task are deleted with it.")},
        {"a fixed-rate task with its one item", prints,
         QStringLiteral("Do you want to delete the task “Prints”?"),
         QStringLiteral("This task has 1 sub-tasks; they are deleted with it.\n\n"
                        "All items of this task are deleted with it.")},
    };
    for (const auto& c : cases) {
        const DeleteConfirmation::Question question = DeleteConfirmation::questionFor(*c.object);
        EXPECT_EQ(question.title, c.title) << c.sentence;
        EXPECT_EQ(question.message, c.message) << c.sentence;
        EXPECT_EQ(question.iconName, QStringLiteral("DeleteIcon")) << c.sentence;
        EXPECT_FALSE(Images::named(question.iconName).isNull()) << c.sentence;
        EXPECT_EQ(question.deleteButton, QStringLiteral("Delete")) << c.sentence;
        EXPECT_EQ(question.cancelButton, QStringLiteral("Cancel")) << c.sentence;
    }
}

TEST_F(DeleteConfirmationTest, ANameWithPlaceholdersIsShownAsItIs) {
    web->setValue(QStringLiteral("name"), QStringLiteral("%1 and %3"));
    EXPECT_EQ(DeleteConfirmation::questionFor(*web).title,
              QStringLiteral("Do you want to delete the project “%1 and %3”?"));
    web->setValue(QStringLiteral("name"), QVariant());
    EXPECT_EQ(DeleteConfirmation::questionFor(*web).title,
              QStringLiteral("Do you want to delete the project “”?"));
    EXPECT_EQ(DeleteConfirmation::undoActionName(*web), QStringLiteral("Delete ''"));
}

TEST_F(DeleteConfirmationTest, ConfirmingDeletesTheObjectAsOneNamedStep) {
    confirmation->deleteWithConfirmation({design});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(count<ATask>(*view), 8) << "nothing before the answer";
    answer(true);
    EXPECT_EQ(count<ATask>(*view), 3) << "the task with its four sub-tasks";
    EXPECT_EQ(events, QList<Event>{Event::projectsTasksChanged});
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Delete 'Design'"));
    model->undo();
    EXPECT_EQ(count<ATask>(*view), 8);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(DeleteConfirmationTest, CancellingChangesNothing) {
    confirmation->deleteWithConfirmation({office});
    answer(false);
    EXPECT_EQ(count<ProjectCategory>(*view), 1);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DeleteConfirmationTest, SeveralObjectsAreAskedAboutAsProjectsAndDeletedInOneStep) {
    confirmation->deleteWithConfirmation({trips, prints, web});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QStringLiteral("Delete the selected items?"));
    EXPECT_EQ(asked.first().message, QStringLiteral("3 categories, projects and tasks are deleted, with the "
                                                    "tasks and entries of those projects and tasks."));
    answer(true);
    EXPECT_EQ(count<Project>(*view), 0);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Delete"));
    model->undo();
    EXPECT_EQ(count<Project>(*view), 1);
    EXPECT_EQ(count<ATask>(*view), 8);
}

// Signed out, a team project cannot be deleted: the question is about the rest only.
TEST_F(DeleteConfirmationTest, TheQuestionCountsOnlyWhatTheUserMayDelete) {
    Project* shared = project(QStringLiteral("Shared"), office);
    shared->setValue(QStringLiteral("source"), int(SourceType::team));
    ASSERT_FALSE(AccessRights::canDelete(shared));
    const struct {
        const char* sentence;
        QList<AData*> selected;
        DeleteConfirmation::Question question;
    } cases[] = {
        {"three selected, two may go", {trips, shared, prints}, DeleteConfirmation::questionForSeveral(2)},
        {"two selected, one may go: the question of its kind",
         {shared, trips},
         DeleteConfirmation::questionFor(*trips)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        asked.clear();
        confirmation->deleteWithConfirmation(c.selected);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().title, c.question.title);
        EXPECT_EQ(asked.first().message, c.question.message);
        answer(false);
    }
    EXPECT_EQ(DeleteConfirmation::questionForSeveral(2).message,
              QStringLiteral("2 categories, projects and tasks are deleted, with the tasks and entries of "
                             "those projects and tasks."));

    asked.clear();
    pendingAnswer = nullptr;
    confirmation->deleteWithConfirmation({shared});
    EXPECT_TRUE(asked.isEmpty()) << "nothing to delete, nothing to ask";
    EXPECT_FALSE(pendingAnswer);
}

TEST_F(DeleteConfirmationTest, AnAnswerAfterTheObjectOrTheScreenIsGoneDeletesNothingElse) {
    confirmation->deleteWithConfirmation({trips, prints});
    view->deleteObject(trips);
    answer(true);
    EXPECT_EQ(count<MileageTask>(*view), 0);
    EXPECT_EQ(count<FixedRateTask>(*view), 0);
    EXPECT_EQ(count<TimedTask>(*view), 5) << "the rest stays";

    model->removeAllUndoActions();
    confirmation->deleteWithConfirmation({web});
    confirmation.reset();
    answer(true);
    EXPECT_EQ(count<Project>(*view), 1);
    EXPECT_FALSE(undo().canUndo());
}
