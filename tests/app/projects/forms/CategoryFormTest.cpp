#include "../../model/ProjectsFixture.h"

#include "app/Classes/model/TeamSharing.h"
#include "app/Classes/projects/forms/CategoryForm.h"
#include "Vellum/FormTestSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormColorPickerCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormTextInputCore.h"

class CategoryFormTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        sharing = std::make_unique<TeamSharing>(*model, [this](std::function<void()> completion) {
            ++syncs;
            completion();
        });
    }
    void TearDown() override {
        sharing.reset();
        ProjectsFixture::TearDown();
    }

    std::unique_ptr<CategoryForm> makeForm(ProjectCategory* editing) {
        auto form = std::make_unique<CategoryForm>(
            *model, *sharing, HeadlessFormViewFactory::shared(), editing, nullptr,
            [this](const ShareQuestion& question, std::function<void(bool)> answer) {
                questions.append(question.title);
                answer(answerOK);
            });
        closes = std::make_unique<FormTesting::EventCounter<Form::Event>>(*form, Form::Event::close);
        return form;
    }
    ProjectCategory* teamCategory(const QString& name) {
        ProjectCategory* made = category(name);
        made->setValue(QStringLiteral("source"), 1);
        return made;
    }
    static void type(FormElementTextInput& input, const QString& text) {
        dynamic_cast<FormTextInputCore&>(input).textDidChange(text);
    }
    static void clickDone(CategoryForm& form) { form.doneButton().buttonClickedHandler()(form.doneButton()); }
    QList<ProjectCategory*> categoriesNamed(const QString& name) {
        QList<ProjectCategory*> found;
        for (ProjectCategory* each : model->categories(DataFilter::unfiltered()))
            if (each->name() == name)
                found.append(each);
        return found;
    }

    std::unique_ptr<TeamSharing> sharing;
    int syncs = 0;
    bool answerOK = true;
    QStringList questions;
    std::unique_ptr<FormTesting::EventCounter<Form::Event>> closes;
};

TEST_F(CategoryFormTest, theElementsFollowAddingOrEditingTheUsersRoleAndTheCategorysSource) {
    enum class Who { signedOut, user, admin };
    const struct {
        const char* sentence;
        bool adding;
        bool team;
        Who who;
        bool formEnabled;
        QStringList notices; // keys
        bool loginHint;      // the team login notice leads the elements
        bool shareShown;     // the share box is in the form
        bool shareChecked;
        bool shareEnabled;
        const char* hint; // key of the share hint, none when hidden
        bool doneEnabled;
    } cases[] = {
        {"adding while signed out",
         true,
         false,
         Who::signedOut,
         true,
         {},
         false,
         false,
         false,
         false,
         nullptr,
         false},
        {"adding as an administrator",
         true,
         false,
         Who::admin,
         true,
         {},
         false,
         true,
         true,
         true,
         "CategoryShareHint",
         false},
        {"adding as a member",
         true,
         false,
         Who::user,
         true,
         {"CategoryLocalTeamUserWarning"},
         false,
         true,
         false,
         false,
         "CategoryShareHintUser",
         false},
        {"editing a local category signed out",
         false,
         false,
         Who::signedOut,
         true,
         {},
         false,
         false,
         false,
         false,
         nullptr,
         true},
        {"editing a team category signed out",
         false,
         true,
         Who::signedOut,
         false,
         {},
         true,
         true,
         true,
         false,
         nullptr,
         true},
        {"editing a team category as an administrator",
         false,
         true,
         Who::admin,
         true,
         {},
         false,
         true,
         true,
         true,
         "CategoryShareHint",
         true},
        {"editing a local category as a member",
         false,
         false,
         Who::user,
         true,
         {},
         false,
         true,
         false,
         false,
         "CategoryShareHintUser",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        if (c.who == Who::signedOut)
            model->teamSession().setMember(std::nullopt);
        else
            signIn(c.who == Who::admin ? TeamMember::Role::admin : TeamMember::Role::user);
        ProjectCategory* editing = nullptr;
        if (!c.adding)
            editing = c.team ? teamCategory(QStringLiteral("Clients")) : category(QStringLiteral("Clients"));
        const auto form = makeForm(editing);
        EXPECT_EQ(form->title(), localized(c.adding ? QStringLiteral("CategoryAddNewTitle")
                                                    : QStringLiteral("CategoryEditTitle")));
        EXPECT_EQ(form->enabled(), c.formEnabled);
        QStringList notices;
        for (const auto& notice : form->noticeElements())
            notices.append(std::dynamic_pointer_cast<FormElementHintText>(notice)->value());
        QStringList expectedNotices;
        for (const QString& key : c.notices)
            expectedNotices.append(localized(key));
        EXPECT_EQ(notices, expectedNotices);
        const auto first = std::dynamic_pointer_cast<FormElementHintText>(form->elements().first());
        EXPECT_EQ(first && first->value() == localized(QStringLiteral("FormDisabledNotLoggedIn")),
                  c.loginHint);
        bool listed = false;
        for (const auto& element : form->elements())
            listed = listed || element.get() == static_cast<FormElement*>(&form->shareCategoryElement());
        EXPECT_EQ(listed, c.shareShown);
        EXPECT_EQ(form->shareCategoryElement().value(), c.shareChecked);
        EXPECT_EQ(form->shareCategoryElement().enabled(), c.shareEnabled);
        bool hintListed = false;
        for (const auto& element : form->elements())
            hintListed =
                hintListed || element.get() == static_cast<FormElement*>(&form->shareCategoryHintElement());
        EXPECT_EQ(hintListed && !form->shareCategoryHintElement().isHidden(), c.hint != nullptr);
        if (c.hint) {
            EXPECT_EQ(form->shareCategoryHintElement().value(), localized(QLatin1String(c.hint)));
        }
        EXPECT_EQ(form->doneButton().enabled(), c.doneEnabled);
        EXPECT_EQ(form->defaultButton().get(), &form->doneButton());
    }
}

TEST_F(CategoryFormTest, doneIsEnabledExactlyWhileTheNameHasMoreThanBlanks) {
    const auto form = makeForm(nullptr);
    EXPECT_FALSE(form->doneButton().enabled());
    type(form->nameElement(), QStringLiteral("A"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->doneButton().enabled(); }));
    type(form->nameElement(), QStringLiteral("   "));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->doneButton().enabled(); }))
        << "blanks alone are no name";
    type(form->nameElement(), QStringLiteral("  Web  "));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->doneButton().enabled(); }));
    clickDone(*form);
    ASSERT_EQ(closes->count, 1);
    EXPECT_EQ(categoriesNamed(QStringLiteral("Web")).size(), 1) << "saved without the blanks around it";
}

TEST_F(CategoryFormTest, addingCreatesTheCategoryAtTheTopInTheSourceOfTheShareBoxAsOneUndoStep) {
    const struct {
        const char* sentence;
        bool admin;
        qint64 source;
    } cases[] = {{"signed out: local", false, 0}, {"an administrator: team, without a question", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        if (c.admin)
            signIn(TeamMember::Role::admin);
        category(QStringLiteral("Existing"));
        const auto form = makeForm(nullptr);
        const QString name = QStringLiteral("New %1").arg(c.source);
        type(form->nameElement(), name);
        dynamic_cast<FormColorPickerCore&>(form->colorElement())
            .chooseCustomColor(RGBColor::fromHex(0x336699));
        clickDone(*form);
        ASSERT_EQ(closes->count, 1);
        const QList<ProjectCategory*> made = categoriesNamed(name);
        ASSERT_EQ(made.size(), 1);
        EXPECT_EQ(closes->lastData.value<ManagedObject*>(), made.first());
        EXPECT_EQ(made.first()->source(), c.source);
        EXPECT_EQ(made.first()->sortIndex(), -10'000'000);
        EXPECT_EQ(model->categories(DataFilter::unfiltered()).first(), made.first());
        EXPECT_EQ(made.first()->value(QStringLiteral("color")).toLongLong(), 0x336699);
        EXPECT_TRUE(questions.isEmpty());
        EXPECT_EQ(syncs, 0);
        model->undo();
        EXPECT_TRUE(categoriesNamed(name).isEmpty()) << "one undo step takes it away";
    }
}

TEST_F(CategoryFormTest, anUntouchedCategoryIsSavedUnchangedAndTheColourReachesEveryProjectWhenAsked) {
    ProjectCategory* clients = category(QStringLiteral("Clients"));
    clients->setValue(QStringLiteral("color"), qint64(0xF58C6E));
    Project* open = project(QStringLiteral("Open"), clients);
    Project* archived = project(QStringLiteral("Archived"), clients);
    archived->setValue(QStringLiteral("completedDate"), Clock::now());
    open->setValue(QStringLiteral("color"), qint64(0x111111));
    archived->setValue(QStringLiteral("color"), qint64(0x222222));
    ASSERT_TRUE(view->save());

    auto form = makeForm(clients);
    clickDone(*form);
    EXPECT_EQ(closes->count, 1);
    EXPECT_TRUE(clients->changedKeys().isEmpty()) << clients->changedKeys().join(',').toStdString();

    form = makeForm(clients);
    dynamic_cast<FormCheckBoxCore&>(form->colorAllProjectsElement()).toggle();
    clickDone(*form);
    for (Project* each : {open, archived})
        EXPECT_EQ(each->value(QStringLiteral("color")).toLongLong(), 0xF58C6E) << each->name().toStdString();
}

TEST_F(CategoryFormTest, withoutRightsDoneClosesWithoutDataAndChangesNothing) {
    ProjectCategory* team = teamCategory(QStringLiteral("Team"));
    const auto form = makeForm(team);
    dynamic_cast<FormTextInputCore&>(form->nameElement()).textDidChange(QStringLiteral("Renamed"));
    clickDone(*form);
    ASSERT_EQ(closes->count, 1);
    EXPECT_FALSE(closes->lastData.isValid());
    EXPECT_EQ(team->name(), QStringLiteral("Team"));
}

TEST_F(CategoryFormTest, anAdministratorIsAskedBeforeMovingACategoryAndCancelStillSavesTheEdits) {
    const struct {
        const char* sentence;
        bool team;
        bool ok;
        const char* question;
        qint64 sourceAfter;
    } cases[] = {
        {"share, OK", false, true, "WarningShareCategoryTitle", 1},
        {"share, Cancel", false, false, "WarningShareCategoryTitle", 0},
        {"take back, OK", true, true, "WarningUnShareCategoryTitle", 0},
        {"take back, Cancel", true, false, "WarningUnShareCategoryTitle", 1},
    };
    signIn(TeamMember::Role::admin);
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        questions.clear();
        syncs = 0;
        answerOK = c.ok;
        const QString name = QStringLiteral("Clients %1").arg(++round);
        ProjectCategory* editing = c.team ? teamCategory(name) : category(name);
        Project* inside = project(QStringLiteral("Inside %1").arg(round), editing);
        inside->setValue(QStringLiteral("source"), c.team ? 1 : 0);
        ASSERT_TRUE(view->save());
        model->beginUndoGroup(QStringLiteral("Earlier"));
        category(QStringLiteral("Earlier %1").arg(round));
        model->endUndoGroup();

        const auto form = makeForm(editing);
        type(form->nameElement(), name + QStringLiteral(" renamed"));
        dynamic_cast<FormCheckBoxCore&>(form->shareCategoryElement()).toggle();
        clickDone(*form);
        EXPECT_EQ(questions, QStringList{localized(QLatin1String(c.question))});
        ASSERT_TRUE(TestSupport::waitUntil([&] { return closes->count == 1; }));
        const QList<ProjectCategory*> after = categoriesNamed(name + QStringLiteral(" renamed"));
        ASSERT_EQ(after.size(), 1) << "the edits are kept either way";
        EXPECT_EQ(after.first()->source(), c.sourceAfter);
        ASSERT_EQ(after.first()->sortedProjects(DataFilter::unfiltered()).size(), 1);
        EXPECT_EQ(after.first()->sortedProjects(DataFilter::unfiltered()).first()->source(), c.sourceAfter);
        EXPECT_EQ(syncs, c.ok ? 1 : 0);
        EXPECT_EQ(model->undoMenuItemTitle() == QString(), c.ok) << "a move empties the undo stack";
    }
}

TEST_F(CategoryFormTest, aFailedMoveSaysWhyKeepsTheFormOpenAndLeavesTheUndoStack) {
    signIn(TeamMember::Role::admin);
    ProjectCategory* clients = category(QStringLiteral("Clients"));
    Project* inside = project(QStringLiteral("Inside"), clients);
    ASSERT_TRUE(view->save());

    const auto form = makeForm(clients);
    type(form->nameElement(), QStringLiteral("Renamed"));
    dynamic_cast<FormCheckBoxCore&>(form->shareCategoryElement()).toggle();
    clickDone(*form);
    // A project that goes before the move reads it fails the whole move.
    view->deleteObject(inside);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->noticeElements().isEmpty(); }));
    EXPECT_EQ(std::dynamic_pointer_cast<FormElementHintText>(form->noticeElements().first())->value(),
              localized(QStringLiteral("CategoryShareFailed")));
    EXPECT_EQ(closes->count, 0);
    EXPECT_FALSE(form->doneButton().showProgress());
    EXPECT_TRUE(form->cancelButton()->enabled());
    EXPECT_EQ(syncs, 0);
    EXPECT_EQ(clients->source(), 0);
    EXPECT_EQ(clients->name(), QStringLiteral("Renamed"));
    EXPECT_NE(model->undoMenuItemTitle(), QString()) << "the rename can still be undone";
}

TEST_F(CategoryFormTest, aCategoryDeletedMeanwhileIsNamedAsTheReasonTheFormStaysOpen) {
    ProjectCategory* clients = category(QStringLiteral("Clients"));
    const auto form = makeForm(clients);
    type(form->nameElement(), QStringLiteral("Renamed"));
    model->deleteObjects({clients}, true);
    clickDone(*form);
    EXPECT_EQ(closes->count, 0);
    ASSERT_EQ(form->noticeElements().size(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<FormElementHintText>(form->noticeElements().first())->value(),
              localized(QStringLiteral("CategoryFormGone")));
}
