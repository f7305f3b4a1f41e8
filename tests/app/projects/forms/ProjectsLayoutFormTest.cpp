#include "../../model/ProjectsFixture.h"

#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/projects/forms/ProjectsLayoutForm.h"
#include "Vellum/FormTestSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormDropDownCore.h"

class ProjectsLayoutFormTest : public ProjectsFixture {
protected:
    std::unique_ptr<ProjectsLayoutForm> makeForm() {
        return std::make_unique<ProjectsLayoutForm>(*model, HeadlessFormViewFactory::shared());
    }
    Preferences& synced() { return *Preferences::fetch(*view); }
    static void choose(FormElementDropDown& dropDown, qint64 value) {
        auto& core = dynamic_cast<FormDropDownCore&>(dropDown);
        for (qsizetype i = 0; i < core.numberOfItems(); ++i)
            if (core.item(i)->value() == QString::number(value))
                core.choose(i);
    }
};

TEST_F(ProjectsLayoutFormTest, theFormShowsTheStoredChoicesAndDisablesTheDirectionForCustomSorting) {
    const struct {
        const char* sentence;
        QVariant sortOption;
        QVariant sortDirection;
        qint64 shownOption;
        qint64 shownDirection;
        bool directionEnabled;
    } cases[] = {
        {"nothing stored: name, ascending", QVariant(), QVariant(), 0, 0, true},
        {"due date, descending", 1, 1, 1, 1, true},
        {"custom", 3, 0, 3, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        synced().setValue(QStringLiteral("sortOption"), c.sortOption);
        synced().setValue(QStringLiteral("sortDirection"), c.sortDirection);
        const auto form = makeForm();
        EXPECT_EQ(form->title(), std::nullopt);
        EXPECT_EQ(form->layout(), Form::Layout::topHeaders);
        EXPECT_EQ(form->sortingElement().numberOfItems(), 4);
        EXPECT_EQ(form->sortingElement().selectedIntValue(), c.shownOption);
        EXPECT_EQ(form->sortingDirectionElement().selectedIntValue(), c.shownDirection);
        EXPECT_EQ(form->sortingDirectionElement().enabled(), c.directionEnabled);
    }
}

TEST_F(ProjectsLayoutFormTest, theBoxesWriteThisDevicesSettingsAndAnnounceEachChange) {
    preferences().setProjectsGraphicalProgress(true);
    const auto form = makeForm();
    EXPECT_FALSE(form->includeCompletedElement().value());
    EXPECT_TRUE(form->showGraphicalProgressElement().value());
    events.clear();
    auto& include = dynamic_cast<FormCheckBoxCore&>(form->includeCompletedElement());
    include.toggle();
    EXPECT_TRUE(preferences().projectsIncludeCompleted());
    include.toggle();
    EXPECT_FALSE(preferences().projectsIncludeCompleted());
    dynamic_cast<FormCheckBoxCore&>(form->showGraphicalProgressElement()).toggle();
    EXPECT_FALSE(preferences().projectsGraphicalProgress());
    EXPECT_EQ(events, (QList<Event>{Event::projectsTasksChanged, Event::projectsTasksChanged,
                                    Event::projectsTasksChanged}));
}

TEST_F(ProjectsLayoutFormTest, aSortChangeIsStoredSyncedAndResortsTheOutlineBeforeItIsAnnounced) {
    Project* alpha = project(QStringLiteral("Alpha"));
    Project* beta = project(QStringLiteral("Beta"));
    const auto form = makeForm();
    QList<bool> alphaBeforeBetaAtAnnouncement;
    model->addObserver(
        &receiver,
        [&](EventProtocol*, const QVariant&) {
            alphaBeforeBetaAtAnnouncement.append(alpha->sortIndex() < beta->sortIndex());
        },
        Event::projectsTasksChanged);

    choose(form->sortingDirectionElement(), 1);
    EXPECT_EQ(synced().intValue(QStringLiteral("sortDirection")), 1);
    choose(form->sortingElement(), 3);
    EXPECT_EQ(synced().intValue(QStringLiteral("sortOption")), 3);
    EXPECT_FALSE(form->sortingDirectionElement().enabled());
    choose(form->sortingElement(), 0);
    EXPECT_TRUE(form->sortingDirectionElement().enabled());
    choose(form->sortingDirectionElement(), 0);
    EXPECT_EQ(alphaBeforeBetaAtAnnouncement, (QList<bool>{false, false, false, true}))
        << "descending by name puts Beta first, ascending Alpha";
}
