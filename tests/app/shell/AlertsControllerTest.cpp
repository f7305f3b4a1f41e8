#include "app/Classes/shell/AlertsController.h"

#include "platform/objectstore/StoreError.h"
#include "Plinth/Localization.h"

#include "WorldFixture.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

namespace {

QList<QMessageBox*> visibleAlerts() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

class AlertsControllerTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        makeWorld().alertsController().setExitHandler([this](int status) { exits << status; });
    }
    void TearDown() override {
        for (QMessageBox* box : visibleAlerts())
            delete box;
        WorldFixture::TearDown();
    }

    // Lets the alerts come up and answers the titles of those on screen.
    QStringList shownTitles() {
        TestSupport::spinFor(50);
        QStringList titles;
        for (QMessageBox* box : visibleAlerts())
            titles << box->text();
        return titles;
    }
    void dismissAll() {
        for (QMessageBox* box : visibleAlerts())
            box->buttons().first()->click();
        TestSupport::spinFor(400);
    }

    QList<int> exits;
};

} // namespace

TEST_F(AlertsControllerTest, eachFailureShowsItsAlertOnceWhileItIsOnScreen) {
    struct Case {
        const char* sentence;
        std::function<void()> fire;
        QString title;
    };
    const QList<Case> cases{
        {"the client is too old for the team server",
         [&] { world->apiClient().performAction(APIClient::ClientStateChange::minClientVersion); },
         localized(QStringLiteral("TeamClientTooOldTitle"))},
        {"a team timer started while signed out",
         [&] { world->timeTracker().performAction(TimeTracker::Event::startedNotLoggedIn); },
         localized(QStringLiteral("TeamTitle"))},
    };
    for (const Case& c : cases) {
        c.fire();
        c.fire();
        EXPECT_EQ(shownTitles(), QStringList{c.title}) << c.sentence;
        dismissAll();
        EXPECT_FALSE(world->alertsController().currentAlertHash().has_value()) << c.sentence;
        c.fire();
        EXPECT_EQ(shownTitles(), QStringList{c.title}) << c.sentence << ", again after it was dismissed";
        dismissAll();
    }
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(AlertsControllerTest, theDatabaseErrorEndsTheProgramWithAFailureOnceDismissed) {
    const StoreError error{StoreError::Code::openFailed, QStringLiteral("disk full"), {}, {}};
    world->model().performAction(DataModel::Event::databaseError, QVariant::fromValue(error));
    world->model().performAction(DataModel::Event::databaseError, QVariant::fromValue(error));
    world->model().performAction(DataModel::Event::databaseError, QVariant(QStringLiteral("no error")));
    ASSERT_EQ(shownTitles(), QStringList{localized(QStringLiteral("DatabaseError"))});
    EXPECT_EQ(visibleAlerts().first()->informativeText(), error.description());
    EXPECT_TRUE(exits.isEmpty());
    dismissAll();
    EXPECT_EQ(exits, QList<int>{AlertsController::databaseErrorExitStatus});
}
