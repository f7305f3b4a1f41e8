#include "app/Classes/controls/ClickThroughView.h"

#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

TEST(ClickThroughView, leavesClicksToTheViewBehindIt) {
    QWidget window;
    auto* behind = new QPushButton(&window);
    behind->setGeometry(0, 0, 100, 100);
    auto* overlay = new ClickThroughView(&window);
    overlay->setGeometry(0, 0, 100, 100);
    overlay->raise();
    EXPECT_EQ(window.childAt(50, 50), behind);
}
