#include "RecordFormsFixture.h"

#include "app/Classes/forms/AddNotesForm.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/HeadlessFormViewFactory.h"

class AddNotesFormTest : public RecordFormsFixture {
protected:
    std::unique_ptr<AddNotesForm> makeForm(ATaskRecord* record) {
        auto form = std::make_unique<AddNotesForm>(*model, HeadlessFormViewFactory::shared(), record);
        closes = std::make_unique<FormTesting::EventCounter<Form::Event>>(*form, Form::Event::close);
        return form;
    }
    // A record of Design `daysAgo` days before now, with a note.
    ATaskRecord* noted(int daysAgo, const QString& note,
                       const QString& user = QStringLiteral("ID_LOCAL_USER")) {
        ATaskRecord* made = entry(design, Clock::now().addDays(-daysAgo), 600);
        made->setValue(QStringLiteral("note"), note);
        made->setValue(QStringLiteral("userID"), user);
        return made;
    }
    static QStringList offered(const AddNotesForm& form) {
        QStringList names;
        for (const FormItem& item : form.recentNotesElement().items())
            names.append(item.name());
        return names;
    }

    std::unique_ptr<FormTesting::EventCounter<Form::Event>> closes;
};

TEST_F(AddNotesFormTest, theRecentNotesAreTheDistinctNotesOfTheTensNewestRecordsNewestFirst) {
    // Twelve records, one a day back from yesterday; the two newest share their note.
    const QStringList notes = {"Call", "Call",   "call", "",     "Plan",     "Draft",
                               "Plan", "Review", "Fix",  "Test", "Eleventh", "Twelfth"};
    for (int i = 0; i < notes.size(); ++i)
        noted(i + 1, notes[i]);
    noted(0, QStringLiteral("Bob's note"), QStringLiteral("m-2"));
    noted(91, QStringLiteral("Too old"));
    ATaskRecord* running = tracker->start(design);
    const auto form = makeForm(running);
    EXPECT_EQ(offered(*form), (QStringList{localized("AddNoteChooseRecentNote"), "Call", "call", "Plan",
                                           "Draft", "Review", "Fix"}))
        << "the ten newest records, the running one among them; other members' and older ones never count";
    EXPECT_EQ(form->recentNotesElement().selectedIndex(), 0);
    EXPECT_EQ(form->layout(), Form::Layout::topHeaders);
    EXPECT_EQ(form->subtitle(), localized("AddNotesDialogTitle").arg(design->fullTitle()));
    EXPECT_TRUE(form->title()->endsWith(localized("AddNotesDialogRunning")));
}

TEST_F(AddNotesFormTest, aChosenNoteReplacesTheTextTheFirstEntryClearsItAndSavingAnnouncesTheRecord) {
    noted(1, QStringLiteral("Plan"));
    ATaskRecord* running = tracker->start(design);
    running->setValue(QStringLiteral("note"), QStringLiteral("typed"));
    const auto form = makeForm(running);
    EXPECT_EQ(form->noteElement().value(), QStringLiteral("typed"));
    choose(form->recentNotesElement(), QStringLiteral("Plan"));
    EXPECT_EQ(form->noteElement().value(), QStringLiteral("Plan")) << "replaced, not appended";
    choose(form->recentNotesElement(), QString());
    EXPECT_EQ(form->noteElement().value(), QString());
    events.clear();
    click(form->doneElement());
    EXPECT_EQ(running->value(QStringLiteral("note")), QVariant(QString()))
        << "an empty text, not a missing note";
    EXPECT_EQ(events, QList<Event>{Event::taskRecordChanged});
    EXPECT_EQ(record(eventData.first()), running);
    EXPECT_EQ(closes->count, 1);
    EXPECT_FALSE(closes->lastData.isValid());
}

TEST_F(AddNotesFormTest, theNoteIsWrittenToTheStoreSoon) {
    ATaskRecord* finished = noted(1, QStringLiteral("Plan"));
    ASSERT_TRUE(view->save());
    const auto form = makeForm(finished);
    form->noteElement().setValue(QStringLiteral("Review"));
    click(form->doneElement());
    EXPECT_TRUE(view->hasChanges());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !view->hasChanges(); }, 3000))
        << "within 1.0 s and a margin";
}

TEST_F(AddNotesFormTest, aRecordWithoutATaskCanOnlyBeCancelled) {
    ATaskRecord* loose = entry(design, at(2024, 3, 18, 8), 600);
    loose->setToOne(QStringLiteral("relatedTask"), nullptr);
    const auto form = makeForm(loose);
    EXPECT_TRUE(form->elements().isEmpty());
    EXPECT_EQ(form->subtitle(), QString());
}

TEST_F(AddNotesFormTest, aNoteForARecordThatWentMeanwhileSaysSoAndKeepsTheText) {
    ATaskRecord* running = tracker->start(design);
    const auto form = makeForm(running);
    form->noteElement().setValue(QStringLiteral("Call with Anna"));
    // A timer stopped under the minimum length deletes its record.
    model->deleteRecords({running}, true);
    events.clear();
    click(form->doneElement());
    EXPECT_EQ(closes->count, 0);
    ASSERT_EQ(form->noticeElements().size(), 1);
    EXPECT_EQ(form->noteElement().value(), QStringLiteral("Call with Anna"));
    EXPECT_TRUE(events.isEmpty()) << "nothing was saved to announce";
}
