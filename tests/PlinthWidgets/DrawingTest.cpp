#include "PlinthWidgets/Drawing.h"
#include "PlinthWidgets/Shadow.h"

#include <gtest/gtest.h>

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QWidget>

#include <numbers>

namespace {

QImage canvas(int width = 200, int height = 120) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The leftmost and rightmost columns and the top and bottom rows that hold any ink.
QRect inkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128)
                bounds = bounds.united(QRect(x, y, 1, 1));
        }
    }
    return bounds;
}

} // namespace

TEST(DrawingTest, RoundsTextSizesUpToHalfPoints) {
    struct Case {
        double value;
        double expected;
    };
    const Case cases[] = {{10.0, 10.5}, {10.2, 10.5}, {10.5, 11},   {10.7, 11}, {40.0, 40.5},
                          {40.6, 41},   {14.4, 14.5}, {14.0, 14.5}, {0.0, 0.5}};
    for (const Case& c : cases)
        EXPECT_EQ(Drawing::roundedToHalfPoint(c.value), c.expected) << c.value;
}

TEST(DrawingTest, MeasuresOneLineCutToTheWidthOrWrappedLines) {
    const QFont font = Drawing::standardFontOf(12);
    const QString text = QStringLiteral("several words that make a long line of text");
    const QSizeF natural = Drawing::sizeForText(text, font, 10000, false);
    EXPECT_EQ(natural.width(), Drawing::roundedToHalfPoint(natural.width() - 0.25));
    const QSizeF cut = Drawing::sizeForText(text, font, 100, false);
    EXPECT_LE(cut.width(), 100.5);
    EXPECT_EQ(cut.height(), natural.height());
    const QSizeF wrapped = Drawing::sizeForText(text, font, 100, true);
    EXPECT_LE(wrapped.width(), 100.5);
    EXPECT_GT(wrapped.height(), 2 * natural.height());
}

TEST(DrawingTest, AnchorsTextByItsAlignment) {
    const QFont font = Drawing::standardFontOf(12);
    const QString text = QStringLiteral("HHHH");
    struct Case {
        const char* sentence;
        Qt::Alignment alignment;
        TextVerticalAlignment vertical;
        // Where the ink lies relative to the anchor (100, 60): left, right, above, below.
        bool leftOfAnchor, rightOfAnchor, aboveAnchor, belowAnchor;
    };
    const Case cases[] = {
        {"left and top hang right and below", Qt::AlignLeft, TextVerticalAlignment::top, false, true, false,
         true},
        {"right alignment ends at the anchor", Qt::AlignRight, TextVerticalAlignment::top, true, false, false,
         true},
        {"centre straddles the anchor", Qt::AlignHCenter, TextVerticalAlignment::center, true, true, true,
         true},
        {"bottom sits on the anchor", Qt::AlignLeft, TextVerticalAlignment::bottom, false, true, true, false},
    };
    for (const Case& c : cases) {
        QImage image = canvas();
        QPainter painter(&image);
        Drawing::drawText(painter, {100, 60}, text, font, c.alignment, c.vertical, 200, Qt::black, false);
        painter.end();
        const QRect ink = inkBounds(image);
        ASSERT_FALSE(ink.isNull()) << c.sentence;
        EXPECT_EQ(ink.left() < 98, c.leftOfAnchor) << c.sentence;
        EXPECT_EQ(ink.right() > 102, c.rightOfAnchor) << c.sentence;
        EXPECT_EQ(ink.top() < 58, c.aboveAnchor) << c.sentence;
        EXPECT_EQ(ink.bottom() > 62, c.belowAnchor) << c.sentence;
    }
    // Centred, the ink's middle is the anchor.
    QImage image = canvas();
    QPainter painter(&image);
    Drawing::drawText(painter, {100, 60}, text, font, Qt::AlignHCenter, TextVerticalAlignment::center, 200,
                      Qt::black, false);
    painter.end();
    EXPECT_NEAR(inkBounds(image).center().x(), 100, 2);
}

TEST(DrawingTest, CutsASingleLineInTheMiddleWithAnEllipsis) {
    const QFont font = Drawing::standardFontOf(12);
    QTextCharFormat plain;
    plain.setFont(font);
    plain.setForeground(Qt::black);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    AttributedString oneFormat(QStringLiteral("HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH"), plain);
    // Several formats take the slower way through the styled text.
    AttributedString twoFormats(QStringLiteral("HHHHHHHHHHHHHHHHHH"), bold);
    twoFormats.append(AttributedString(QStringLiteral("HHHHHHHHHHHHHHHHHH"), plain));
    for (const AttributedString* text : {&oneFormat, &twoFormats}) {
        QImage image = canvas(300, 40);
        QPainter painter(&image);
        Drawing::drawText(painter, {0, 0}, *text, Qt::AlignLeft, TextVerticalAlignment::top, 80, false);
        painter.end();
        const QRect ink = inkBounds(image);
        EXPECT_LE(ink.right(), 81);
        EXPECT_GT(ink.right(), 60) << "the cut text fills the width";
        // An "H" has ink from the top to the bottom of its caps; the ellipsis only at the baseline.
        bool gapInTheMiddle = false;
        for (int x = 20; x < 60 && !gapInTheMiddle; ++x) {
            bool clear = true;
            for (int dx = 0; dx < 4; ++dx)
                clear = clear && qAlpha(image.pixel(x + dx, ink.top() + 1)) < 50;
            gapInTheMiddle = clear;
        }
        EXPECT_TRUE(gapInTheMiddle);
    }
}

TEST(DrawingTest, ALineReadsInItsOwnDirectionWherePlacedByThePainters) {
    struct Case {
        const char* text;
        Qt::LayoutDirection textDirection;
    };
    // Hebrew letters make the second text right-to-left.
    const Case cases[] = {{"Last worked in 9 hr.", Qt::LeftToRight},
                          {"\u05D0\u05D1\u05D2 12:30.", Qt::RightToLeft}};
    const QFont font = Drawing::standardFontOf(14);
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        for (const Qt::LayoutDirection window : {Qt::LeftToRight, Qt::RightToLeft}) {
            QImage drawn = canvas(300, 30);
            {
                QPainter painter(&drawn);
                painter.setFont(font);
                painter.setLayoutDirection(window);
                Drawing::drawTextLine(painter, QRectF(0, 0, 300, 30), Qt::AlignLeft | Qt::AlignVCenter, text);
                EXPECT_EQ(painter.layoutDirection(), window) << "the painter's direction is given back";
            }
            // The leading side of the window, the text's own reading order.
            QImage expected = canvas(300, 30);
            {
                QPainter painter(&expected);
                painter.setFont(font);
                painter.setLayoutDirection(c.textDirection);
                const Qt::Alignment side = window == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
                painter.drawText(QRectF(0, 0, 300, 30), int(side | Qt::AlignAbsolute | Qt::AlignVCenter),
                                 text);
            }
            EXPECT_EQ(drawn, expected) << c.text << " in a window of direction " << int(window);
        }
    }
}

TEST(DrawingTest, ArcsStartAtTheTopAndRunClockwise) {
    // A half circle from 0 to π: the right half, from the top to the bottom.
    QImage image = canvas(100, 100);
    QPainter painter(&image);
    Drawing::drawArc(painter, Qt::black, {50, 50}, 30, 0, std::numbers::pi, true, 1, Qt::FlatCap);
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(70, 50)), 255);
    EXPECT_EQ(qAlpha(image.pixel(30, 50)), 0);
    EXPECT_EQ(qAlpha(image.pixel(52, 25)), 255);
    EXPECT_EQ(qAlpha(image.pixel(52, 75)), 255);

    // A quarter from 0 to π/2, stroked: the top-right quarter only.
    image = canvas(100, 100);
    painter.begin(&image);
    Drawing::drawArc(painter, Qt::black, {50, 50}, 30, 0, std::numbers::pi / 2, false, 4, Qt::FlatCap);
    painter.end();
    EXPECT_GT(qAlpha(image.pixel(71, 29)), 100);
    EXPECT_EQ(qAlpha(image.pixel(71, 71)), 0);
    EXPECT_EQ(qAlpha(image.pixel(29, 29)), 0);
}

TEST(DrawingTest, ShapesFillOrStrokeAndDashesAreClearedAfterwards) {
    QImage image = canvas(100, 100);
    QPainter painter(&image);
    Drawing::drawRect(painter, QRectF(10, 10, 40, 40), 0, Qt::red, true);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    Drawing::drawCircle(painter, QRectF(60, 10, 30, 30), Qt::blue, false);
    EXPECT_EQ(painter.pen().widthF(), 1.0);
    Drawing::drawDashedRect(painter, QRectF(10, 60, 80, 30), 4, Qt::green);
    EXPECT_EQ(painter.pen().style(), Qt::SolidLine);
    Drawing::drawDashedLine(painter, {0, 95}, {100, 95}, Qt::black, 2, {3, 3});
    EXPECT_EQ(painter.pen().style(), Qt::SolidLine);
    painter.end();
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(75, 25)), 0) << "a stroked circle is empty inside";

    // 2 points drawn and 4 left out along the dashed outline's top edge.
    int inked = 0;
    for (int x = 20; x < 80; ++x)
        inked += qAlpha(image.pixel(x, 60)) > 100 ? 1 : 0;
    EXPECT_GT(inked, 12);
    EXPECT_LT(inked, 30);
}

TEST(DrawingTest, HatchingPaintsStripesOnAClearGround) {
    QImage image = canvas(120, 100);
    QPainter painter(&image);
    painter.fillRect(image.rect(), Drawing::patternColor(Qt::red));
    painter.end();
    int red = 0, clear = 0;
    for (int x = 0; x < 120; ++x) {
        const QColor pixel = image.pixelColor(x, 50);
        red += pixel == QColor(Qt::red) ? 1 : 0;
        clear += pixel.alpha() == 0 ? 1 : 0;
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(clear, 20);
}

TEST(DrawingTest, VerticalAlignmentRawValues) {
    EXPECT_EQ(textVerticalAlignmentFromRaw(0), TextVerticalAlignment::top);
    EXPECT_EQ(textVerticalAlignmentFromRaw(2), TextVerticalAlignment::center);
    EXPECT_EQ(textVerticalAlignmentFromRaw(3), std::nullopt);
}

TEST(ShadowTest, SetsTheTwoStylesAndRemovesThem) {
    QWidget widget;
    Shadow::addDropShadow(&widget);
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(widget.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->offset(), QPointF(2, 5));
    EXPECT_NEAR(effect->color().alphaF(), 0.2, 0.01);
    Shadow::addLightShadow(&widget);
    EXPECT_EQ(widget.graphicsEffect(), effect);
    EXPECT_EQ(effect->offset(), QPointF(0, 0));
    Shadow::removeShadow(&widget);
    EXPECT_EQ(widget.graphicsEffect(), nullptr);
}
