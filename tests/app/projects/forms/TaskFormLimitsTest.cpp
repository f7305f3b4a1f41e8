#include "../../forms/TaskFormFixture.h"

#include "app/Classes/forms/FixedRateSubTaskForm.h"
#include "app/Classes/forms/FixedRateTaskForm.h"
#include "app/Classes/forms/MileageTaskForm.h"
#include "app/Classes/forms/TimedSubTaskForm.h"
#include "app/Classes/forms/TimedTaskForm.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/TeamSharing.h"
#include "app/Classes/projects/forms/CategoryForm.h"
#include "app/Classes/projects/forms/ProjectForm.h"

#include "Vellum/FormButtonCore.h"
#include "Vellum/FormElementTextInput.h"

using namespace TaskFormActions;

namespace {

// One form in which the user names what Done saves.
struct NamedForm {
    const char* what;
    std::shared_ptr<Form> form;
    FormElementTextInput* name;
    FormElementButton* done;
};

} // namespace

// The limits every task form keeps the same way: a required name is trimmed, and blanks
// alone are refused like no name (Done stays disabled); planned times, budgets and rates
// below 0 are refused on Done with a notice that names the field, and nothing is saved.
class TaskFormLimitsTest : public TaskFormFixture {
protected:
    void SetUp() override {
        TaskFormFixture::SetUp();
        sharing =
            std::make_unique<TeamSharing>(*model, [](std::function<void()> completion) { completion(); });
        timed = task<TimedTask>(QStringLiteral("Design"), home);
        prints = task<FixedRateTask>(QStringLiteral("Prints"), home);
        ASSERT_TRUE(view->save());
    }
    void TearDown() override {
        sharing.reset();
        TaskFormFixture::TearDown();
    }
    template <class F> NamedForm namedForm(const char* what, std::shared_ptr<F> form) {
        return {what, form, &form->nameElement(), &form->doneButton()};
    }
    // Every form that requires a name, each adding (or, for a fixed-rate task, editing) one.
    QList<NamedForm> namedForms() {
        const auto factory = HeadlessFormViewFactory::shared();
        QList<NamedForm> forms{
            namedForm("a category",
                      std::make_shared<CategoryForm>(
                          *model, *sharing, factory, nullptr, nullptr,
                          [](const ShareQuestion&, std::function<void(bool)> answer) { answer(true); })),
            namedForm("a project",
                      std::make_shared<ProjectForm>(*model, *sharing, nullptr, factory, nullptr, home)),
            namedForm("a timed task", std::make_shared<TimedTaskForm>(*model, factory, nullptr, home)),
            namedForm("a timed sub-task",
                      std::make_shared<TimedSubTaskForm>(*model, factory, nullptr, timed)),
            namedForm("a fixed-rate task", std::make_shared<FixedRateTaskForm>(*model, factory, prints)),
            namedForm("a fixed-rate item",
                      std::make_shared<FixedRateSubTaskForm>(*model, factory, nullptr, prints, std::nullopt)),
            namedForm("a mileage task", std::make_shared<MileageTaskForm>(*model, factory, nullptr, home)),
        };
        auto group = std::make_shared<FixedRateSubTaskForm>(*model, factory, nullptr, home, std::nullopt);
        chooseValue(group->tasksElement(), FixedRateSubTaskForm::newGroupIdentifier());
        forms.append({"the new group of a fixed-rate item", group, &group->newGroupNameElement(),
                      &group->doneButton()});
        return forms;
    }
    AData* savedNamed(const QString& form, const QString& name) {
        if (form == "project")
            return named<Project>(name);
        if (form == "timed")
            return named<TimedTask>(name);
        if (form == "subtask")
            return named<TimedSubTask>(name);
        if (form == "fixed")
            return named<FixedRateTask>(name);
        return named<MileageTask>(name);
    }
    static bool doneEnabledSoon(FormElementButton& done, bool enabled) {
        return TestSupport::waitUntil([&] { return done.enabled() == enabled; });
    }

    std::unique_ptr<TeamSharing> sharing;
    TimedTask* timed = nullptr;
    FixedRateTask* prints = nullptr;
};

TEST_F(TaskFormLimitsTest, aRequiredNameIsTrimmedAndBlanksAloneAreRefusedLikeNoName) {
    const struct {
        const char* sentence;
        QString typed;
        bool accepted;
        QString saved;
    } cases[] = {
        {"three spaces are no name", QStringLiteral("   "), false, QString()},
        {"a tab and a line break are no name", QStringLiteral("\t\n"), false, QString()},
        {"the empty text is no name", QString(), false, QString()},
        {"blanks around a name are dropped", QStringLiteral("  Web  "), true, QStringLiteral("Web")},
        {"a plain name is saved as typed", QStringLiteral("Web site"), true, QStringLiteral("Web site")},
    };
    for (const auto& c : cases) {
        for (const NamedForm& each : namedForms()) {
            SCOPED_TRACE(std::string(c.sentence) + " in " + each.what);
            watch(*each.form);
            type(*each.name, QStringLiteral("x")); // a change, so that the rule runs on the next text
            ASSERT_TRUE(doneEnabledSoon(*each.done, true));
            type(*each.name, c.typed);
            EXPECT_TRUE(doneEnabledSoon(*each.done, c.accepted));
            // Done is clicked as the user clicks it: a disabled button does nothing.
            dynamic_cast<FormButtonCore&>(*each.done).click();
            if (!c.accepted) {
                EXPECT_EQ(closes->count, 0);
                continue;
            }
            ASSERT_EQ(closes->count, 1);
            auto* saved = dynamic_cast<AData*>(closedWith());
            ASSERT_TRUE(saved);
            // The new group names the group, not the item that Done hands back.
            if (QByteArray(each.what).contains("group"))
                saved = dynamic_cast<FixedRateSubTask*>(saved)->relatedTask();
            EXPECT_EQ(saved->name(), c.saved);
        }
    }
}

TEST_F(TaskFormLimitsTest, plannedTimesBudgetsAndRatesBelowZeroAreRefusedWithANotice) {
    const auto factory = HeadlessFormViewFactory::shared();
    enum Field { plannedTime, plannedBudget, rate };
    const struct {
        const char* sentence;
        const char* form; // project, timed, subtask, fixed, mileage
        Field field;
        int amount; // hours for a planned time, money otherwise
        bool refused;
    } cases[] = {
        {"a project's planned time of -3 h", "project", plannedTime, -3, true},
        {"a project's planned budget of -100", "project", plannedBudget, -100, true},
        {"a project's hourly rate of -40", "project", rate, -40, true},
        {"a project's planned time of 0 h", "project", plannedTime, 0, false},
        {"a project's planned time of 3 h", "project", plannedTime, 3, false},
        {"a task's planned time of -3 h", "timed", plannedTime, -3, true},
        {"a task's planned budget of -100", "timed", plannedBudget, -100, true},
        {"a task's hourly rate of -40", "timed", rate, -40, true},
        {"a task's planned time of 3 h", "timed", plannedTime, 3, false},
        {"a sub-task's planned time of -3 h", "subtask", plannedTime, -3, true},
        {"a sub-task's planned budget of -100", "subtask", plannedBudget, -100, true},
        {"a sub-task's hourly rate of -40", "subtask", rate, -40, true},
        {"a sub-task's planned time of 3 h", "subtask", plannedTime, 3, false},
        {"a fixed-rate task's planned budget of -100", "fixed", plannedBudget, -100, true},
        {"a fixed-rate task's planned budget of 100", "fixed", plannedBudget, 100, false},
        {"a mileage task's planned budget of -100", "mileage", plannedBudget, -100, true},
        {"a mileage task's rate of -1", "mileage", rate, -1, true},
        {"a mileage task's rate of 1", "mileage", rate, 1, false},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const QString form = QString::fromUtf8(c.form);
        const QString name = QStringLiteral("Limit %1").arg(++made);
        std::shared_ptr<Form> shown;
        FormElementTextInput* nameInput = nullptr;
        FormElementDurationInput* time = nullptr;
        FormElementMoneyInput* budget = nullptr;
        FormElementMoneyInput* rateInput = nullptr;
        FormElementButton* done = nullptr;
        auto take = [&](auto made) {
            shown = made;
            nameInput = &made->nameElement();
            budget = &made->plannedBudgetElement();
            done = &made->doneButton();
            return made;
        };
        if (form == "project") {
            auto f = take(std::make_shared<ProjectForm>(*model, *sharing, nullptr, factory, nullptr, home));
            time = &f->plannedTimeElement();
            rateInput = &f->hourlyRateElement();
        } else if (form == "timed") {
            auto f = take(std::make_shared<TimedTaskForm>(*model, factory, nullptr, home));
            time = &f->plannedDurationElement();
            rateInput = &f->hourlyRateElement();
        } else if (form == "subtask") {
            auto f = take(std::make_shared<TimedSubTaskForm>(*model, factory, nullptr, timed));
            time = &f->plannedDurationElement();
            rateInput = &f->hourlyRateElement();
        } else if (form == "fixed") {
            take(std::make_shared<FixedRateTaskForm>(*model, factory, prints));
        } else {
            auto f = take(std::make_shared<MileageTaskForm>(*model, factory, nullptr, home));
            rateInput = &f->rateElement();
        }
        watch(*shown);
        type(*nameInput, name);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return done->enabled(); }));
        QString label;
        switch (c.field) {
        case plannedTime:
            enterHours(*time, c.amount);
            label = time->label();
            break;
        case plannedBudget:
            enter(*budget, QString::number(c.amount));
            label = budget->label();
            break;
        case rate:
            if (form != "project" && form != "mileage")
                click(*dynamic_cast<FormElementDetailActionButton*>(rateInput->detailElement().get()));
            enter(*rateInput, QString::number(c.amount));
            label = rateInput->label();
            break;
        }
        press(*done);
        if (c.refused) {
            EXPECT_EQ(noticeTexts(*shown),
                      QStringList{localized(QStringLiteral("FormNegativeAmountError")).arg(label)});
            EXPECT_EQ(closes->count, 0) << "the form stays open";
            EXPECT_FALSE(savedNamed(form, name)) << "nothing is saved";
        } else {
            EXPECT_TRUE(noticeTexts(*shown).isEmpty());
            EXPECT_EQ(closes->count, 1);
        }
    }
}
