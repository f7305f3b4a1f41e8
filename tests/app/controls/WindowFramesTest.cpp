#include "app/Classes/controls/WindowFrames.h"

#include <gtest/gtest.h>

// Two screens side by side: a laptop's and a wider one to its right.
TEST(WindowFrames, aFrameComesBackOnAScreenThatIsThere) {
    const QList<QRect> screens{QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080)};
    const struct {
        const char* sentence;
        QRect frame;
        QRect placed;
    } cases[] = {
        {"on the first screen", QRect(100, 80, 1100, 720), QRect(100, 80, 1100, 720)},
        {"on the second", QRect(2000, 100, 900, 600), QRect(2000, 100, 900, 600)},
        {"across both", QRect(1000, 100, 900, 600), QRect(1000, 100, 900, 600)},
        {"its top just on a screen", QRect(-1000, 860, 1100, 720), QRect(-1000, 860, 1100, 720)},
        {"on a screen that has gone", QRect(3400, 100, 900, 600), QRect(270, 150, 900, 600)},
        {"above every screen", QRect(100, -700, 900, 600), QRect(270, 150, 900, 600)},
        {"too little of its top to grab", QRect(-1050, 100, 1100, 720), QRect(170, 90, 1100, 720)},
        {"larger than the first screen, gone", QRect(5000, 0, 2000, 1200), QRect(0, 0, 1440, 900)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowFrames::placed(c.frame, screens), c.placed) << c.sentence;
    EXPECT_EQ(WindowFrames::placed(QRect(5, 5, 10, 10), {}), QRect(5, 5, 10, 10)) << "no screen: as it is";
}

TEST(WindowFrames, theScreenSetupNamesTheScreensWhateverTheirOrder) {
    const QRect laptop(0, 0, 1440, 900);
    const QRect wide(1440, 0, 1920, 1080);
    EXPECT_EQ(WindowFrames::screenSetup({wide, laptop}), QStringLiteral("1440x900+0+0;1920x1080+1440+0"));
    EXPECT_EQ(WindowFrames::screenSetup({laptop, wide}), WindowFrames::screenSetup({wide, laptop}));
    EXPECT_NE(WindowFrames::screenSetup({laptop}), WindowFrames::screenSetup({laptop, wide}));
}
