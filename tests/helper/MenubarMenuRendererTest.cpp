#include "helper/Classes/MenubarMenuRenderer.h"

#include <gtest/gtest.h>

TEST(MenubarMenuRendererTest, theMenuStandsUnderItsItemWithinTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QRect panel(0, 0, 1280, 776);
    const QSize menu(320, 400);
    struct Case {
        const char* sentence;
        QRect item;
        QPoint pointer;
        bool wayland;
        QRect available;
        QPoint expected;
    };
    const QList<Case> cases{
        {"an item on the left: the menu's left edge is the item's, its top the item's lower edge",
         QRect(100, 0, 22, 24),
         {},
         false,
         screen,
         QPoint(100, 24)},
        {"an item near the right edge: the menu's right edge is the item's",
         QRect(1240, 0, 22, 24),
         {},
         false,
         screen,
         QPoint(1262 - 320, 24)},
        {"an item on a panel at the bottom: the menu stands above it",
         QRect(600, 776, 22, 24),
         {},
         false,
         panel,
         QPoint(600, 376)},
        {"no item place under Wayland: at the pointer", QRect(), QPoint(500, 10), true, screen,
         QPoint(500, 10)},
        {"no item place under Wayland, the pointer at the right edge: left of the pointer", QRect(),
         QPoint(1270, 10), true, screen, QPoint(950, 10)},
        {"no item place under X11: the top right of the available area", QRect(), QPoint(500, 10), false,
         QRect(0, 30, 1280, 770), QPoint(960, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenubarMenuRenderer::windowPosition(c.item, c.pointer, c.wayland, c.available, menu),
                  c.expected)
            << c.sentence;
}
