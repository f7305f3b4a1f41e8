#include "PlinthWidgets/PlatformToolTip.h"
#include "PlinthWidgets/Drawing.h"
#include "PlinthWidgets/MarkdownParser.h"

#include <gtest/gtest.h>

#include <QtCore/QEvent>

#include <cmath>

namespace {

QSizeF lineSize(const QString& text, double fontSize) {
    return Drawing::sizeForText(
        MarkdownParser(text, Drawing::standardFontOf(fontSize), Qt::white).parsedString(), 1e9);
}

// Counts the resizes of a widget.
struct ResizeCounter : QObject {
    int resizes = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            ++resizes;
        return false;
    }
};

} // namespace

TEST(PlatformToolTipTest, WithoutTextItIsThePaddingAlone) {
    PlatformToolTip tooltip;
    EXPECT_EQ(tooltip.size(), QSize(0, 0));
    tooltip.setContentPadding(tooltip.contentPadding());
    EXPECT_EQ(tooltip.size(), QSize(18, 8));
}

TEST(PlatformToolTipTest, StacksThePresentLinesAndSizesToThem) {
    PlatformToolTip tooltip;
    tooltip.move(40, 30);
    tooltip.setHeadline(QStringLiteral("Monday"));
    tooltip.setSublabel(QStringLiteral("of 8:00 h"));
    const QSizeF headline = lineSize(QStringLiteral("Monday"), 10);
    const QSizeF sublabel = lineSize(QStringLiteral("of 8:00 h"), 10);
    EXPECT_EQ(tooltip.headlinePosition(), QPointF(9, 4));
    // With no label, the sublabel sits right under the headline.
    EXPECT_EQ(tooltip.sublabelPosition(), QPointF(9, 4 + std::ceil(headline.height())));
    const double width = std::ceil(std::max(std::ceil(headline.width()), sublabel.width()));
    EXPECT_EQ(tooltip.width(), int(std::ceil(width + 18)));
    EXPECT_EQ(tooltip.height(), int(std::ceil(headline.height() + sublabel.height() + 8)));
    EXPECT_EQ(tooltip.pos(), QPoint(40, 30)) << "the origin stays";

    PlatformToolTip labelOnly;
    labelOnly.setLabel(QStringLiteral("4:30 h"));
    EXPECT_EQ(labelOnly.labelPosition(), QPointF(9, 4));
}

TEST(PlatformToolTipTest, MarkupDoesNotCountInTheWidth) {
    PlatformToolTip marked;
    marked.setLabel(QStringLiteral("[4 h](a/b) today"));
    PlatformToolTip plain;
    plain.setLabel(QStringLiteral("4 h today"));
    EXPECT_EQ(marked.width(), plain.width());
}

TEST(PlatformToolTipTest, OnlyChangesResizeAndColoursOnlyRepaint) {
    PlatformToolTip tooltip;
    ResizeCounter counter;
    tooltip.installEventFilter(&counter);
    tooltip.setHeadline(QStringLiteral("Week 12"));
    const QSize size = tooltip.size();
    const int resizes = counter.resizes;
    tooltip.setHeadline(QStringLiteral("Week 12"));
    tooltip.setLabelFontSize(12);
    tooltip.setBgColor(Qt::black);
    tooltip.setTitleColor(Qt::white);
    EXPECT_EQ(tooltip.size(), size);
    EXPECT_EQ(counter.resizes, resizes);
    EXPECT_TRUE(tooltip.viewNeedsRedraw());
    tooltip.setHeadlineFontSize(20);
    EXPECT_GT(tooltip.height(), size.height());
}

TEST(PlatformToolTipTest, DrawsARoundedBubbleWithItsLines) {
    PlatformToolTip tooltip;
    tooltip.setBgColor(QColor(0, 0, 255));
    tooltip.setTitleColor(QColor(255, 255, 0));
    tooltip.setLabel(QStringLiteral("HHHH"));
    tooltip.setCornerRadius(5);
    QImage image(tooltip.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    tooltip.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corner is rounded off";
    EXPECT_EQ(image.pixelColor(4, image.height() / 2), QColor(0, 0, 255));
    bool text = false;
    for (int x = 9; x < image.width() - 9 && !text; ++x)
        text = image.pixelColor(x, image.height() / 2).red() > 200;
    EXPECT_TRUE(text);
}
