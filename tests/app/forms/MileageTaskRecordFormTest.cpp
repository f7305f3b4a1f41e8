#include "RecordFormsFixture.h"

#include "app/Classes/forms/MileageTaskRecordForm.h"
#include "app/Classes/model/entities/MileageAddressData.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"

#include "Plinth/Localization.h"
#include "Vellum/FormDistanceInputCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDistanceInput.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/FormMultilineTextInputCore.h"
#include "Vellum/HeadlessFormViewFactory.h"

class MileageTaskRecordFormTest : public RecordFormsFixture {
protected:
    void SetUp() override {
        RecordFormsFixture::SetUp();
        car = static_cast<MileageTask*>(model->createTask(web, TaskType::mileage));
        car->setValue(QStringLiteral("name"), QStringLiteral("Car"));
    }
    std::unique_ptr<MileageTaskRecordForm> makeForm(MileageTaskRecord* record, AData* preselected = nullptr) {
        auto form = std::make_unique<MileageTaskRecordForm>(services(), HeadlessFormViewFactory::shared(),
                                                            record, preselected);
        closes = std::make_unique<FormTesting::EventCounter<Form::Event>>(*form, Form::Event::close);
        return form;
    }
    MileageTaskRecord* trip(const QDateTime& start, std::optional<qint64> seconds) {
        auto* made = model->createMileageTaskRecord(car);
        made->setValue(QStringLiteral("timeStart"), start);
        if (seconds)
            made->setValue(QStringLiteral("timeEnd"), start.addSecs(*seconds));
        made->setValue(QStringLiteral("traveledDistance"), 12500.0);
        return made;
    }

    MileageTask* car = nullptr;
    std::unique_ptr<FormTesting::EventCounter<Form::Event>> closes;
};

TEST_F(MileageTaskRecordFormTest, aNewTripNeedsAMileageTaskAndStoresOneTrip) {
    {
        SCOPED_TRACE("preselected data of another kind");
        TestSupport::LocaleGuard metric{QLocale(QLocale::German, QLocale::Germany)};
        const auto form = makeForm(nullptr, design);
        EXPECT_EQ(form->tasksElement().selectedName(), localized("pleaseSelect"));
        EXPECT_FALSE(form->doneButton().enabled());
        EXPECT_TRUE(form->stopTimerButton().isHidden());
        EXPECT_EQ(form->distanceElement().value(), 1000);
        EXPECT_EQ(form->durationElement().value(), 0);
    }
    const auto form = makeForm(nullptr, car);
    EXPECT_EQ(form->title(), localized("MileageRecordAddNewTitle"));
    EXPECT_EQ(form->tasksElement().selectedValue(), car->uniqueID());
    EXPECT_TRUE(form->doneButton().enabled());
    pick(form->startElement(), at(2024, 3, 20, 10));
    form->distanceElement().setValue(42000);
    click(form->doneButton());
    ASSERT_TRUE(form->record());
    EXPECT_EQ(form->record()->relatedTask(), car);
    EXPECT_EQ(form->record()->timeStart(), at(2024, 3, 20, 10));
    EXPECT_EQ(form->record()->timeEnd(), at(2024, 3, 20, 12));
    EXPECT_EQ(form->record()->value(QStringLiteral("traveledDistance")).toDouble(), 42000);
    EXPECT_EQ(form->record()->userID(), QStringLiteral("ID_LOCAL_USER"));
    EXPECT_EQ(form->record()->value(QStringLiteral("locked")), QVariant(false));
    EXPECT_EQ(closes->lastData.value<ManagedObject*>(), form->record());
}

TEST_F(MileageTaskRecordFormTest, withoutMileageTasksTheFormSaysSoAndDoneStaysOff) {
    model->deleteObjects({car}, true);
    const auto form = makeForm(nullptr);
    EXPECT_EQ(form->tasksElement().numberOfItems(), 1);
    EXPECT_TRUE(hintTexts(*form).contains(localized("MileageRecordNoTasksHint")));
    EXPECT_FALSE(form->doneButton().enabled());
    dynamic_cast<FormMultilineTextInputCore&>(form->noteElement()).dismissHandler()(form->noteElement());
    EXPECT_EQ(closes->count, 0) << "the note's dismiss key does nothing without a task";
}

TEST_F(MileageTaskRecordFormTest, aRunningTripKeepsRunningOnDoneUnlessItsEndIsSetOrItIsStopped) {
    const struct {
        const char* sentence;
        std::function<void(MileageTaskRecordForm&, MileageTaskRecord&)> act;
        std::optional<QDateTime> end;
        int closes;
    } cases[] = {
        {"Done alone", [](MileageTaskRecordForm&, MileageTaskRecord&) {}, std::nullopt, 1},
        {"an end picked, then Done",
         [](MileageTaskRecordForm& form, MileageTaskRecord&) {
             pick(form.endElement(), at(2024, 3, 20, 11, 30));
         },
         at(2024, 3, 20, 11, 30), 1},
        {"the stop button",
         [](MileageTaskRecordForm& form, MileageTaskRecord&) { click(form.stopTimerButton()); },
         at(2024, 3, 20, 12), 0},
        {"stopped on the phone at 11:45 while the form was open, then Done",
         [](MileageTaskRecordForm&, MileageTaskRecord& trip) {
             trip.setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 11, 45));
         },
         at(2024, 3, 20, 11, 45), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        MileageTaskRecord* running = trip(at(2024, 3, 20, 11), std::nullopt);
        const auto form = makeForm(running);
        EXPECT_FALSE(form->stopTimerButton().isHidden());
        c.act(*form, *running);
        if (c.closes)
            click(form->doneButton());
        EXPECT_EQ(running->timeEnd(), c.end);
        EXPECT_EQ(closes->count, c.closes);
        model->deleteRecords({running}, true);
    }
}

TEST_F(MileageTaskRecordFormTest, anEndBeforeTheStartIsStoredAsAnEmptyTrip) {
    MileageTaskRecord* record = trip(at(2024, 3, 18, 8), 3600);
    const auto form = makeForm(record);
    pick(form->endElement(), at(2024, 3, 18, 7));
    click(form->doneButton());
    EXPECT_EQ(record->timeEnd(), record->timeStart());
}

TEST_F(MileageTaskRecordFormTest, aTripsNewDistanceAloneAndItsUndoChangeItsTasksRevenue) {
    car->setValue(QStringLiteral("kilometerRate"), 0.30);
    MileageTaskRecord* record = trip(at(2024, 3, 18, 8), 3600);
    EXPECT_DOUBLE_EQ(car->revenue(DataFilter::unfiltered()), 3.75);
    const auto form = makeForm(record);
    form->distanceElement().setValue(20000);
    click(form->doneButton());
    EXPECT_DOUBLE_EQ(car->revenue(DataFilter::unfiltered()), 6);
    EXPECT_DOUBLE_EQ(web->billableRevenue(DataFilter::unfiltered()), 6);
    model->undo();
    EXPECT_DOUBLE_EQ(record->value(QStringLiteral("traveledDistance")).toDouble(), 12500);
    EXPECT_DOUBLE_EQ(car->revenue(DataFilter::unfiltered()), 3.75);
}

TEST_F(MileageTaskRecordFormTest, theAddressesOfATripAreShownInBoldAndCannotAddMarkdown) {
    const struct {
        const char* sentence;
        QString start;
        QString end;
        std::optional<QString> shown;
    } cases[] = {
        {"plain addresses", "Main Street 1", "Harbour 2",
         localized("MileageRecordStartedInfo") + " **Main Street 1** " + localized("MileageRecordEndedInfo") +
             " **Harbour 2**."},
        {"an address with Markdown of its own", "[x](http://evil.example) **1**", "Harbour_2_",
         localized("MileageRecordStartedInfo") +
             " **\\[x\\]\\(http\\:\\/\\/evil\\.example\\) \\*\\*1\\*\\*** " +
             localized("MileageRecordEndedInfo") + " **Harbour\\_2\\_**."},
        {"no end address", "Main Street 1", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        MileageTaskRecord* record = trip(at(2024, 3, 18, 8), 3600);
        MileageAddressData addresses;
        addresses.startAddress = c.start;
        addresses.endAddress = c.end;
        record->setValue(QStringLiteral("addressData"), addresses.encode());
        const auto form = makeForm(record);
        const bool shown =
            std::any_of(form->elements().begin(), form->elements().end(), [&](const auto& element) {
                return dynamic_cast<FormElementHintText*>(element.get()) == &form->travelInfoElement();
            });
        ASSERT_EQ(shown, c.shown.has_value());
        if (c.shown) {
            EXPECT_EQ(form->travelInfoElement().value(), *c.shown);
            EXPECT_TRUE(form->travelInfoElement().parseMarkdown());
        }
    }
}

TEST_F(MileageTaskRecordFormTest, anAdministratorBooksATeamTripForAMemberAndAnUnknownMemberIsKept) {
    signIn(TeamMember::Role::admin);
    Project* shared = project("Shared");
    shared->setValue(QStringLiteral("source"), 1);
    auto* van = static_cast<MileageTask*>(model->createTask(shared, TaskType::mileage));
    van->setValue(QStringLiteral("name"), QStringLiteral("Van"));
    van->setValue(QStringLiteral("source"), 1);
    auto* record = model->createMileageTaskRecord(van);
    record->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 8));
    record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 9));
    record->setValue(QStringLiteral("userID"), QStringLiteral("m-gone"));
    const auto form = makeForm(record);
    EXPECT_FALSE(form->memberElement().isHidden());
    EXPECT_EQ(form->memberElement().selectedName(), QStringLiteral("-"));
    click(form->doneButton());
    EXPECT_EQ(record->userID(), QStringLiteral("m-gone")) << "no empty member id";

    const auto again = makeForm(record);
    choose(again->memberElement(), QStringLiteral("m-2"));
    choose(again->tasksElement(), car->uniqueID());
    EXPECT_TRUE(again->memberElement().isHidden()) << "a local task has no member";
    click(again->doneButton());
    ASSERT_TRUE(again->record());
    EXPECT_EQ(again->record()->userID(), QStringLiteral("ID_LOCAL_USER"));
    EXPECT_EQ(again->record()->relatedTask(), car);
}

TEST_F(MileageTaskRecordFormTest, aTypedDistanceCountsInTheLocalesUnitAndIsStoredInMetres) {
    const struct {
        QLocale locale;
        double metres;
        // A new trip's distance: one unit of the locale's.
        double oneUnit;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 16093.44, 1609.344},
        {QLocale(QLocale::German, QLocale::Germany), 10000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        TestSupport::LocaleGuard locale{c.locale};
        const auto form = makeForm(nullptr, car);
        EXPECT_NEAR(form->distanceElement().value(), c.oneUnit, 0.001);
        auto& distance = dynamic_cast<FormDistanceInputCore&>(form->distanceElement());
        distance.textDidChange(QStringLiteral("10"));
        distance.editingDidEnd();
        click(form->doneButton());
        ASSERT_TRUE(form->record());
        EXPECT_NEAR(form->record()->value(QStringLiteral("traveledDistance")).toDouble(), c.metres, 0.01);
    }
}

// The trip from the issue: its departure moved to another day takes the arrival along.
TEST_F(MileageTaskRecordFormTest, movingTheDepartureToAnotherDayMovesTheArrivalAndKeepsTheTripsLength) {
    MileageTaskRecord* record = trip(at(2024, 3, 18, 7, 30), 2 * 3600 + 45 * 60);
    const auto form = makeForm(record);
    pick(form->startElement(), at(2024, 3, 20, 7, 30));
    EXPECT_EQ(form->endElement().value(), at(2024, 3, 20, 10, 15));
    EXPECT_EQ(form->durationElement().value(), 2 * 3600 + 45 * 60);
    click(form->doneButton());
    EXPECT_EQ(record->timeStart(), at(2024, 3, 20, 7, 30));
    EXPECT_EQ(record->timeEnd(), at(2024, 3, 20, 10, 15));
    EXPECT_EQ(record->duration(), 2 * 3600 + 45 * 60) << "not 48 h 45 min";
}

// Ctrl+Return in the note finishes the form as Done does: a distance that cannot be read
// keeps the trip as it was, where it would store the last distance that could be.
TEST_F(MileageTaskRecordFormTest, aDistanceThatCannotBeReadKeepsEveryWayOfFinishingFromWriting) {
    const struct {
        const char* sentence;
        std::function<void(MileageTaskRecordForm&)> finish;
    } ways[] = {
        {"Done", [](MileageTaskRecordForm& form) { click(form.doneButton()); }},
        {"the note's dismiss key",
         [](MileageTaskRecordForm& form) {
             dynamic_cast<FormMultilineTextInputCore&>(form.noteElement()).dismiss();
         }},
    };
    for (const auto& way : ways) {
        for (const char* text : {"-5", "abc"}) {
            SCOPED_TRACE(std::string(way.sentence) + ", distance " + text);
            MileageTaskRecord* record = trip(at(2024, 3, 18, 8), 3600);
            const auto form = makeForm(record);
            type(form->noteElement(), QStringLiteral("To the client"));
            dynamic_cast<FormDistanceInputCore&>(form->distanceElement()).textDidChange(QLatin1String(text));
            way.finish(*form);
            EXPECT_EQ(closes->count, 0);
            EXPECT_EQ(record->value(QStringLiteral("traveledDistance")).toDouble(), 12500);
            EXPECT_EQ(record->stringValue(QStringLiteral("note")), QString());
            EXPECT_FALSE(noticeTexts(*form).isEmpty()) << "the form names the field";
            model->deleteRecords({record}, true);
        }
    }
}
