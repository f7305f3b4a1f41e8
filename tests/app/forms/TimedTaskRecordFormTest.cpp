#include "RecordFormsFixture.h"

#include "app/Classes/forms/MileageTaskRecordForm.h"
#include "app/Classes/forms/NonWorkingRecordForm.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"
#include "app/Classes/model/AccessRights.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/FormMultilineTextInputCore.h"
#include "Vellum/HeadlessFormViewFactory.h"

class TimedTaskRecordFormTest : public RecordFormsFixture {
protected:
    std::unique_ptr<TimedTaskRecordForm> makeForm(QList<TimedTaskRecord*> records,
                                                  AData* preselected = nullptr,
                                                  std::optional<QDateTime> date = std::nullopt,
                                                  double duration = 0) {
        auto form = std::make_unique<TimedTaskRecordForm>(services(), HeadlessFormViewFactory::shared(),
                                                          std::move(records), preselected, date, duration);
        closes = std::make_unique<FormTesting::EventCounter<Form::Event>>(*form, Form::Event::close);
        return form;
    }
    TimedTaskRecord* timedEntry(ATask* on, const QDateTime& start, std::optional<qint64> seconds,
                                const QString& note = QString()) {
        auto* made = static_cast<TimedTaskRecord*>(entry(on, start, seconds));
        made->setValue(QStringLiteral("note"), note);
        return made;
    }
    // The records the form closed with.
    QList<ATaskRecord*> closedWith() const {
        QList<ATaskRecord*> records;
        for (ManagedObject* object : closes->lastData.value<ObjectList>())
            records.append(dynamic_cast<ATaskRecord*>(object));
        return records;
    }
    QList<ATaskRecord*> recordsOf(ATask* task) { return task->sortedRecords(true); }

    std::unique_ptr<FormTesting::EventCounter<Form::Event>> closes;
};

TEST_F(TimedTaskRecordFormTest, aNewRecordWaitsForItsTaskAndStoresOneRecordInOneUndoStep) {
    const auto form = makeForm({});
    EXPECT_EQ(form->title(), localized("TimeRecordAddNewTitle"));
    auto* types = dynamic_cast<FormElementDropDown*>(form->elements().first().get());
    ASSERT_TRUE(types) << "the record type comes first";
    EXPECT_EQ(types->selectedIntValue(), 1);
    EXPECT_EQ(form->tasksElement().selectedName(), localized("pleaseSelect"));
    EXPECT_FALSE(form->doneButton().enabled());
    EXPECT_EQ(form->startElement().value(), Clock::now());
    EXPECT_EQ(form->endElement().value(), Clock::now());
    EXPECT_EQ(form->durationElement().value(), 0);
    EXPECT_TRUE(form->memberElement().isHidden());
    EXPECT_TRUE(form->stopTimerButton().isHidden());

    click(form->doneButton());
    EXPECT_EQ(closes->count, 0) << "Done is off without a task";

    choose(form->tasksElement(), design->uniqueID());
    EXPECT_TRUE(form->doneButton().enabled());
    EXPECT_TRUE(form->memberElement().isHidden()) << "a local task has no member to choose";
    pick(form->startElement(), at(2024, 3, 20, 9, 30));
    EXPECT_EQ(form->durationElement().value(), 2.5 * 3600) << "the duration follows the start";
    type(form->noteElement(), QStringLiteral("Sketches"));
    click(form->doneButton());

    ASSERT_EQ(recordsOf(design).size(), 1);
    ATaskRecord* stored = recordsOf(design).first();
    EXPECT_EQ(stored->timeStart(), at(2024, 3, 20, 9, 30));
    EXPECT_EQ(stored->timeEnd(), at(2024, 3, 20, 12));
    EXPECT_EQ(stored->stringValue(QStringLiteral("note")), QStringLiteral("Sketches"));
    EXPECT_EQ(stored->userID(), QStringLiteral("ID_LOCAL_USER"));
    EXPECT_EQ(stored->value(QStringLiteral("locked")), QVariant(false)) << "explicitly open to its user";
    EXPECT_EQ(closes->count, 1);
    EXPECT_EQ(closedWith(), QList<ATaskRecord*>{stored});
    model->undo();
    EXPECT_TRUE(recordsOf(design).isEmpty()) << "one undo step takes the new record back";
}

TEST_F(TimedTaskRecordFormTest, aDayFromTheStatisticsStartsAtNineForAnHourAndAPreselectedTaskIsChosen) {
    const auto form = makeForm({}, design, at(2024, 3, 18, 9), 3600);
    EXPECT_EQ(form->tasksElement().selectedValue(), design->uniqueID());
    EXPECT_TRUE(form->doneButton().enabled());
    EXPECT_EQ(form->startElement().value(), at(2024, 3, 18, 9));
    EXPECT_EQ(form->endElement().value(), at(2024, 3, 18, 10));
    EXPECT_EQ(form->durationElement().value(), 3600);
    typeHoursAndMinutes(form->durationElement(), 2, 0);
    EXPECT_EQ(form->endElement().value(), at(2024, 3, 18, 11)) << "the start was set last: the end moves";
    click(form->doneButton());
    ASSERT_EQ(recordsOf(design).size(), 1);
    EXPECT_EQ(recordsOf(design).first()->timeEnd(), at(2024, 3, 18, 11));
}

TEST_F(TimedTaskRecordFormTest, clusterModeStoresNoonOfTheDayAndARunningRecordCountsBackFromNow) {
    Project* days = project("Days", 1);
    TimedTask* support = timed(days, "Support");
    {
        SCOPED_TRACE("a finished record");
        TimedTaskRecord* record = timedEntry(support, at(2024, 3, 18, 8), 5400);
        const auto form = makeForm({record});
        EXPECT_TRUE(form->isClusterMode());
        EXPECT_EQ(form->startElement().label(), localized("TimeRecordDateLabel"));
        EXPECT_EQ(form->startElement().mode(), DatePickerMode::date);
        EXPECT_TRUE(form->endElement().isHidden());
        EXPECT_TRUE(form->durationElement().hideLock());
        pick(form->startElement(), at(2024, 3, 19));
        EXPECT_EQ(form->durationElement().value(), 5400) << "the day does not change the duration";
        click(form->doneButton());
        EXPECT_EQ(record->timeStart(), at(2024, 3, 19, 12));
        EXPECT_EQ(record->timeEnd(), at(2024, 3, 19, 13, 30));
    }
    {
        SCOPED_TRACE("a running record");
        TimedTaskRecord* running = timedEntry(support, at(2024, 3, 20, 11), std::nullopt);
        const auto form = makeForm({running});
        EXPECT_FALSE(form->startElement().enabled());
        EXPECT_TRUE(form->durationElement().hideLock());
        typeHoursAndMinutes(form->durationElement(), 2, 15);
        click(form->doneButton());
        EXPECT_EQ(running->timeStart(), at(2024, 3, 20, 9, 45)) << "now minus the duration";
        EXPECT_FALSE(running->timeEnd()) << "still running";
    }
    {
        SCOPED_TRACE("a running record whose duration the user left alone");
        TimedTaskRecord* running = timedEntry(support, at(2024, 3, 20, 11), std::nullopt);
        const auto form = makeForm({running});
        Clock::advanceForTesting(1200);
        type(form->noteElement(), QStringLiteral("Call"));
        click(form->doneButton());
        EXPECT_EQ(running->timeStart(), at(2024, 3, 20, 11)) << "the time the form was open still counts";
        EXPECT_FALSE(running->timeEnd());
        EXPECT_EQ(running->stringValue(QStringLiteral("note")), QStringLiteral("Call"));
    }
    {
        SCOPED_TRACE("a negative duration typed for a running record");
        TimedTaskRecord* running = timedEntry(timed(days, "Review"), at(2024, 3, 20, 11), std::nullopt);
        const auto form = makeForm({running});
        typeHoursAndMinutes(form->durationElement(), -1, 0);
        click(form->doneButton());
        EXPECT_EQ(running->timeStart(), Clock::now()) << "it cannot have started in the future";
        EXPECT_FALSE(running->timeEnd());
    }
    {
        SCOPED_TRACE("a running record stopped elsewhere while its form was open");
        TimedTask* calls = timed(days, "Calls");
        auto* running = static_cast<TimedTaskRecord*>(tracker->start(calls));
        Clock::advanceForTesting(1800);
        const auto form = makeForm({running});
        Clock::advanceForTesting(1800);
        tracker->stop(calls, Clock::now());
        ASSERT_TRUE(running->timeEnd());
        type(form->noteElement(), QStringLiteral("Call"));
        click(form->doneButton());
        EXPECT_EQ(running->duration(), 3600) << "the time it ran, not the time shown when the form opened";
        EXPECT_TRUE(running->timeEnd());
    }
}

TEST_F(TimedTaskRecordFormTest, anEndBeforeTheStartIsStoredAsAnEmptyRecord) {
    Project* days = project("Days", 1);
    TimedTask* support = timed(days, "Support");
    const struct {
        const char* sentence;
        ATask* task;
        std::function<void(TimedTaskRecordForm&)> edit;
        QDateTime start;
    } cases[] = {
        {"slot mode: the end picked before the start", design,
         [](TimedTaskRecordForm& form) { pick(form.endElement(), at(2024, 3, 18, 7)); }, at(2024, 3, 18, 8)},
        {"cluster mode: a negative duration", support,
         [](TimedTaskRecordForm& form) {
             dynamic_cast<FormDurationInputCore&>(form.durationElement())
                 .fieldTextDidChange(FormDurationInputCore::Field::hours, QStringLiteral("-1"));
         },
         at(2024, 3, 18, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        TimedTaskRecord* record = timedEntry(c.task, at(2024, 3, 18, 8), 3600);
        const auto form = makeForm({record});
        c.edit(*form);
        EXPECT_LT(form->durationElement().value(), 0) << "the form shows the negative duration";
        click(form->doneButton());
        EXPECT_EQ(record->timeStart(), c.start);
        EXPECT_EQ(record->timeEnd(), c.start);
    }
}

TEST_F(TimedTaskRecordFormTest, aDurationTooLongForTheCalendarIsRefusedAndTheRecordKeepsItsTimes) {
    Project* days = project("Days", 1);
    TimedTask* support = timed(days, "Support");
    const struct {
        const char* sentence;
        ATask* task;
        std::optional<qint64> seconds;
    } cases[] = {
        {"slot mode: the start moves back by the duration", design, 3600},
        {"cluster mode: a running record counts back from now", support, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        TimedTaskRecord* record = timedEntry(c.task, at(2024, 3, 18, 8), c.seconds);
        const QVariant end = record->value(QStringLiteral("timeEnd"));
        const auto form = makeForm({record});
        auto& duration = dynamic_cast<FormDurationInputCore&>(form->durationElement());
        duration.fieldTextDidChange(FormDurationInputCore::Field::hours, QStringLiteral("1e15"));
        EXPECT_FALSE(duration.isValid()) << "no date lies that many hours back";
        click(form->doneButton());
        EXPECT_EQ(closes->count, 0) << "Done waits for a duration that can be stored";
        dynamic_cast<FormMultilineTextInputCore&>(form->noteElement()).dismiss();
        EXPECT_EQ(closes->count, 0) << "so does the note's dismiss key";
        EXPECT_EQ(record->timeStart(), at(2024, 3, 18, 8));
        EXPECT_EQ(record->value(QStringLiteral("timeEnd")), end);
    }
}

TEST_F(TimedTaskRecordFormTest, theRoundingHintShowsTheDurationAsTheTaskRoundsIt) {
    // Methods: 0 down, 1 nearest, 2 up; no step counts as a minute.
    const struct {
        const char* sentence;
        QVariant minutes;
        QVariant method;
        qint64 seconds;
        QString rounded;
        QString step;
        const char* methodKey;
    } cases[] = {
        {"20 min with 15 min up is 30 min", 15, 2, 1200, "00:30", "15", "TimedTaskRoundingOptionUp"},
        {"20 min with 15 min down is 15 min", 15, 0, 1200, "00:15", "15", "TimedTaskRoundingOptionDown"},
        {"20 min with 15 min to the nearest is 15 min", 15, 1, 1200, "00:15", "15",
         "TimedTaskRoundingOptionNearest"},
        {"22.5 min with 15 min to the nearest is 30 min: halves go up", 15, 1, 1350, "00:30", "15",
         "TimedTaskRoundingOptionNearest"},
        {"50 min with 60 min up is an hour", 60, 2, 3000, "01:00", "60", "TimedTaskRoundingOptionUp"},
        {"no rule: down to the minute", QVariant(), QVariant(), 1230, "00:20", "1",
         "TimedTaskRoundingOptionDown"},
        {"a step of 0 is a minute", 0, 2, 1230, "00:21", "1", "TimedTaskRoundingOptionUp"},
        {"an unknown method rounds to the nearest", 30, 7, 2640, "00:30", "30",
         "TimedTaskRoundingOptionNearest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        design->setValue(QStringLiteral("roundingMinutes"), c.minutes);
        design->setValue(QStringLiteral("roundingMethod"), c.method);
        const auto form = makeForm({syncedEntry(design, at(2024, 3, 18, 8), c.seconds)});
        EXPECT_EQ(form->durationHintElement().value(),
                  localized("TimeRecordDurationHintLabel").arg(c.rounded, c.step, localized(c.methodKey)));
    }
}

TEST_F(TimedTaskRecordFormTest, stopGoesThroughTheTrackerAsOneUndoStepAndDoneKeepsARecordRunning) {
    ATaskRecord* running = tracker->start(design);
    Clock::advanceForTesting(1800);
    {
        SCOPED_TRACE("Done without stopping");
        const auto form = makeForm({static_cast<TimedTaskRecord*>(running)});
        EXPECT_TRUE(form->isRunningRecord());
        EXPECT_FALSE(form->stopTimerButton().isHidden());
        EXPECT_FALSE(form->endElement().enabled());
        EXPECT_FALSE(form->endElement().value());
        pick(form->startElement(), at(2024, 3, 20, 11));
        click(form->doneButton());
        EXPECT_EQ(running->timeStart(), at(2024, 3, 20, 11));
        EXPECT_FALSE(running->timeEnd());
    }
    takeTrackerEvents();
    events.clear();
    const auto form = makeForm({static_cast<TimedTaskRecord*>(running)});
    click(form->stopTimerButton());
    EXPECT_EQ(running->timeEnd(), Clock::now());
    EXPECT_TRUE(takeTrackerEvents().contains(TrackerEvent::stopped)) << "the tracker's own stop";
    EXPECT_TRUE(events.contains(Event::taskRecordChanged));
    EXPECT_TRUE(form->stopTimerButton().isHidden());
    EXPECT_TRUE(form->endElement().enabled());
    EXPECT_TRUE(form->startElement().enabled());
    EXPECT_EQ(form->endElement().value(), Clock::now());
    EXPECT_EQ(closes->count, 0) << "the form stays open";
    EXPECT_TRUE(model->undoMenuItemTitle().value_or(QString()).contains(
        localized("ProjectContextInteractionStopTimer")));
    model->undo();
    EXPECT_FALSE(running->timeEnd()) << "one undo step runs the timer again";
}

TEST_F(TimedTaskRecordFormTest, anEntryStoppedElsewhereWhileItsFormIsOpenStaysStoppedOnDone) {
    ATaskRecord* running = tracker->start(design);
    Clock::advanceForTesting(1800);
    const auto form = makeForm({static_cast<TimedTaskRecord*>(running)});
    tracker->stop(design, Clock::now());
    const std::optional<QDateTime> stoppedAt = running->timeEnd();
    ASSERT_TRUE(stoppedAt);
    Clock::advanceForTesting(600);
    type(form->noteElement(), QStringLiteral("Call"));
    click(form->doneButton());
    EXPECT_EQ(running->timeEnd(), stoppedAt) << "the stop made elsewhere holds";
    EXPECT_EQ(running->stringValue(QStringLiteral("note")), QStringLiteral("Call"));
    EXPECT_TRUE(model->runningRecords(TaskType::all).isEmpty()) << "no timer runs again";
}

TEST_F(TimedTaskRecordFormTest, editingSeveralRecordsLeavesTheRecordsOfACompletedTaskAlone) {
    TimedTask* old = timed(web, "Old");
    TimedTask* review = timed(web, "Review");
    const QList<TimedTaskRecord*> two = {timedEntry(design, at(2024, 3, 18, 8), 3600, QStringLiteral("a")),
                                         timedEntry(old, at(2024, 3, 18, 10), 3600, QStringLiteral("b"))};
    old->setValue(QStringLiteral("completedDate"), at(2024, 3, 19));
    ASSERT_TRUE(view->save());
    ASSERT_FALSE(AccessRights::canEdit(two[1]));
    const auto form = makeForm(two);
    choose(form->tasksElement(), review->uniqueID());
    type(form->noteElement(), QStringLiteral("Check"));
    click(form->doneButton());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closes->count == 1; }));
    EXPECT_EQ(two[0]->relatedTask(), review);
    EXPECT_EQ(two[0]->stringValue(QStringLiteral("note")), QStringLiteral("Check"));
    EXPECT_EQ(two[1]->relatedTask(), old) << "a record of a completed task stays where it is";
    EXPECT_EQ(two[1]->stringValue(QStringLiteral("note")), QStringLiteral("b"));
}

TEST_F(TimedTaskRecordFormTest, editingSeveralRecordsWritesOnlyWhatTheUserChangedAndSavesAtOnce) {
    TimedTask* other = timed(web, "Other");
    const QList<TimedTaskRecord*> three = {timedEntry(design, at(2024, 3, 18, 8), 3600, QStringLiteral("a")),
                                           timedEntry(design, at(2024, 3, 18, 10), 3600, QStringLiteral("b")),
                                           timedEntry(other, at(2024, 3, 18, 12), 3600, QStringLiteral("c"))};
    for (TimedTaskRecord* record : three)
        record->setValue(QStringLiteral("lastModified"), at(2024, 3, 1));
    ASSERT_TRUE(view->save());
    const auto form = makeForm(three);
    EXPECT_EQ(form->title(), localized("TimeRecordEditMultipleTitle").arg("3"));
    for (const FormElement* hidden :
         std::initializer_list<const FormElement*>{&form->startElement(), &form->endElement(),
                                                   &form->durationElement(), &form->durationHintElement()})
        EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(form->tasksElement().selectedValue(), design->uniqueID()) << "the first record's task";
    EXPECT_TRUE(form->noteElement().value().isEmpty());

    type(form->noteElement(), QStringLiteral("Review"));
    click(form->doneButton());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closes->count == 1; }));
    EXPECT_EQ(names(QList<ATaskRecord*>(three.begin(), three.end()), "note"),
              (QStringList{"Review", "Review", "Review"}));
    EXPECT_EQ(three[2]->relatedTask(), other) << "the task was not changed";
    EXPECT_EQ(three[1]->timeStart(), at(2024, 3, 18, 10)) << "times are not touched";
    for (TimedTaskRecord* record : three)
        EXPECT_EQ(record->value(QStringLiteral("lastModified")), QVariant(Clock::now()));
    EXPECT_FALSE(view->hasChanges()) << "saved at once";
    model->undo();
    EXPECT_EQ(names(QList<ATaskRecord*>(three.begin(), three.end()), "note"), (QStringList{"a", "b", "c"}))
        << "one undo step";
}

TEST_F(TimedTaskRecordFormTest, aFailedSaveOfSeveralRecordsIsShownAndDoneTriesAgain) {
    const QList<TimedTaskRecord*> two = {timedEntry(design, at(2024, 3, 18, 8), 3600),
                                         timedEntry(design, at(2024, 3, 18, 10), 3600)};
    ASSERT_TRUE(view->save());
    const auto form = makeForm(two);
    type(form->noteElement(), QStringLiteral("Review"));
    ASSERT_TRUE(refuseRecordUpdates());
    click(form->doneButton());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !noticeTexts(*form).isEmpty(); }));
    EXPECT_EQ(noticeTexts(*form), QStringList{localized("TimeRecordSaveFailedError")});
    EXPECT_EQ(closes->count, 0) << "the form stays open";
    EXPECT_FALSE(form->doneButton().showProgress());

    ASSERT_TRUE(allowRecordUpdates());
    click(form->doneButton());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closes->count == 1; }));
    EXPECT_TRUE(noticeTexts(*form).isEmpty());
    EXPECT_FALSE(view->hasChanges());
    EXPECT_EQ(two[1]->stringValue(QStringLiteral("note")), QStringLiteral("Review"));
}

TEST_F(TimedTaskRecordFormTest, movingARecordToATeamTaskReplacesItAndTheFormClosesWithTheCopy) {
    signIn(TeamMember::Role::admin);
    TimedTask* review = teamTask("Review");
    TimedTaskRecord* record = timedEntry(design, at(2024, 3, 18, 8), 3600, QStringLiteral("moved"));
    const QString oldID = record->uniqueID();
    const auto form = makeForm({record});
    EXPECT_TRUE(form->memberElement().isHidden());
    choose(form->tasksElement(), review->uniqueID());
    EXPECT_FALSE(form->memberElement().isHidden()) << "an administrator books team tasks for members";
    choose(form->memberElement(), QStringLiteral("m-2"));
    click(form->doneButton());

    EXPECT_TRUE(record->isDeleted());
    ASSERT_EQ(recordsOf(review).size(), 1);
    ATaskRecord* copy = recordsOf(review).first();
    EXPECT_NE(copy->uniqueID(), oldID);
    EXPECT_EQ(copy->stringValue(QStringLiteral("note")), QStringLiteral("moved"));
    EXPECT_EQ(copy->userID(), QStringLiteral("m-2"));
    EXPECT_EQ(closedWith(), QList<ATaskRecord*>{copy});
    EXPECT_EQ(form->records(), QList<TimedTaskRecord*>{static_cast<TimedTaskRecord*>(copy)});
}

TEST_F(TimedTaskRecordFormTest, aMemberTheListDoesNotKnowKeepsTheRecordsUser) {
    signIn(TeamMember::Role::admin);
    TimedTask* review = teamTask("Review");
    TimedTaskRecord* record = timedEntry(review, at(2024, 3, 18, 8), 3600);
    record->setValue(QStringLiteral("userID"), QStringLiteral("m-gone"));
    const auto form = makeForm({record});
    EXPECT_EQ(form->memberElement().selectedName(), QStringLiteral("-"));
    click(form->doneButton());
    EXPECT_EQ(record->userID(), QStringLiteral("m-gone"));
}

TEST_F(TimedTaskRecordFormTest, aRecordOfACompletedTaskNamesTheTaskAndIsReadOnly) {
    design->setValue(QStringLiteral("name"), QStringLiteral("Design *v2*"));
    design->setValue(QStringLiteral("completedDate"), at(2024, 3, 19));
    const auto form = makeForm({timedEntry(design, at(2024, 3, 18, 8), 3600)});
    auto* notice = dynamic_cast<FormElementHintText*>(form->elements().first().get());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->value(), localized("FormDisabledCompleted").arg(QStringLiteral("Design \\*v2\\*")));
    EXPECT_FALSE(form->enabled());
}

TEST_F(TimedTaskRecordFormTest, theRecordTypeSwitchReplacesTheFormWithTheChosenRecordsFormForTheSameDay) {
    const auto form = makeForm({}, design, at(2024, 3, 18, 9), 1800);
    auto& types = dynamic_cast<FormDropDownCore&>(*form->elements().first());
    FormTesting::EventCounter<Form::Event> replaced(*form, Form::Event::replaceForm);
    types.choose(3);
    const auto absence = std::dynamic_pointer_cast<NonWorkingRecordForm>(Form::formFrom(replaced.lastData));
    ASSERT_TRUE(absence);
    EXPECT_EQ(absence->startAndDueDateElement().fromValue(), at(2024, 3, 18, 9));
    types.choose(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<MileageTaskRecordForm>(Form::formFrom(replaced.lastData)));
    types.choose(0);
    const auto timed = std::dynamic_pointer_cast<TimedTaskRecordForm>(Form::formFrom(replaced.lastData));
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->tasksElement().selectedValue(), design->uniqueID());
    EXPECT_EQ(timed->endElement().value(), at(2024, 3, 18, 10)) << "a new time record lasts an hour";
}

TEST_F(TimedTaskRecordFormTest, editingSeveralRecordsWritesTheTaskOrTheMemberAloneWhenOnlyThatChanged) {
    signIn(TeamMember::Role::admin);
    TimedTask* review = teamTask("Review");
    TimedTask* audit = timed(review->relatedProject(), "Audit");
    audit->setValue(QStringLiteral("source"), 1);
    const struct {
        const char* sentence;
        std::function<void(TimedTaskRecordForm&)> edit;
        ATask* task;
        QString user;
    } cases[] = {
        {"the task", [&](TimedTaskRecordForm& form) { choose(form.tasksElement(), audit->uniqueID()); },
         audit, QStringLiteral("m-gone")},
        {"the member", [](TimedTaskRecordForm& form) { choose(form.memberElement(), QStringLiteral("m-2")); },
         review, QStringLiteral("m-2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const QList<TimedTaskRecord*> two = {
            timedEntry(review, at(2024, 3, 18, 8), 3600, QStringLiteral("a")),
            timedEntry(review, at(2024, 3, 18, 10), 3600, QStringLiteral("b"))};
        for (TimedTaskRecord* record : two)
            record->setValue(QStringLiteral("userID"), QStringLiteral("m-gone"));
        const auto form = makeForm(two);
        c.edit(*form);
        click(form->doneButton());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return closes->count == 1; }));
        EXPECT_EQ(names(QList<ATaskRecord*>(two.begin(), two.end()), "note"), (QStringList{"a", "b"}));
        for (TimedTaskRecord* record : two) {
            EXPECT_EQ(record->relatedTask(), c.task);
            EXPECT_EQ(record->userID(), c.user);
        }
        model->deleteRecords({two.begin(), two.end()}, true);
    }
}

// Moving the start of an entry from 23:00 to 01:00 to another day keeps its two hours.
TEST_F(TimedTaskRecordFormTest, movingTheStartToAnotherDayMovesTheEndAndKeepsTheDuration) {
    TimedTaskRecord* record = timedEntry(design, at(2024, 3, 18, 23), 2 * 3600);
    const auto form = makeForm({record});
    pick(form->startElement(), at(2024, 3, 15, 23));
    EXPECT_EQ(form->endElement().value(), at(2024, 3, 16, 1));
    EXPECT_EQ(form->durationElement().value(), 2 * 3600);
    click(form->doneButton());
    EXPECT_EQ(record->timeStart(), at(2024, 3, 15, 23));
    EXPECT_EQ(record->timeEnd(), at(2024, 3, 16, 1));
}

// Design's timer runs since 11:00 and Review's since 11:30; the user moves Design's running
// entry, alone or with a finished one, to Review.
TEST_F(TimedTaskRecordFormTest, aRunningEntryMovedToATaskWhoseTimerRunsTakesThatTimersPlace) {
    const struct {
        const char* sentence;
        bool withFinished;
    } cases[] = {{"the running entry alone", false}, {"with a finished entry", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        TimedTask* review = timed(web, "Review");
        TimedTaskRecord* moved = timedEntry(design, at(2024, 3, 20, 11), std::nullopt);
        TimedTaskRecord* reviewing = timedEntry(review, at(2024, 3, 20, 11, 30), std::nullopt);
        QList<TimedTaskRecord*> edited = {moved};
        if (c.withFinished)
            edited.append(timedEntry(design, at(2024, 3, 20, 8), 3600));
        takeTrackerEvents();
        const auto form = makeForm(edited);
        choose(form->tasksElement(), review->uniqueID());
        click(form->doneButton());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return closes->count == 1; }));

        EXPECT_EQ(moved->relatedTask(), review);
        EXPECT_FALSE(moved->timeEnd()) << "the moved entry goes on";
        EXPECT_EQ(reviewing->timeEnd(), Clock::now()) << "Review's own timer stops";
        EXPECT_EQ(runningRecordOf(review), moved);
        EXPECT_EQ(model->runningRecords(TaskType::all), QList<ATaskRecord*>{moved});
        EXPECT_EQ(takeTrackerEvents(), QList<TrackerEvent>{TrackerEvent::stopped});
        EXPECT_DOUBLE_EQ(review->activeTime(true), 3600) << "Review counts the hour since 11:00";
        model->undo();
        EXPECT_EQ(moved->relatedTask(), design);
        EXPECT_FALSE(reviewing->timeEnd()) << "one undo step runs Review's timer again";
        model->deleteRecords({edited.begin(), edited.end()}, true);
        model->deleteObjects({review}, true);
    }
}

// Design's and Sketch's timers run; the user moves both running entries together to Review.
// The second move must not stop the first moved entry, which a Stop shorter than the
// shortest kept record would delete; the second ends with its time so far, so that Review
// runs one timer and counts both.
TEST_F(TimedTaskRecordFormTest, twoRunningEntriesMovedTogetherAreBothKept) {
    preferences()->setValue(QStringLiteral("minRecordSeconds"), 3600);
    TimedTask* review = timed(web, "Review");
    TimedTask* sketch = timed(web, "Sketch");
    TimedTaskRecord* first = timedEntry(design, at(2024, 3, 20, 11, 45), std::nullopt);
    TimedTaskRecord* second = timedEntry(sketch, at(2024, 3, 20, 11, 50), std::nullopt);
    const auto form = makeForm({first, second});
    choose(form->tasksElement(), review->uniqueID());
    click(form->doneButton());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closes->count == 1; }));

    for (TimedTaskRecord* moved : {first, second}) {
        EXPECT_FALSE(moved->isDeleted()) << "a record the user moved is kept";
        EXPECT_EQ(moved->relatedTask(), review);
    }
    EXPECT_FALSE(first->timeEnd()) << "the first moved entry runs on";
    EXPECT_EQ(second->timeEnd(), Clock::now());
    EXPECT_EQ(model->runningRecords(TaskType::all), QList<ATaskRecord*>{first});
    EXPECT_EQ(review->roundedTimeSpent(DataFilter()), 25 * 60)
        << "15 minutes of Design's entry and 10 of Sketch's";
}
