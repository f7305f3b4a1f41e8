#include "../model/DataModelFixture.h"

#include "app/Classes/controls/ScreenViewController.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/RoundedButton.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace {

void choose(RoundedButton& button, int tag) {
    for (QAction* item : button.menu()->actions())
        if (item->data().toInt() == tag)
            item->trigger();
}

} // namespace

using ScreenViewControllerTest = DataModelFixture;

TEST_F(ScreenViewControllerTest, theHoursRevenueButtonsOfAllScreensFollowOneStoredChoice) {
    const QString hours = localized(QStringLiteral("ProjectOptionsTime"));
    const QString revenue = localized(QStringLiteral("ProjectOptionsRevenue"));
    ScreenViewController projects, records;
    RoundedButton* projectsButton = projects.makeTimeRevenueButton(*model);
    RoundedButton* recordsButton = records.makeTimeRevenueButton(*model);
    EXPECT_EQ(projectsButton, projects.timeRevenueButton());
    EXPECT_EQ(projectsButton->title(), hours);
    EXPECT_EQ(projectsButton->menu()->actions().size(), 2);
    EXPECT_TRUE(projectsButton->fullWidthMenuAction());

    choose(*projectsButton, 1);
    EXPECT_TRUE(model->localPreferences().showRevenue());
    EXPECT_EQ(events, QList<Event>{Event::preferencesChanged});
    EXPECT_EQ(recordsButton->title(), revenue) << "the other screen follows at once";

    // The choice lives in the device's settings: a new screen after a restart shows it.
    LocalPreferences restarted(UserDefaults(dataHome.filePath(QStringLiteral("defaults.ini"))));
    EXPECT_TRUE(restarted.showRevenue());
    ScreenViewController later;
    EXPECT_EQ(later.makeTimeRevenueButton(*model)->title(), revenue);

    choose(*recordsButton, 0);
    EXPECT_EQ(projectsButton->title(), hours);
    delete projectsButton;
    delete recordsButton;
    delete later.timeRevenueButton();
}
