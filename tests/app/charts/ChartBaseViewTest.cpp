#include "app/Classes/charts/ChartBaseView.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/StatisticsChartContainer.h"
#include "app/Classes/controls/NamedColors.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FakeContainer : public StatisticsChartContainer {
public:
    void setLabelTexts(const AttributedString& title, const AttributedString& subtitle) override {
        titleText = title.string();
        subtitleText = subtitle.string();
    }

    QString titleText;
    QString subtitleText;
};

class PlainChart : public ChartBaseView {
public:
    using ChartBaseView::redraw;
};

// A chart whose title adds the period to the stored one.
class ComposingChart : public ChartBaseView {
public:
    AttributedString title() const override {
        return AttributedString(ChartBaseView::title().string() + QStringLiteral(" · March"));
    }
};

QImage paint(PlainChart& chart) {
    QImage image(chart.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    chart.redraw(painter);
    return image;
}

QRect inkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST(ChartBaseViewTest, LinkedItemShowsTheTextsAndKeepsThemWhenUnlinked) {
    std::unique_ptr<PlainChart> chart(PlatformView::create<PlainChart>());
    FakeContainer item;
    chart->setTitle(AttributedString(QStringLiteral("Worked hours")));
    chart->setSubtitle(AttributedString(QStringLiteral("March")));
    EXPECT_TRUE(item.titleText.isEmpty());

    chart->setContainer(&item);
    EXPECT_EQ(item.titleText, QStringLiteral("Worked hours"));
    EXPECT_EQ(item.subtitleText, QStringLiteral("March"));
    chart->setSubtitle(AttributedString(QStringLiteral("April")));
    EXPECT_EQ(item.subtitleText, QStringLiteral("April"));

    chart->setContainer(nullptr);
    chart->setTitle(AttributedString(QStringLiteral("Breaks")));
    EXPECT_EQ(item.titleText, QStringLiteral("Worked hours"));
}

TEST(ChartBaseViewTest, GoneItemIsForgotten) {
    std::unique_ptr<PlainChart> chart(PlatformView::create<PlainChart>());
    auto item = std::make_unique<FakeContainer>();
    chart->setContainer(item.get());
    item.reset();
    EXPECT_EQ(chart->container(), nullptr);
    chart->setTitle(AttributedString(QStringLiteral("Breaks")));
    EXPECT_EQ(chart->title().string(), QStringLiteral("Breaks"));
}

TEST(ChartBaseViewTest, ComposedTitleReachesTheItemAndTheSubtitleStaysStored) {
    std::unique_ptr<ComposingChart> chart(PlatformView::create<ComposingChart>());
    FakeContainer item;
    chart->setTitle(AttributedString(QStringLiteral("Revenue")));
    chart->setSubtitle(AttributedString(QStringLiteral("All projects")));
    chart->setContainer(&item);
    EXPECT_EQ(item.titleText, QStringLiteral("Revenue · March"));
    EXPECT_EQ(item.subtitleText, QStringLiteral("All projects"));
}

TEST(ChartBaseViewTest, NoDataHintIsOneCentredLineOnlyWhenSet) {
    std::unique_ptr<PlainChart> chart(PlatformView::create<PlainChart>());
    chart->resize(400, 200);
    EXPECT_TRUE(inkBounds(paint(*chart)).isNull());

    chart->setShowNoDataHint(true);
    const QImage image = paint(*chart);
    const QRect ink = inkBounds(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_NEAR(ink.center().x(), 200, 3);
    EXPECT_NEAR(ink.center().y(), 100, 4);
    EXPECT_LT(ink.height(), QFontMetricsF(Charts::standardFont(14)).height() + 1);
    int darkest = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            darkest = std::max(darkest, qAlpha(image.pixel(x, y)));
    EXPECT_NEAR(darkest, 0.8 * 255, 3);
}

TEST(ChartBaseViewTest, StandardFontIsDejaVuWithDigitsOfOneWidth) {
    const QFont font = Charts::standardFont(12, QFont::Bold);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font.pixelSize(), 12);
    const QFontMetricsF metrics(font);
    for (QChar digit : QStringLiteral("023456789"))
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(QLatin1Char('1')))
            << digit.toLatin1();
}
