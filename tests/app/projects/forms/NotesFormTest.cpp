#include "../../model/ProjectsFixture.h"

#include "app/Classes/projects/forms/NotesForm.h"
#include "Vellum/FormTestSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormMultilineTextInputCore.h"

class NotesFormTest : public ProjectsFixture {
protected:
    std::unique_ptr<NotesForm> makeForm(AData* data) {
        auto form = std::make_unique<NotesForm>(HeadlessFormViewFactory::shared(), data);
        closes = std::make_unique<FormTesting::EventCounter<Form::Event>>(*form, Form::Event::close);
        return form;
    }
    static FormMultilineTextInputCore& notes(NotesForm& form) {
        return dynamic_cast<FormMultilineTextInputCore&>(form.notesElement());
    }
    static void clickDone(NotesForm& form) { form.doneButton().buttonClickedHandler()(form.doneButton()); }

    std::unique_ptr<FormTesting::EventCounter<Form::Event>> closes;
};

TEST_F(NotesFormTest, theTitleNamesTheKindAndTheObjectAndTheInputShowsTheNote) {
    Project* web = project(QStringLiteral("Web"));
    web->setValue(QStringLiteral("note"), QStringLiteral("Call Ada"));
    TimedTask* design = task(QStringLiteral("Design"), web);
    TimedSubTask* sketch = subtask(QStringLiteral("Sketch"), design);
    const struct {
        AData* data;
        const char* kind;
        QString note;
    } cases[] = {{web, "Project", "Call Ada"}, {design, "Task", ""}, {sketch, "Task", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data->name().toStdString());
        const auto form = makeForm(c.data);
        EXPECT_EQ(form->title(), localized(QStringLiteral("ProjectNotesTitle"))
                                     .arg(localized(QLatin1String(c.kind)), c.data->name()));
        EXPECT_EQ(form->notesElement().value(), c.note);
        EXPECT_EQ(form->layout(), Form::Layout::topHeaders);
        EXPECT_EQ(form->defaultButton().get(), &form->doneButton());
        EXPECT_TRUE(form->enabled());
    }
}

TEST_F(NotesFormTest, doneAndEndingTheEditStoreTheNoteAndCloseWithTheObject) {
    const struct {
        const char* sentence;
        QString before;
        std::optional<QString> typed;
        bool byDismiss;
        QVariant after;
    } cases[] = {
        {"typed, Done", "", QStringLiteral("Call Ada"), false, QStringLiteral("Call Ada")},
        {"typed, edit ended", "", QStringLiteral("Call Ada"), true, QStringLiteral("Call Ada")},
        {"cleared", "Old", QString(), false, QString()},
        {"untouched: nothing written", "Old", std::nullopt, false, QStringLiteral("Old")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        Project* web = project(QStringLiteral("Web"));
        if (!c.before.isEmpty())
            web->setValue(QStringLiteral("note"), c.before);
        ASSERT_TRUE(view->save());
        const auto form = makeForm(web);
        if (c.typed)
            notes(*form).textDidChange(*c.typed);
        if (c.byDismiss)
            notes(*form).dismiss();
        else
            clickDone(*form);
        ASSERT_EQ(closes->count, 1);
        EXPECT_EQ(closes->lastData.value<ManagedObject*>(), web);
        EXPECT_EQ(web->value(QStringLiteral("note")).toString(), c.after.toString());
        if (!c.typed) {
            EXPECT_TRUE(web->changedKeys().isEmpty());
        }
    }
}

TEST_F(NotesFormTest, aTeamTaskWithoutRightsShowsDisabledAndClosesWithoutTouchingTheNote) {
    Project* team = project(QStringLiteral("Team"));
    team->setValue(QStringLiteral("source"), 1);
    TimedTask* shared = task(QStringLiteral("Shared"), team);
    shared->setValue(QStringLiteral("source"), 1);
    shared->setValue(QStringLiteral("note"), QStringLiteral("Theirs"));
    const auto form = makeForm(shared);
    EXPECT_FALSE(form->enabled());
    notes(*form).textDidChange(QStringLiteral("Mine"));
    notes(*form).dismiss();
    clickDone(*form);
    EXPECT_EQ(closes->count, 2);
    EXPECT_FALSE(closes->lastData.isValid());
    EXPECT_EQ(shared->value(QStringLiteral("note")).toString(), QStringLiteral("Theirs"));
}

TEST_F(NotesFormTest, aDeletedObjectSaysWhyAndKeepsTheFormOpen) {
    Project* web = project(QStringLiteral("Web"));
    const auto form = makeForm(web);
    model->deleteObjects({web}, true);
    notes(*form).textDidChange(QStringLiteral("Lost?"));
    clickDone(*form);
    EXPECT_EQ(closes->count, 0);
    EXPECT_EQ(form->noticeElements().size(), 1);
}
