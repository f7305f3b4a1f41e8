#include "PlinthWidgets/SyncSpinner.h"
#include "PlinthWidgets/CoreImageFactory.h"
#include "PlinthWidgets/DisplayLinkScheduler.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(CoreImageFactoryTest, NamesAndFindsTheSpinnerImages) {
    using Name = CoreImageFactory::ImageName;
    EXPECT_EQ(CoreImageFactory::resourceName(Name::syncSpinner, true), QStringLiteral("SyncSpinnerTemplate"));
    EXPECT_EQ(CoreImageFactory::resourceName(Name::syncSpinnerSmall, false),
              QStringLiteral("SyncSpinnerSmall"));
    for (const Name name : {Name::syncSpinner, Name::syncSpinnerSmall}) {
        for (const bool isTemplate : {false, true})
            EXPECT_FALSE(CoreImageFactory::image(name, isTemplate).isNull());
    }
    EXPECT_LT(CoreImageFactory::image(Name::syncSpinnerSmall, true).width(),
              CoreImageFactory::image(Name::syncSpinner, true).width());
}

TEST(SyncSpinnerTest, IsExactlyAsLargeAsItsImage) {
    SyncSpinner normal(SyncSpinner::SpinnerType::normal);
    SyncSpinner small(SyncSpinner::SpinnerType::small);
    EXPECT_EQ(small.sizeHint(),
              CoreImageFactory::image(CoreImageFactory::ImageName::syncSpinnerSmall, true).size());
    EXPECT_EQ(small.size(), small.sizeHint());
    EXPECT_EQ(normal.sizeHint(),
              CoreImageFactory::image(CoreImageFactory::ImageName::syncSpinner, true).size());
}

TEST(SyncSpinnerTest, ARunningSpinnerIsNotRestartedOrReversedUntilStopped) {
    SyncSpinner spinner(SyncSpinner::SpinnerType::normal);
    spinner.show();
    spinner.stopAnimation();
    EXPECT_FALSE(spinner.isAnimating());

    spinner.startAnimation(1.5);
    spinner.startAnimation(1.5);
    EXPECT_EQ(spinner.findChildren<QObject*>().size(), 1) << "one animation";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return spinner.rotation() > 0; }));
    // Reversing a turning spinner keeps its sense.
    spinner.startReverseAnimation(1.5);
    TestSupport::spinFor(30);
    EXPECT_GT(spinner.rotation(), 0);

    spinner.stopAnimation();
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_EQ(spinner.rotation(), 0);
    spinner.startReverseAnimation(1.5);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return spinner.rotation() < 0; }));
    spinner.stopAnimation();
}

TEST(SyncSpinnerTest, DrawsTheTemplateInTheTextColour) {
    SyncSpinner spinner(SyncSpinner::SpinnerType::normal);
    QPalette palette = spinner.palette();
    palette.setColor(QPalette::WindowText, QColor(0, 200, 0));
    spinner.setPalette(palette);
    QImage image(spinner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int green = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255) {
                EXPECT_EQ(pixel, QColor(0, 200, 0));
                ++green;
            }
        }
    }
    EXPECT_GT(green, 10);
}

TEST(DisplayLinkSchedulerTest, CallsTheHandlerPerRefreshWhileRunning) {
    DisplayLinkScheduler scheduler;
    int calls = 0;
    scheduler.setRunning(false);
    EXPECT_FALSE(scheduler.isRunning());

    scheduler.setRunning(true);
    scheduler.setRunning(true);
    ASSERT_TRUE(scheduler.isRunning());
    EXPECT_EQ(scheduler.findChildren<QObject*>().size(), 1) << "one display link";
    EXPECT_GT(scheduler.intervalMilliseconds(), 0);
    // A handler set while running is called from the next refresh on.
    scheduler.updateHandler = [&] { ++calls; };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return calls >= 2; }));

    scheduler.updateHandler = nullptr;
    const int before = calls;
    TestSupport::spinFor(60);
    EXPECT_EQ(calls, before);
    EXPECT_TRUE(scheduler.isRunning());

    scheduler.updateHandler = [&] { ++calls; };
    scheduler.setRunning(false);
    TestSupport::spinFor(60);
    EXPECT_EQ(calls, before);
}
