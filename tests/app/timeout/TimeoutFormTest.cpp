#include "../tracking/TrackerFixture.h"

#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/timeout/TimeoutForm.h"
#include "Vellum/FormTestSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormRadioButtonCore.h"
#include "Vellum/HeadlessFormViewFactory.h"

namespace {

QStringList rowsOf(const FormElementDropDown& list) {
    QStringList rows;
    for (const FormItem& item : list.items())
        rows.append(QStringLiteral("%1%2%3").arg(QString(item.indentationLevel(), QLatin1Char('.')),
                                                 item.name(),
                                                 item.isEnabled() ? QString() : QStringLiteral(" (off)")));
    return rows;
}

} // namespace

// Design timed from 11:00; the user went idle at 11:20 and answers at 12:00.
class TimeoutFormTest : public TrackerFixture {
protected:
    void SetUp() override {
        TrackerFixture::SetUp();
        Clock::advanceForTesting(-3600);
        designRecord = tracker->start(design);
        Clock::advanceForTesting(3600);
        idleSince = Clock::now().addSecs(-40 * 60);
        other = timed(web, "Other");
        events.clear();
        trackerEvents.clear();
    }

    std::unique_ptr<TimeoutForm> makeForm() {
        auto form = std::make_unique<TimeoutForm>(*model, *tracker, HeadlessFormViewFactory::shared(),
                                                  idleSince, design);
        closes = std::make_unique<FormTesting::EventCounter<Form::Event>>(*form, Form::Event::close);
        return form;
    }
    // The user checks answer `number` and, for answers 3 and 4, picks `task` from the list.
    void answer(TimeoutForm& form, int number, ATask* task = nullptr) {
        form.choice(number).click();
        auto& list = dynamic_cast<FormDropDownCore&>(*form.taskChooseElement());
        list.choose(task ? *list.index(FormItem(task->name(), task->uniqueID())) : 0);
        form.doneElement().buttonClickedHandler()(form.doneElement());
    }
    QList<ATaskRecord*> recordsOf(ATask* task) { return task->sortedRecords(true); }

    ATaskRecord* designRecord = nullptr;
    QDateTime idleSince;
    TimedTask* other = nullptr;
    std::unique_ptr<FormTesting::EventCounter<Form::Event>> closes;
};

TEST_F(TimeoutFormTest, opensWithTheFirstAnswerAndShowsTheTaskListOnlyUnderTheAnswerThatUsesIt) {
    const auto form = makeForm();
    EXPECT_EQ(form->layout(), Form::Layout::topHeaders);
    EXPECT_EQ(form->title(), localized(QStringLiteral("TimeoutTitle")).arg(QStringLiteral("11:20\u202FAM")))
        << "the short time of the locale the fixture pins";
    EXPECT_TRUE(form->hintElement().isBig());
    EXPECT_EQ(form->defaultButton().get(), &form->doneElement());
    auto positionOfList = [&]() { return form->elements().indexOf(form->taskChooseElement()); };
    const QList<bool> firstOnly{true, false, false, false};
    auto checked = [&]() {
        QList<bool> values;
        for (int number = 1; number <= 4; ++number)
            values.append(form->choice(number).value());
        return values;
    };
    EXPECT_EQ(checked(), firstOnly);
    EXPECT_EQ(positionOfList(), -1);

    form->choice(3).click();
    EXPECT_EQ(checked(), (QList<bool>{false, false, true, false})) << "the answers exclude each other";
    EXPECT_EQ(positionOfList(), form->elements().indexOf(form->elements()[3]) + 1);
    EXPECT_EQ(form->elements()[3].get(), &form->choice(3));
    form->choice(4).click();
    EXPECT_EQ(form->elements()[positionOfList() - 1].get(), &form->choice(4));
    EXPECT_EQ(form->elements().count(form->taskChooseElement()), 1);
    form->choice(2).click();
    EXPECT_EQ(positionOfList(), -1);
}

TEST_F(TimeoutFormTest, listsOpenTimedTasksUnderTheirProjectsAndPreselectsTheTimedOne) {
    TimedTask* parent = timed(web, "Parent");
    model->createTimedSubTask(parent, QStringLiteral("Child"));
    TimedSubTask* doneChild = model->createTimedSubTask(parent, QStringLiteral("Done child"));
    doneChild->setValue(QStringLiteral("completedDate"), Clock::now());
    timed(web, "Done")->setValue(QStringLiteral("completedDate"), Clock::now());
    model->createTask(web, TaskType::mileage)->setValue(QStringLiteral("name"), QStringLiteral("Trips"));
    Project* archived = project("Archived");
    archived->setValue(QStringLiteral("completedDate"), Clock::now());
    timed(archived, "Old");

    const auto form = makeForm();
    const QStringList rows = rowsOf(*form->taskChooseElement());
    EXPECT_EQ(rows.first(), localized(QStringLiteral("TimeRecordSelectTask")) + " (off)");
    EXPECT_TRUE(rows.contains("Web (off)"));
    EXPECT_TRUE(rows.contains(".Design"));
    EXPECT_TRUE(rows.contains(".Parent (off)")) << "a task with sub-tasks cannot be timed";
    EXPECT_TRUE(rows.contains("..Child"));
    for (const char* missing : {"..Done child", ".Done", ".Trips", "Archived (off)", ".Old"})
        EXPECT_FALSE(rows.contains(QString::fromUtf8(missing))) << missing;
    EXPECT_EQ(form->taskChooseElement()->selectedValue(), design->uniqueID());
}

TEST_F(TimeoutFormTest, eachAnswerChangesTheTimersAsOneUndoStepClearsTheTimeoutAndCloses) {
    const QDateTime answered = Clock::now();
    const struct {
        const char* sentence;
        int answer;
        bool pickOther;
        // Design: its records as [start, end) in minutes from 11:00, −1 for running.
        QList<std::pair<int, int>> design;
        QList<std::pair<int, int>> other;
    } cases[] = {
        {"1 keeps the time: Design runs on", 1, false, {{0, -1}}, {}},
        {"2 drops the idle time: Design ends at 11:20", 2, false, {{0, 20}}, {}},
        {"3 switches: Design ends at 11:20, Other runs from 12:00", 3, true, {{0, 20}}, {{60, -1}}},
        {"3 without a task: Design ends, nothing runs", 3, false, {{0, 20}}, {}},
        {"4 books the idle time to Other and goes on with Design", 4, true, {{0, 20}, {60, -1}}, {{20, 60}}},
        {"4 without a task: only Design goes on", 4, false, {{0, 20}, {60, -1}}, {}},
    };
    const QDateTime eleven = answered.addSecs(-3600);
    auto spans = [&](ATask* task) {
        QList<std::pair<int, int>> result;
        for (ATaskRecord* record : recordsOf(task))
            result.append({int(eleven.secsTo(*record->timeStart()) / 60),
                           record->timeEnd() ? int(eleven.secsTo(*record->timeEnd()) / 60) : -1});
        return result;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        // Each row starts from Design running alone since 11:00.
        model->removeAllUndoActions();
        const auto form = makeForm();
        answer(*form, c.answer, c.pickOther ? other : nullptr);
        EXPECT_FALSE(tracker->timeoutDetectedAt());
        EXPECT_EQ(closes->count, 1);
        EXPECT_EQ(spans(design), c.design);
        EXPECT_EQ(spans(other), c.other);
        if (c.answer == 1) {
            EXPECT_EQ(model->undoMenuItemTitle(), QString());
            continue;
        }
        EXPECT_EQ(model->undoMenuItemTitle(),
                  "Undo " + localized(QStringLiteral("ProjectContextInteractionStopTimer")));
        model->undo();
        EXPECT_EQ(spans(design), (QList<std::pair<int, int>>{{0, -1}})) << "one undo brings the timer back";
        EXPECT_TRUE(spans(other).isEmpty());
    }
}

// Back at 11:50, the user starts Other beside Design and answers the dialog at 12:00: Other's
// time after the idle period stays, and counts once, whatever the minimum record length.
TEST_F(TimeoutFormTest, aTimerStartedAfterTheUserCameBackCountsItsTimeOnceWhateverTheAnswer) {
    const QDateTime back = Clock::now().addSecs(-10 * 60);
    Clock::advanceForTesting(-10 * 60);
    tracker->start(other);
    Clock::advanceForTesting(10 * 60);
    const QDateTime answered = Clock::now();
    const struct {
        const char* sentence;
        int answer;
        ATask* booked;
        QDateTime otherStart;
    } rows[] = {
        {"the idle time dropped", 2, nullptr, back},
        {"the idle time booked to Other", 4, other, idleSince},
    };
    for (const auto& row : rows) {
        for (const std::optional<double> minimum : {std::optional<double>(), std::optional<double>(60.0)}) {
            SCOPED_TRACE(std::string(row.sentence) +
                         (minimum ? ", with a minimum record length" : ", without a minimum record length"));
            preferences()->setValue(QStringLiteral("minRecordSeconds"),
                                    minimum ? QVariant(*minimum) : QVariant());
            model->removeAllUndoActions();
            const auto form = makeForm();
            answer(*form, row.answer, row.booked);
            ASSERT_EQ(recordsOf(other).size(), 1) << "one record, neither cut nor doubled";
            ATaskRecord* record = recordsOf(other).first();
            EXPECT_EQ(record->timeStart(), row.otherStart);
            EXPECT_EQ(record->timeEnd(), answered);
            EXPECT_EQ(recordsOf(design).first()->timeEnd(), idleSince);
            // Both timers run again for the next row.
            model->undo();
        }
    }
}
