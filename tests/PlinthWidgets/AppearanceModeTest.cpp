#include "PlinthWidgets/AppearanceMode.h"
#include "PlinthWidgets/ApplicationAppearance.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

namespace {

// Counts the announcements that reach one observer.
struct Listener : QObject {
    int changes = 0;
    void changed() { ++changes; }
};

class AppearanceModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplicationAppearance::shared().setAppearance(std::nullopt);
        ApplicationAppearance::shared().setSystemPrefersDark(false);
    }
    void TearDown() override { SetUp(); }

    static bool paletteIsDark() { return QApplication::palette().color(QPalette::Window).lightnessF() < 0.5; }
};

} // namespace

TEST_F(AppearanceModeTest, ANewInstanceChangesNothingAndAnnouncesNothing) {
    ApplicationAppearance::shared().setAppearance(ApplicationAppearance::Name::dark);
    Listener listener;
    AppearanceMode mode;
    mode.addObserver(&listener, &Listener::changed, AppearanceMode::Event::changed);
    EXPECT_EQ(mode.preferredAppearance(), AppearanceMode::Appearance::automatic);
    EXPECT_EQ(ApplicationAppearance::shared().appearance(), ApplicationAppearance::Name::dark);
    EXPECT_TRUE(mode.isDark());
    EXPECT_EQ(listener.changes, 0);
}

TEST_F(AppearanceModeTest, AssigningAppliesTheAppearanceAndAnnouncesIt) {
    using Appearance = AppearanceMode::Appearance;
    struct Case {
        const char* sentence;
        Appearance first;
        Appearance second;
        std::optional<ApplicationAppearance::Name> applied;
        bool dark;
        // From the assignment, plus one when the effective appearance changed.
        int changes;
    };
    const Case cases[] = {
        {"dark on a light desktop also changes the effective appearance", Appearance::automatic,
         Appearance::dark, ApplicationAppearance::Name::dark, true, 2},
        {"light on a light desktop is announced once", Appearance::automatic, Appearance::light,
         ApplicationAppearance::Name::light, false, 1},
        {"the value already set is applied and announced again", Appearance::dark, Appearance::dark,
         ApplicationAppearance::Name::dark, true, 1},
        {"automatic after dark clears the own appearance and follows the desktop", Appearance::dark,
         Appearance::automatic, std::nullopt, false, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        AppearanceMode mode;
        mode.setPreferredAppearance(c.first);
        Listener listener;
        mode.addObserver(&listener, &Listener::changed, AppearanceMode::Event::changed);
        mode.setPreferredAppearance(c.second);
        EXPECT_EQ(ApplicationAppearance::shared().appearance(), c.applied) << c.sentence;
        EXPECT_EQ(mode.isDark(), c.dark) << c.sentence;
        EXPECT_EQ(AppearanceMode::currentSystemAppearanceIsDark(), c.dark) << c.sentence;
        EXPECT_EQ(paletteIsDark(), c.dark) << c.sentence;
        EXPECT_EQ(listener.changes, c.changes) << c.sentence;
    }
}

TEST_F(AppearanceModeTest, EveryInstanceAnnouncesChangesOfTheEffectiveAppearance) {
    AppearanceMode watcher;
    AppearanceMode other;
    Listener listener;
    watcher.addObserver(&listener, &Listener::changed, AppearanceMode::Event::changed);

    ApplicationAppearance::shared().setSystemPrefersDark(true);
    EXPECT_EQ(listener.changes, 1);
    EXPECT_TRUE(watcher.isDark());
    EXPECT_TRUE(paletteIsDark());

    // Another instance's choice is announced here too; the desktop no longer matters then.
    other.setPreferredAppearance(AppearanceMode::Appearance::light);
    EXPECT_EQ(listener.changes, 2);
    EXPECT_FALSE(watcher.isDark());
    ApplicationAppearance::shared().setSystemPrefersDark(false);
    EXPECT_EQ(listener.changes, 2);
}

TEST_F(AppearanceModeTest, DarkAndLightAnswerWithoutAskingTheApplication) {
    ApplicationAppearance::shared().setSystemPrefersDark(true);
    AppearanceMode mode;
    mode.setPreferredAppearance(AppearanceMode::Appearance::light);
    ApplicationAppearance::shared().setAppearance(ApplicationAppearance::Name::dark);
    EXPECT_FALSE(mode.isDark());
    mode.setPreferredAppearance(AppearanceMode::Appearance::dark);
    ApplicationAppearance::shared().setAppearance(ApplicationAppearance::Name::light);
    EXPECT_TRUE(mode.isDark());
}

TEST_F(AppearanceModeTest, InterfaceThemeChangedAnnouncesWithoutApplying) {
    AppearanceMode mode;
    Listener listener;
    mode.addObserver(&listener, &Listener::changed, AppearanceMode::Event::changed);
    mode.interfaceThemeChanged();
    EXPECT_EQ(listener.changes, 1);
    EXPECT_EQ(ApplicationAppearance::shared().appearance(), std::nullopt);
}

TEST_F(AppearanceModeTest, RawValuesAreThoseOfTheStoredSetting) {
    EXPECT_EQ(AppearanceMode::appearanceFromRaw(0), AppearanceMode::Appearance::dark);
    EXPECT_EQ(AppearanceMode::appearanceFromRaw(1), AppearanceMode::Appearance::light);
    EXPECT_EQ(AppearanceMode::appearanceFromRaw(2), AppearanceMode::Appearance::automatic);
    EXPECT_EQ(AppearanceMode::appearanceFromRaw(3), std::nullopt);
    EXPECT_EQ(AppearanceMode::appearanceFromRaw(-1), std::nullopt);
}
