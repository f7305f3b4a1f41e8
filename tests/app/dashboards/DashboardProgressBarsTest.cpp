#include "app/Classes/dashboards/DashboardProgressBars.h"

#include "TestSupport.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace DashboardView;

constexpr QRgb kBar = 0xFF2060C0;

// The bar drawn 300 points wide, its middle row read back.
QImage rendered(ProgressBar& bar) {
    bar.resize(300, int(ProgressBar::kHeight));
    QImage image(bar.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    bar.render(&image);
    return image;
}

bool filledAt(const QImage& image, double x) {
    return image.pixel(int(x), image.height() / 2) == QColor(kBar).rgb();
}

TEST(DashboardProgressBarsTest, TheFillIsClampedToTheBarButThePercentageIsNot) {
    struct Case {
        const char* sentence;
        double progress;
        QList<double> filled;
        QList<double> empty;
    };
    const QList<Case> cases = {
        {"half fills the first half", 0.5, {0.1, 0.45}, {0.55, 0.9}},
        {"more than all fills the whole bar", 1.5, {0.1, 0.5, 0.95}, {}},
        {"less than nothing fills nothing", -0.2, {}, {0.05, 0.5}},
        {"no number fills nothing", std::numeric_limits<double>::quiet_NaN(), {}, {0.05, 0.5}},
    };
    for (const Case& c : cases) {
        ProgressBar bar(c.progress, QColor(kBar), true);
        const QImage image = rendered(bar);
        const double width = bar.barRect().width();
        for (double at : c.filled)
            EXPECT_TRUE(filledAt(image, at * width)) << c.sentence << " at " << at;
        for (double at : c.empty)
            EXPECT_FALSE(filledAt(image, at * width)) << c.sentence << " at " << at;
    }
    EXPECT_EQ(percentText(1.5), QStringLiteral("150%"));
    EXPECT_EQ(percentText(-0.2), QStringLiteral("-20%"));
}

TEST(DashboardProgressBarsTest, ASmallFillEndsStraightAndFromATenthOnRounded) {
    const QSizeF bar(300, ProgressBar::kHeight);
    const QPainterPath small = ProgressBar::clipRectangle(0.05, bar);
    EXPECT_TRUE(small.contains(QPointF(14.9, 0.2))) << "the corner of a straight end is inside";
    const QPainterPath rounded = ProgressBar::clipRectangle(0.5, bar);
    EXPECT_FALSE(rounded.contains(QPointF(149.8, 0.2))) << "a rounded end leaves its corner out";
    EXPECT_TRUE(rounded.contains(QPointF(145, 10)));
    EXPECT_EQ(ProgressBar::clipRectangle(2.0, bar).boundingRect().width(), 300);
}

TEST(DashboardProgressBarsTest, ThePeriodRowUpdatesItsElementsInPlaceByIdentity) {
    ProgressMonthBar row;
    ProgressMonthElementData jan{QStringLiteral("Jan 24"),
                                 0.5,
                                 Qt::blue,
                                 QStringLiteral("Jan 24"),
                                 QStringLiteral("50%"),
                                 Qt::blue,
                                 QStringLiteral("05:00"),
                                 Qt::black,
                                 true};
    ProgressMonthElementData feb = jan;
    feb.id = feb.centerText = QStringLiteral("Feb 24");
    row.setData({jan, feb}, 0);
    ASSERT_EQ(row.elements().size(), 2);
    ProgressMonthElement* kept = row.elements()[1];
    ProgressMonthElementData mar = jan;
    mar.id = mar.centerText = QStringLiteral("Mar 24");
    feb.enabled = false;
    row.setData({feb, mar}, 1);
    ASSERT_EQ(row.elements().size(), 2);
    EXPECT_EQ(row.elements()[0], kept) << "February keeps its view";
    EXPECT_FALSE(kept->data().enabled);
    EXPECT_EQ(row.elements()[1]->data().id, QStringLiteral("Mar 24"));
    row.setData({}, 0);
    EXPECT_TRUE(row.elements().isEmpty());
}

} // namespace
