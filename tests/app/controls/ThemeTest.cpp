#include "app/Classes/controls/Theme.h"

#include "app/Classes/controls/ColoredView.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/SumButton.h"

#include "PlinthWidgets/AppearanceMode.h"
#include "PlinthWidgets/RoundedButton.h"

#include <gtest/gtest.h>
#include <QtWidgets/QWidget>

TEST(ThemeTest, applyingAChoiceSetsTheAppearanceAndTellsOnce) {
    Theme theme;
    QObject receiver;
    int changes = 0;
    theme.addObserver(
        &receiver, [&](EventProtocol*, const QVariant&) { ++changes; }, Theme::Event::changed);
    struct Case {
        int choice;
        AppearanceMode::Appearance preferred;
        int changesAfter;
    };
    const Case cases[] = {{0, AppearanceMode::Appearance::dark, 1},
                          {0, AppearanceMode::Appearance::dark, 2},
                          {1, AppearanceMode::Appearance::light, 3},
                          {-1, AppearanceMode::Appearance::automatic, 4}};
    for (const Case& c : cases) {
        theme.apply(c.choice);
        EXPECT_EQ(theme.appearanceMode().preferredAppearance(), c.preferred) << c.choice;
        EXPECT_EQ(theme.appearanceMode().isDark(), c.choice == 0) << c.choice;
        EXPECT_EQ(changes, c.changesAfter) << c.choice;
    }
}

// Switching the appearance while the program runs reaches the views that took their colours
// from it when they were made: a screen's background, the records screen's strip behind the
// days and the totals button.
TEST(ThemeTest, ViewsMadeInOneAppearanceTakeTheColoursOfTheNext) {
    Theme& theme = Theme::shared();
    theme.apply(0);
    QWidget parent;
    ColoredView strip(&parent);
    strip.setBackgroundColorName(QStringLiteral("backgroundColor_macOS"));
    RoundedButton totals;
    SumButton::setUp(totals, &parent);
    const QColor darkBackground = strip.backgroundColor();
    const QColor darkTitle = totals.titleColor();

    theme.apply(1);
    EXPECT_EQ(strip.backgroundColor(), NamedColors::named(QStringLiteral("backgroundColor_macOS")));
    EXPECT_NE(strip.backgroundColor(), darkBackground);
    EXPECT_EQ(totals.titleColor(), NamedColors::named(QStringLiteral("titleColor")));
    EXPECT_NE(totals.titleColor(), darkTitle);
    EXPECT_EQ(totals.disabledButtonColor(), NamedColors::named(QStringLiteral("overlayButtonColor")));
    theme.apply(-1);
}
