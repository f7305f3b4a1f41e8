#include "../../model/ProjectsFixture.h"

#include "app/Classes/projects/forms/ProjectsFilterForm.h"
#include "app/Classes/projects/ProjectsFilterModel.h"
#include "Vellum/FormTestSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormButtonSelectionCore.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormTextInputCore.h"

class ProjectsFilterFormTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        filter = std::make_unique<ProjectsFilterModel>(preferences());
        changes = std::make_unique<FormTesting::EventCounter<ProjectsFilterModel::Event>>(
            *filter, ProjectsFilterModel::Event::changed);
    }
    std::unique_ptr<ProjectsFilterForm> makeForm() {
        return std::make_unique<ProjectsFilterForm>(*model, *filter, HeadlessFormViewFactory::shared());
    }

    std::unique_ptr<ProjectsFilterModel> filter;
    std::unique_ptr<FormTesting::EventCounter<ProjectsFilterModel::Event>> changes;
};

TEST_F(ProjectsFilterFormTest, theFormShowsTheCurrentChoicesAndTheTeamChoiceOnlyToAnAdministrator) {
    enum class Who { signedOut, user, admin };
    const struct {
        const char* sentence;
        Who who;
        ProjectState state;
        bool adminShown;
    } cases[] = {
        {"signed out, archive", Who::signedOut, ProjectState::archive, false},
        {"a member, all", Who::user, ProjectState::all, false},
        {"an administrator, active", Who::admin, ProjectState::active, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        if (c.who == Who::signedOut)
            model->teamSession().setMember(std::nullopt);
        else
            signIn(c.who == Who::admin ? TeamMember::Role::admin : TeamMember::Role::user);
        filter->setProjectState(c.state);
        filter->setSearchTerm(QStringLiteral("web"));
        filter->setAdminViewMode(AdminViewMode::assigned);
        const auto form = makeForm();
        EXPECT_EQ(form->title(), std::nullopt);
        EXPECT_EQ(form->projectSearchElement().value(), QStringLiteral("web"));
        EXPECT_EQ(form->projectSearchElement().type(), TextInputType::search);
        EXPECT_EQ(form->projectTypeElement().selectedTag(), qint64(c.state));
        QList<qint64> tags;
        for (const auto& button : form->projectTypeElement().buttons())
            tags.append(button.tag);
        EXPECT_EQ(tags, (QList<qint64>{1, 2, 0})) << "active, archived, all";
        EXPECT_EQ(form->teamAssignedElement().selectedIntValue(), 1);
        EXPECT_EQ(!form->teamAssignedElement().isHidden(), c.adminShown);
    }
}

TEST_F(ProjectsFilterFormTest, eachChoiceGoesToTheFilterAtOnceWithOneAnnouncement) {
    signIn(TeamMember::Role::admin);
    const auto form = makeForm();
    changes->count = 0;
    dynamic_cast<FormButtonSelectionCore&>(form->projectTypeElement()).clickButton(2);
    EXPECT_EQ(filter->projectState(), ProjectState::archive);
    EXPECT_EQ(changes->count, 1);
    dynamic_cast<FormDropDownCore&>(form->teamAssignedElement()).choose(1);
    EXPECT_EQ(filter->adminViewMode(), AdminViewMode::assigned);
    EXPECT_EQ(preferences().adminViewMode(), AdminViewMode::assigned) << "kept on this device";
    EXPECT_EQ(changes->count, 2);
    dynamic_cast<FormDropDownCore&>(form->teamAssignedElement()).choose(0);
    EXPECT_EQ(filter->adminViewMode(), AdminViewMode::all);
}

TEST_F(ProjectsFilterFormTest, aTypedSearchReachesTheFilterAfterTheTypingPauseAndReturnCloses) {
    const auto form = makeForm();
    FormTesting::EventCounter<Form::Event> closes(*form, Form::Event::close);
    changes->count = 0;
    auto& search = dynamic_cast<FormTextInputCore&>(form->projectSearchElement());
    search.textDidChange(QStringLiteral("w"));
    search.textDidChange(QStringLiteral("we"));
    EXPECT_EQ(changes->count, 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return changes->count > 0; }));
    EXPECT_EQ(changes->count, 1);
    EXPECT_EQ(filter->searchTerm(), QStringLiteral("we"));
    search.handleCommand(true);
    EXPECT_EQ(closes.count, 1);
    EXPECT_FALSE(closes.lastData.isValid());
    EXPECT_EQ(filter->searchTerm(), QStringLiteral("we"));
}
