#include "app/Classes/controls/Theme.h"

#include "PlinthWidgets/AppearanceMode.h"

#include <gtest/gtest.h>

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
