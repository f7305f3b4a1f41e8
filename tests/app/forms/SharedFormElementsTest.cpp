#include "../model/ProjectsFixture.h"

#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/forms/SharedFormElements.h"
#include "app/Classes/settings/DateFormatter.h"
#include "Vellum/FormTestSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormDatePickerCore.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormDurationInputCore.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"

namespace {

QStringList namesOf(const FormElementDropDown& dropDown) {
    QStringList names;
    for (const FormItem& item : dropDown.items())
        names.append(item.isSeparator() ? QStringLiteral("-") : item.name());
    return names;
}

QStringList valuesOf(const FormElementDropDown& dropDown) {
    QStringList values;
    for (const FormItem& item : dropDown.items())
        values.append(item.isSeparator() ? QStringLiteral("-") : item.value());
    return values;
}

} // namespace

class SharedFormElementsTest : public ProjectsFixture {
protected:
    FormTesting::PlainForm form;
};

TEST_F(SharedFormElementsTest, theTeamNoticeExplainsOnlyTeamObjectsWhileNobodyIsSignedIn) {
    Project* local = project(QStringLiteral("Local"));
    Project* team = project(QStringLiteral("Team"));
    team->setValue(QStringLiteral("source"), 1);
    TimedTask* teamTask = task(QStringLiteral("Team task"), team);
    teamTask->setValue(QStringLiteral("source"), 1);
    TimedTaskRecord* teamRecord = worked(teamTask, 3600);
    teamRecord->setValue(QStringLiteral("source"), 1);
    TimedTaskRecord* localRecord = worked(task(QStringLiteral("Mine"), local), 3600);
    const struct {
        const char* sentence;
        ManagedObject* object;
        bool signedIn;
        bool notice;
    } cases[] = {
        {"no object", nullptr, false, false},
        {"a local project", local, false, false},
        {"a local record", localRecord, false, false},
        {"a team project, signed out", team, false, true},
        {"a team task, signed out", teamTask, false, true},
        {"a team record, signed out", teamRecord, false, true},
        {"a team project, signed in", team, true, false},
        {"a team record, signed in", teamRecord, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        if (c.signedIn)
            signIn(TeamMember::Role::user);
        else
            model->teamSession().setMember(std::nullopt);
        FormTesting::PlainForm built;
        disableIfTeamLoginMissing(built, c.object, model->teamSession());
        ASSERT_EQ(built.elements().size(), c.notice ? 1 : 0);
        if (!c.notice)
            continue;
        const auto hint = std::dynamic_pointer_cast<FormElementHintText>(built.elements().first());
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->value(), localized(QStringLiteral("FormDisabledNotLoggedIn")));
        EXPECT_NE(hint->value(), QStringLiteral("FormDisabledNotLoggedIn")) << "the key has an English text";
        EXPECT_TRUE(hint->parseMarkdown());
        EXPECT_TRUE(built.enabled()) << "the notice itself blocks nothing";
    }
}

TEST_F(SharedFormElementsTest, theTypeDropDownsOfferTheirTypesAndReplaceTheFormWithTheChosenOne) {
    Project* web = project(QStringLiteral("Web"));
    const struct {
        const char* sentence;
        std::function<void(Form&)> add;
        QStringList names;
        qint64 selected;
        bool transparentGap;
    } cases[] = {
        {"task types",
         [&](Form& into) { addTaskTypeElement(into, *model, TaskType::mileage, web); },
         {"FormTimedTask", "FormMileageTask", "FormFixedRateTask"},
         2,
         false},
        {"record types",
         [&](Form& into) {
             addRecordTypeElement(into, RecordFormServices{*model}, RecordType::fixedRate, web, at(2024, 3, 18, 9));
         },
         {"FormRecordTypeTimed", "FormRecordTypeMileage", "FormRecordTypeFixedRate",
          "FormRecordTypeNonWorking"},
         3,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        FormTesting::PlainForm built;
        c.add(built);
        ASSERT_EQ(built.elements().size(), 2);
        auto& types = dynamic_cast<FormDropDownCore&>(*built.elements()[0]);
        QStringList names;
        QStringList values;
        for (qsizetype i = 0; i < c.names.size(); ++i) {
            names.append(localized(c.names[i]));
            values.append(QString::number(i + 1));
        }
        EXPECT_EQ(namesOf(types), names);
        EXPECT_EQ(valuesOf(types), values) << "1 to n, 0 never offered";
        EXPECT_EQ(types.selectedIntValue(), c.selected);
        const auto separator = std::dynamic_pointer_cast<FormElementSeparator>(built.elements()[1]);
        ASSERT_TRUE(separator);
        EXPECT_EQ(separator->isTransparent(), c.transparentGap);

        FormTesting::EventCounter<Form::Event> replaced(built, Form::Event::replaceForm);
        for (qsizetype index = 0; index < c.names.size(); ++index) {
            types.choose(index);
            EXPECT_EQ(replaced.count, index + 1) << "type " << index + 1;
            EXPECT_TRUE(Form::formFrom(replaced.lastData)) << "type " << index + 1;
        }
    }
}

TEST_F(SharedFormElementsTest, theRecurringElementsShowThePeriodAndTheirValuesAddUpToItsStoredValue) {
    const struct {
        const char* sentence;
        qint64 stored;
        bool startShown;
        QStringList firstAndLastStart;
        QString selectedStart;
    } cases[] = {
        {"none", 0, false, {}, {}},
        {"daily", 100, false, {}, {}},
        {"weekly from Monday", 202, true, {"on Sunday", "on Saturday"}, "on Monday"},
        {"monthly from the 5th", 305, true, {"on the 1st", "on the 28th"}, "on the 5th"},
        {"monthly from the 28th", 328, true, {"on the 1st", "on the 28th"}, "on the 28th"},
        {"yearly from March", 403, true, {"in January", "in December"}, "in March"},
    };
    auto recurring = form.viewFactory()->dropDown();
    auto offset = form.viewFactory()->dropDown();
    auto hint = form.viewFactory()->hintText();
    hint->setValue(QStringLiteral("before"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const RecurringPeriod period = *decodeRecurringPeriod(c.stored);
        configureRecurringElements(*recurring, *offset, *hint, period, true);
        EXPECT_EQ(namesOf(*recurring), (QStringList{localized(QStringLiteral("DataRecurringBudgetNone")), "-",
                                                    localized(QStringLiteral("DataRecurringBudgetDaily")),
                                                    localized(QStringLiteral("DataRecurringBudgetWeekly")),
                                                    localized(QStringLiteral("DataRecurringBudgetMonthly")),
                                                    localized(QStringLiteral("DataRecurringBudgetYearly"))}));
        EXPECT_EQ(recurring->selectedIntValue(), c.stored / 100 * 100);
        EXPECT_EQ(offset->isHidden(), !c.startShown);
        EXPECT_EQ(hint->isHidden(), !c.startShown);
        EXPECT_EQ(chosenRecurringPeriod(*recurring, *offset), period);
        EXPECT_EQ(recurring->selectedIntValue().value_or(0) +
                      (c.stored >= 200 ? *offset->selectedIntValue() : 0),
                  c.stored);
        if (!c.startShown) {
            EXPECT_EQ(offset->numberOfItems(), 0);
            continue;
        }
        const QStringList starts = namesOf(*offset);
        EXPECT_EQ((QStringList{starts.first(), starts.last()}), c.firstAndLastStart);
        EXPECT_EQ(offset->selectedName(), c.selectedStart);
    }
}

TEST_F(SharedFormElementsTest, theRecurringNamesAndOrdinalsAreTheUsersLocales) {
    TestSupport::LocaleGuard german{QLocale(QLocale::German, QLocale::Germany)};
    auto recurring = form.viewFactory()->dropDown();
    auto offset = form.viewFactory()->dropDown();
    auto hint = form.viewFactory()->hintText();
    const struct {
        qint64 stored;
        QString shownName;
    } cases[] = {{202, "Montag"}, {305, "5."}, {403, "März"}};
    for (const auto& c : cases) {
        configureRecurringElements(*recurring, *offset, *hint, *decodeRecurringPeriod(c.stored), true);
        EXPECT_TRUE(offset->selectedName()->contains(c.shownName)) << offset->selectedName()->toStdString();
    }
}

TEST_F(SharedFormElementsTest, theRecurringHintShowsTheCurrentPeriodAndTheDropDownsFollowEnabled) {
    auto recurring = form.viewFactory()->dropDown();
    auto offset = form.viewFactory()->dropDown();
    auto hint = form.viewFactory()->hintText();
    hint->setValue(QStringLiteral("before"));
    configureRecurringElements(*recurring, *offset, *hint, {RecurringPeriod::Kind::none, 0}, false);
    EXPECT_EQ(hint->value(), QStringLiteral("before")) << "no current period keeps the text";
    EXPECT_FALSE(recurring->enabled());
    EXPECT_FALSE(offset->enabled());

    // Wednesday 20 March 2024: the month from the 5th runs from 5 March.
    configureRecurringElements(*recurring, *offset, *hint, {RecurringPeriod::Kind::monthly, 5}, true);
    const DateRange current = *recurrenceInterval(Clock::now(), 0, {RecurringPeriod::Kind::monthly, 5});
    EXPECT_EQ(current.from, at(2024, 3, 5));
    EXPECT_EQ(hint->value(),
              localized(QStringLiteral("DataRecurringBudgetHint"))
                  .arg(formatter.date->string(current.from), formatter.date->string(current.to)));
    EXPECT_TRUE(hint->value().contains(QStringLiteral("3/5/24")));
    EXPECT_TRUE(hint->parseMarkdown());
    EXPECT_TRUE(recurring->enabled());
    EXPECT_TRUE(offset->enabled());
}

// Start 09:00, end 10:00 on Monday; "now" is Wednesday 12:00.
class LinkTimeElementsTest : public SharedFormElementsTest {
public:
    void SetUp() override {
        SharedFormElementsTest::SetUp();
        start = std::dynamic_pointer_cast<FormDatePickerCore>(form.viewFactory()->datePicker());
        end = std::dynamic_pointer_cast<FormDatePickerCore>(form.viewFactory()->datePicker());
        duration = std::dynamic_pointer_cast<FormDurationInputCore>(form.viewFactory()->durationInput());
        start->setValue(monday(9));
        end->setValue(monday(10));
    }
    void link() {
        linkTimeElements(start, end, duration, [this](FormElement& changed) { told.append(&changed); });
    }
    static QDateTime monday(int hour, int minute = 0) { return at(2024, 3, 18, hour, minute); }
    // The user picks the time; a moment later than any edit before.
    static void pick(FormDatePickerCore& picker, const QDateTime& date) {
        Clock::advanceForTesting(1);
        picker.pickersChanged(date.date(), date.time());
    }
    void typeHours(int hours) {
        Clock::advanceForTesting(1);
        duration->fieldTextDidChange(FormDurationInputCore::Field::hours, QString::number(hours));
    }

    std::shared_ptr<FormDatePickerCore> start;
    std::shared_ptr<FormDatePickerCore> end;
    std::shared_ptr<FormDurationInputCore> duration;
    QList<FormElement*> told;
};

TEST_F(LinkTimeElementsTest, linkingMatchesTheDurationToStartAndEndAndTellsOnceWithTheStart) {
    end->setValue(monday(10, 30));
    link();
    EXPECT_EQ(duration->value(), 5400);
    EXPECT_EQ(told, (QList<FormElement*>{start.get()}));
}

TEST_F(LinkTimeElementsTest, anEditMovesWhatTheLockAndTheLastEditLeaveFree) {
    const struct {
        const char* sentence;
        bool locked;
        std::function<void(LinkTimeElementsTest&)> edit;
        QDateTime start;
        QDateTime end;
        double duration;
    } cases[] = {
        {"end an hour later: the duration grows", false, [](auto& t) { pick(*t.end, monday(11)); }, monday(9),
         monday(11), 7200},
        {"end an hour later, duration locked: the start follows", true,
         [](auto& t) { pick(*t.end, monday(11)); }, monday(10), monday(11), 3600},
        {"start an hour earlier: the duration grows", false, [](auto& t) { pick(*t.start, monday(8)); },
         monday(8), monday(10), 7200},
        {"start an hour earlier, duration locked: the end follows", true,
         [](auto& t) { pick(*t.start, monday(8)); }, monday(8), monday(9), 3600},
        {"duration after the start was edited: the end moves", false,
         [](auto& t) {
             pick(*t.start, monday(9));
             t.typeHours(2);
         },
         monday(9), monday(11), 7200},
        {"duration after the end was edited: the start moves", false,
         [](auto& t) {
             pick(*t.end, monday(10));
             t.typeHours(2);
         },
         monday(8), monday(10), 7200},
        {"duration of untouched times: the start moves (both count from their making)", false,
         [](auto& t) { t.typeHours(2); }, monday(8), monday(10), 7200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        start = std::dynamic_pointer_cast<FormDatePickerCore>(form.viewFactory()->datePicker());
        end = std::dynamic_pointer_cast<FormDatePickerCore>(form.viewFactory()->datePicker());
        duration = std::dynamic_pointer_cast<FormDurationInputCore>(form.viewFactory()->durationInput());
        start->setValue(monday(9));
        end->setValue(monday(10));
        link();
        duration->setLocked(c.locked);
        told.clear();
        c.edit(*this);
        EXPECT_EQ(start->value(), c.start);
        EXPECT_EQ(end->value(), c.end);
        EXPECT_EQ(duration->value(), c.duration);
        EXPECT_FALSE(told.isEmpty());
    }
}

// As the date pickers of a calendar: moving the start to another day moves the end with it
// and the record keeps its length in time, also over midnight, 29 February and the days the
// clocks change (Berlin: forward on 31 March, back on 27 October 2024).
TEST_F(LinkTimeElementsTest, movingTheStartToAnotherDayMovesTheEndAndKeepsTheDuration) {
    const struct {
        const char* sentence;
        QDateTime start;
        QDateTime end;
        QDateTime movedStart;
        QDateTime movedEnd;
    } cases[] = {
        {"a morning two days on", monday(9), monday(10), at(2024, 3, 20, 9), at(2024, 3, 20, 10)},
        {"a day back", monday(9), monday(10), at(2024, 3, 17, 9), at(2024, 3, 17, 10)},
        {"a trip from 23:00 to 01:00 the next day", monday(23), at(2024, 3, 19, 1), at(2024, 3, 21, 23),
         at(2024, 3, 22, 1)},
        {"onto 29 February, over midnight", at(2024, 2, 28, 23), at(2024, 2, 29, 1), at(2024, 2, 29, 23),
         at(2024, 3, 1, 1)},
        {"from 29 February a year on", at(2024, 2, 29, 8, 15), at(2024, 2, 29, 17), at(2025, 2, 28, 8, 15),
         at(2025, 2, 28, 17)},
        {"onto the day the clocks go forward: three hours, to 05:00", at(2024, 3, 30, 1), at(2024, 3, 30, 4),
         at(2024, 3, 31, 1), at(2024, 3, 31, 5)},
        {"onto the day the clocks go back: three hours, to 03:00", at(2024, 10, 26, 1), at(2024, 10, 26, 4),
         at(2024, 10, 27, 1), at(2024, 10, 27, 3)},
        {"off the night the clocks go forward: 7 hours stay 7 hours, to 05:00", at(2024, 3, 30, 22),
         at(2024, 3, 31, 6), at(2024, 3, 29, 22), at(2024, 3, 30, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        start = std::dynamic_pointer_cast<FormDatePickerCore>(form.viewFactory()->datePicker());
        end = std::dynamic_pointer_cast<FormDatePickerCore>(form.viewFactory()->datePicker());
        duration = std::dynamic_pointer_cast<FormDurationInputCore>(form.viewFactory()->durationInput());
        start->setValue(c.start);
        end->setValue(c.end);
        link();
        const double length = double(c.start.secsTo(c.end));
        ASSERT_EQ(duration->value(), length);
        told.clear();
        pick(*start, c.movedStart);
        EXPECT_EQ(start->value(), c.movedStart);
        EXPECT_EQ(end->value(), c.movedEnd);
        EXPECT_EQ(duration->value(), length);
        EXPECT_EQ(told, (QList<FormElement*>{start.get()}));
    }

    // A new time of the start on its own day still changes the duration, and linking again
    // (the record form does so when the task changes) moves nothing.
    start = std::dynamic_pointer_cast<FormDatePickerCore>(form.viewFactory()->datePicker());
    end = std::dynamic_pointer_cast<FormDatePickerCore>(form.viewFactory()->datePicker());
    duration = std::dynamic_pointer_cast<FormDurationInputCore>(form.viewFactory()->durationInput());
    start->setValue(monday(9));
    end->setValue(monday(10));
    link();
    pick(*start, at(2024, 3, 19, 9));
    EXPECT_EQ(end->value(), at(2024, 3, 19, 10));
    pick(*start, at(2024, 3, 19, 8));
    EXPECT_EQ(end->value(), at(2024, 3, 19, 10));
    EXPECT_EQ(duration->value(), 7200);
    link();
    EXPECT_EQ(start->value(), at(2024, 3, 19, 8));
    EXPECT_EQ(end->value(), at(2024, 3, 19, 10));
    EXPECT_EQ(duration->value(), 7200);
}

TEST_F(LinkTimeElementsTest, aRunningRecordCountsItsDurationToNowAndNeverStartsInTheFuture) {
    end->setValue(std::nullopt);
    start->setValue(at(2024, 3, 20, 11));
    link();
    EXPECT_EQ(duration->value(), 3600) << "from 11:00 to now";
    EXPECT_FALSE(end->value());

    typeHours(2);
    EXPECT_EQ(start->value(), Clock::now().addSecs(-7200)) << "start + duration = now";
    EXPECT_FALSE(end->value());

    told.clear();
    pick(*start, at(2024, 3, 20, 15));
    EXPECT_EQ(duration->value(), 0);
    EXPECT_EQ(start->value(), Clock::now());
    EXPECT_EQ(told, (QList<FormElement*>{start.get()}));
}

TEST_F(LinkTimeElementsTest, withoutAStartNothingMovesAndNothingIsTold) {
    start->setValue(std::nullopt);
    duration->setValue(600);
    link();
    EXPECT_TRUE(told.isEmpty());
    pick(*end, monday(11));
    typeHours(3);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(start->value());
    EXPECT_EQ(end->value(), monday(11));
}

TEST_F(LinkTimeElementsTest, theHandlersDoNothingOnceAnElementIsGone) {
    link();
    told.clear();
    auto keptStart = start;
    end.reset();
    duration.reset();
    pick(*keptStart, monday(8));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(keptStart->value(), monday(8));
}
