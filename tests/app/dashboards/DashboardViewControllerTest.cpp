#include "DashboardFixture.h"

#include "app/Classes/controls/ColoredView.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/dashboards/DashboardMainView.h"
#include "app/Classes/dashboards/DashboardViewController.h"
#include "app/Classes/model/CoreDataCoordinator.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "VellumWidgets/FormElementViews.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace {

class DashboardViewControllerTest : public DashboardFixture {
protected:
    void SetUp() override {
        DashboardFixture::SetUp();
        web = project(QStringLiteral("Web"));
        designWork = worked(task(QStringLiteral("Design"), web), 3600);
        save();
    }
    void TearDown() override {
        window.reset();
        screen.reset();
        DashboardFixture::TearDown();
    }

    // The screen of `object` in a window of its own, its first figures published.
    void show(AData* object) {
        screen = std::make_shared<DashboardViewController>(object, *model);
        screen->addObserver(
            &receiver, [this](EventProtocol*, const QVariant&) { ++closes; },
            FormContainerViewController::Event::close);
        window = std::make_unique<QWidget>();
        window->resize(500, 700);
        QWidget* view = ScreenView::widget(*screen);
        view->setParent(window.get());
        view->resize(500, 700);
        window->show();
        if (screen->model())
            watch(*screen->model());
    }

    Project* web = nullptr;
    TimedTaskRecord* designWork = nullptr;
    std::shared_ptr<DashboardViewController> screen;
    std::unique_ptr<QWidget> window;
    int closes = 0;
};

TEST_F(DashboardViewControllerTest, TenChangesOfProjectsWithinATenthOfASecondRefreshOnce) {
    show(web);
    ASSERT_NE(screen->model(), nullptr);
    modelEvents.clear();
    for (int i = 0; i < 10; ++i) {
        model->performAction(Event::projectsTasksChanged);
        TestSupport::spinFor(10);
    }
    EXPECT_TRUE(modelEvents.isEmpty()) << "nothing before the burst has been quiet for 0.1 s";
    TestSupport::spinFor(250);
    settle(*screen->model());
    EXPECT_EQ(modelEvents.count(DashboardModelProtocol::Event::dataChanged), 2)
        << "one computation: title and figures";
}

// A record changes as the records screen changes it: the change, a save asked for a second
// later, and the announcement of the record alone. The figures follow before that save.
TEST_F(DashboardViewControllerTest, ARecordsChangeIsCountedBeforeItsOwnSave) {
    show(web);
    const auto billingFigures = [this] {
        QList<double> values;
        for (const DashboardView::PieElement& element : screen->model()->data().billingStats)
            values.append(element.value);
        return values;
    };
    ASSERT_EQ(billingFigures(), (QList<double>{3600, 0, 0, 0})) << "unbilled, not billable, billed, paid";

    designWork->setValue(QStringLiteral("billingState"), int(TaskRecordBillingState::billed));
    model->coreDataCoordinator().save(1.0);
    model->performAction(Event::taskRecordChanged);
    TestSupport::spinFor(250);
    settle(*screen->model());
    EXPECT_EQ(billingFigures(), (QList<double>{0, 0, 3600, 0}));

    model->deleteRecords({designWork}, false);
    TestSupport::spinFor(250);
    settle(*screen->model());
    EXPECT_EQ(billingFigures(), (QList<double>{0, 0, 0, 0}));
}

TEST_F(DashboardViewControllerTest, TheTimeRevenueChoiceReachesTheModelAtOnce) {
    show(web);
    preferences().setShowRevenue(true);
    model->performAction(Event::preferencesChanged);
    EXPECT_TRUE(screen->model()->showRevenue());
    settle(*screen->model());
    EXPECT_EQ(screen->model()->data().totalChartHeadline, QStringLiteral("Revenue over time"));
}

TEST_F(DashboardViewControllerTest, ADeletedProjectClosesTheDashboard) {
    show(web);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(screen->problemLabel()->isHidden()) << "the figures came";
    deleteEntity(*view, web);
    save();
    model->performAction(Event::preferencesChanged);
    settle(*screen->model());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(screen->model()->data().title, QStringLiteral("Web")) << "nothing was published";
}

TEST_F(DashboardViewControllerTest, FiguresThatCannotBeComputedAreReportedAndTheDashboardStays) {
    web->setValue(QStringLiteral("uniqueID"), QString());
    save();
    show(web);
    ASSERT_NE(screen->problemLabel(), nullptr);
    EXPECT_TRUE(screen->problemLabel()->isVisible());
    EXPECT_EQ(screen->problemLabel()->text(), localized(QStringLiteral("DashboardComputationFailedError")));
    model->performAction(Event::preferencesChanged);
    settle(*screen->model());
    EXPECT_EQ(closes, 0) << "the project is there";
    EXPECT_TRUE(screen->problemLabel()->isVisible());
}

TEST_F(DashboardViewControllerTest, TheCloseButtonAndReturnCloseTheDashboard) {
    show(web);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(screen->mainView(), Qt::Key_Return);
    EXPECT_EQ(closes, 1);
    screen->closeButton().buttonClickedHandler()(screen->closeButton());
    EXPECT_EQ(closes, 2);
    EXPECT_GE(ScreenView::widget(*screen)->minimumHeight(), DashboardViewController::kMinimumHeight);
}

TEST_F(DashboardViewControllerTest, TheCloseButtonStaysClearOfTheFiguresAsTheyScroll) {
    show(web);
    QCoreApplication::processEvents();
    auto* views = dynamic_cast<FormElementViews*>(&screen->closeButton());
    ASSERT_NE(views, nullptr);
    QWidget* button = views->view();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    const QRect buttonRect(button->mapTo(screen->hostView(), QPoint(0, 0)), button->size());
    const QWidget* figures = screen->mainView()->viewport();
    const QRect figuresRect(figures->mapTo(screen->hostView(), QPoint(0, 0)), figures->size());
    EXPECT_FALSE(buttonRect.intersects(figuresRect));
    EXPECT_LE(buttonRect.right(), screen->hostView()->width() - DashboardViewController::kCloseButtonMargin);
}

TEST_F(DashboardViewControllerTest, AnyOtherEntityGivesAnEmptyScreen) {
    auto* design = web->sortedTasks(DataFilter::unfiltered()).first();
    show(design);
    EXPECT_EQ(screen->model(), nullptr);
    EXPECT_EQ(screen->mainView(), nullptr);
    ASSERT_NE(screen->hostView(), nullptr);
}

} // namespace
