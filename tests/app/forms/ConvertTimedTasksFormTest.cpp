#include "../model/ProjectsFixture.h"

#include "app/Classes/forms/ConvertTimedTasksForm.h"
#include "Vellum/FormTestSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/HeadlessFormViewFactory.h"

#include "objectstore/TestModel.h"

namespace {

// Each entry as dots for its indentation, its name, and " (off)" when it cannot be chosen;
// separators as "-".
QStringList rowsOf(const FormElementDropDown& list) {
    QStringList rows;
    for (const FormItem& item : list.items()) {
        if (item.name().isEmpty() && item.value().isEmpty() && !item.isEnabled()) {
            rows.append(QStringLiteral("-"));
            continue;
        }
        rows.append(QStringLiteral("%1%2%3").arg(QString(item.indentationLevel(), QLatin1Char('.')),
                                                 item.name(),
                                                 item.isEnabled() ? QString() : QStringLiteral(" (off)")));
    }
    return rows;
}

QStringList noticeTexts(const Form& form) {
    QStringList texts;
    for (const auto& notice : form.noticeElements())
        if (auto* hint = dynamic_cast<FormElementHintText*>(notice.get()))
            texts.append(hint->value());
    return texts;
}

} // namespace

// Clients holds the local Web (Design, Build, the sub-task Sketch under Build) and the
// team project Shared (Review); Loose has no category and holds Loose task.
class ConvertTimedTasksFormTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        clients = category(QStringLiteral("Clients"));
        web = project(QStringLiteral("Web"), clients);
        design = task(QStringLiteral("Design"), web);
        build = task(QStringLiteral("Build"), web);
        sketch = subtask(QStringLiteral("Sketch"), build);
        loose = project(QStringLiteral("Loose"));
        task(QStringLiteral("Loose task"), loose);
        shared = project(QStringLiteral("Shared"), clients);
        shared->setValue(QStringLiteral("source"), 1);
        task(QStringLiteral("Review"), shared)->setValue(QStringLiteral("source"), 1);
        for (AData* object : std::initializer_list<AData*>{clients, web, design, build, sketch, loose})
            object->setValue(QStringLiteral("source"), 0);
        loose->sortedTasks(DataFilter::unfiltered()).first()->setValue(QStringLiteral("source"), 0);
        ASSERT_TRUE(view->save());
    }

    std::unique_ptr<ConvertTimedTasksForm> makeForm(TimedTask* converted) {
        auto form = std::make_unique<ConvertTimedTasksForm>(
            *model,
            [this](std::function<void()> completion) {
                ++syncs;
                completion();
            },
            nullptr, HeadlessFormViewFactory::shared(), converted);
        closes = std::make_unique<FormTesting::EventCounter<Form::Event>>(*form, Form::Event::close);
        return form;
    }
    void choose(ConvertTimedTasksForm& form, const AData* target) {
        auto& list = dynamic_cast<FormDropDownCore&>(form.relatedElement());
        for (qsizetype i = 0; i < list.numberOfItems(); ++i)
            if (list.item(i)->value() == target->uniqueID())
                return list.choose(i);
        ADD_FAILURE() << "no entry " << target->name().toStdString();
    }
    void pressDone(ConvertTimedTasksForm& form) {
        form.doneButton().buttonClickedHandler()(form.doneButton());
    }

    ProjectCategory* clients = nullptr;
    Project* web = nullptr;
    Project* loose = nullptr;
    Project* shared = nullptr;
    TimedTask* design = nullptr;
    TimedTask* build = nullptr;
    TimedSubTask* sketch = nullptr;
    int syncs = 0;
    std::unique_ptr<FormTesting::EventCounter<Form::Event>> closes;
};

TEST_F(ConvertTimedTasksFormTest, offersOnlyTargetsOfTheSameSideAndNeverTheTaskItself) {
    model->createTask(web, TaskType::mileage)->setValue(QStringLiteral("name"), QStringLiteral("Trips"));
    task(QStringLiteral("Finished"), web)->setValue(QStringLiteral("completedDate"), Clock::now());
    Project* archived = project(QStringLiteral("Archived"));
    archived->setValue(QStringLiteral("completedDate"), Clock::now());
    task(QStringLiteral("Old"), archived);

    const auto taskForm = makeForm(design);
    EXPECT_FALSE(taskForm->isSubTask());
    EXPECT_EQ(taskForm->title(), localized("ConvertTaskLabel"));
    EXPECT_EQ(taskForm->relatedElement().label(), localized("ConvertTaskSelectTaskLabel"));
    const QString please = localized("pleaseSelect") + " (off)";
    EXPECT_EQ(rowsOf(taskForm->relatedElement()),
              (QStringList{please, "-", "Clients (off)", ".Web (off)", "..Design (off)", "..Build", "-",
                           "Loose (off)", ".Loose task", "-", ".Shared (off)", "..Review (off)"}))
        << "the category once, before its first project; mileage, completed and archived left out";

    const auto subTaskForm = makeForm(sketch);
    EXPECT_TRUE(subTaskForm->isSubTask());
    EXPECT_EQ(subTaskForm->title(), localized("ConvertSubTaskLabel"));
    EXPECT_EQ(subTaskForm->relatedElement().label(), localized("ConvertTaskSelectProjectLabel"));
    EXPECT_EQ(rowsOf(subTaskForm->relatedElement()),
              (QStringList{please, "-", "Clients (off)", ".Web", "-", "Loose", "-", ".Shared (off)"}));

    // A source that is absent matches only an absent one.
    design->setValue(QStringLiteral("source"), QVariant());
    const auto noSource = makeForm(design);
    const QStringList rows = rowsOf(noSource->relatedElement());
    EXPECT_TRUE(rows.contains("..Build (off)"));
    EXPECT_TRUE(rows.contains("..Review (off)"));
}

TEST_F(ConvertTimedTasksFormTest, theButtonWaitsForAChosenTarget) {
    const auto form = makeForm(design);
    EXPECT_FALSE(form->doneButton().enabled());
    EXPECT_EQ(form->defaultButton().get(), &form->doneButton());
    choose(*form, build);
    EXPECT_TRUE(form->doneButton().enabled());
    dynamic_cast<FormDropDownCore&>(form->relatedElement()).choose(0);
    EXPECT_FALSE(form->doneButton().enabled());
}

TEST_F(ConvertTimedTasksFormTest, convertsAsOneUndoStepSavesSyncsAndThenCloses) {
    worked(design, 3600);
    worked(design, 1800);
    TimedTask* target = task(QStringLiteral("Target"), web);
    worked(target, 600);
    ASSERT_TRUE(view->save());

    const auto form = makeForm(design);
    choose(*form, target);
    pressDone(*form);
    EXPECT_TRUE(form->doneButton().showProgress());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closes->count == 1; }));
    EXPECT_EQ(syncs, 1);
    EXPECT_FALSE(form->doneButton().showProgress());
    EXPECT_EQ(closes->lastData.value<ManagedObject*>(), target);
    EXPECT_FALSE(fetch<TimedTask>(*view, design->uniqueID())) << "the converted task is gone";
    QStringList children;
    for (ATask* child : target->sortedSubtasks(DataFilter::unfiltered()))
        children.append(QStringLiteral("%1:%2").arg(child->name()).arg(child->sortedRecords(true).size()));
    children.sort();
    ASSERT_EQ(children.size(), 2) << children.join(", ").toStdString();
    EXPECT_TRUE(children.contains("Design:2")) << children.join(", ").toStdString();
    EXPECT_TRUE(children.first().endsWith(":1") || children.last().endsWith(":1"))
        << "the target's own entry moved into a sub-task of its own";
    EXPECT_FALSE(view->hasChanges()) << "saved at once";
    EXPECT_EQ(model->undoMenuItemTitle(), "Undo " + localized("ConvertTaskLabel"));

    model->undo();
    EXPECT_TRUE(target->sortedSubtasks(DataFilter::unfiltered()).isEmpty()) << "one undo takes it all back";
    ASSERT_TRUE(fetch<TimedTask>(*view, design->uniqueID()));
    EXPECT_EQ(fetch<TimedTask>(*view, design->uniqueID())->sortedRecords(true).size(), 2);
    EXPECT_EQ(target->sortedRecords(true).size(), 1);
}

TEST_F(ConvertTimedTasksFormTest, aSubTaskBecomesATaskOfTheChosenProject) {
    worked(sketch, 900);
    ASSERT_TRUE(view->save());
    const auto form = makeForm(sketch);
    choose(*form, loose);
    pressDone(*form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closes->count == 1; }));
    QStringList names;
    for (ATask* task : loose->sortedTasks(DataFilter::unfiltered()))
        names.append(QStringLiteral("%1:%2").arg(task->name()).arg(task->sortedRecords(true).size()));
    names.sort();
    EXPECT_EQ(names, (QStringList{"Loose task:0", "Sketch:1"}));
    EXPECT_TRUE(build->sortedSubtasks(DataFilter::unfiltered()).isEmpty());
}

TEST_F(ConvertTimedTasksFormTest, aFailedSaveIsReportedWithoutSyncOrCloseAndDoneTriesAgain) {
    worked(design, 3600);
    ASSERT_TRUE(view->save());
    const auto form = makeForm(design);
    choose(*form, build);
    ASSERT_TRUE(TestModel::refuseNewRows(model->coreDataCoordinator().storePath(), QStringLiteral("adata")));
    pressDone(*form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !noticeTexts(*form).isEmpty(); }));
    EXPECT_EQ(noticeTexts(*form), QStringList{localized("ConvertSaveFailedError")});
    EXPECT_EQ(syncs, 0);
    EXPECT_EQ(closes->count, 0);
    EXPECT_FALSE(form->doneButton().showProgress());
}

TEST_F(ConvertTimedTasksFormTest, DoneThatCannotConvertSaysWhyOrClosesAReadOnlyForm) {
    {
        SCOPED_TRACE("the target was deleted meanwhile");
        TimedTask* target = task(QStringLiteral("Target"), web);
        const auto form = makeForm(design);
        choose(*form, target);
        model->deleteObjects({target}, true);
        pressDone(*form);
        EXPECT_EQ(noticeTexts(*form), QStringList{localized("ConvertTargetVanishedError")});
        EXPECT_EQ(closes->count, 0);
        EXPECT_EQ(design->relatedProject(), web) << "nothing converted";
    }
    {
        SCOPED_TRACE("a team task while no one may edit it");
        auto* review = static_cast<TimedTask*>(shared->sortedTasks(DataFilter::unfiltered()).first());
        const auto form = makeForm(review);
        EXPECT_FALSE(form->enabled());
        pressDone(*form);
        EXPECT_EQ(closes->count, 1);
        EXPECT_FALSE(closes->lastData.isValid());
        EXPECT_EQ(syncs, 0);
    }
}
