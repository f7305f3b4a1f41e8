#include "WidgetInput.h"

#include "PlinthWidgets/PlatformToolTip.h"
#include "support/TestSupport.h"
#include "VellumWidgets/FormDetailActionButton.h"
#include "VellumWidgets/FormDetailInfoButton.h"
#include "VellumWidgets/FormViewFactory.h"

#include <gtest/gtest.h>

using TestSupport::waitUntil;

TEST(FormDetailActionButton, aClickFlipsItAndShowsOneBubbleForTheNewStateThatFadesAway) {
    const auto made = FormViewFactory::shared()->lockButton();
    auto& button = dynamic_cast<FormDetailActionButton&>(*made);
    button.setIsOnToolTip(QStringLiteral("The duration stays"));
    const auto window = WidgetInput::windowWith(button.view());
    int reports = 0;
    button.setValueChanged([&](FormDetailElement&) { ++reports; });

    button.button()->click();
    EXPECT_TRUE(button.isOn());
    EXPECT_TRUE(button.button()->isChecked());
    ASSERT_TRUE(button.bubble());
    EXPECT_EQ(button.bubble()->label(), "The duration stays");
    EXPECT_LT(button.bubble()->geometry().bottom(), button.button()->geometry().top()) << "above the button";
    PlatformToolTip* first = button.bubble();
    button.button()->click();
    EXPECT_FALSE(button.isOn());
    EXPECT_EQ(button.bubble(), first) << "a second click shows no second bubble";
    EXPECT_EQ(reports, 2);
    EXPECT_TRUE(waitUntil([&] { return !button.bubble(); })) << "the bubble fades away";

    button.setOn(true);
    EXPECT_FALSE(button.bubble());
    EXPECT_EQ(reports, 2);
}

TEST(FormDetailInfoButton, aClickOpensThePanelBesideItAndTheNextClickAnywhereClosesIt) {
    FormDetailInfoButton button;
    button.setInfoText(QStringLiteral("Records **shorter** than this are deleted."));
    const auto window = WidgetInput::windowWith(button.view(), QSize(600, 300));
    button.view()->move(450, 100);
    button.infoButton()->click();
    QWidget* panel = button.infoView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width(), 300);
    EXPECT_LE(panel->geometry().right(), button.view()->geometry().left() - 10);
    button.infoButton()->click();
    EXPECT_EQ(button.infoView(), panel) << "an open panel is not opened twice";

    WidgetInput::click(window.get(), QPoint(5, 5));
    EXPECT_TRUE(waitUntil([&] { return !button.infoView(); })) << "it fades out and goes";

    const FormDetailInfoButton unplaced;
    const_cast<FormDetailInfoButton&>(unplaced).showInfo();
    EXPECT_FALSE(unplaced.infoView()) << "a button in no view opens nothing";
}
