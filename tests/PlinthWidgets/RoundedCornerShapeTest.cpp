#include "PlinthWidgets/RoundedCornerShape.h"
#include "PlinthWidgets/TextStyleFont.h"

#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>

namespace {

// The path as a list of "M x,y", "L x,y" and "Q cx,cy x,y" steps.
QStringList steps(const QPainterPath& path) {
    QStringList list;
    const auto point = [](const QPainterPath::Element& e) {
        return QStringLiteral("%1,%2").arg(e.x).arg(e.y);
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo())
            list << QStringLiteral("M ") + point(e);
        else if (e.isLineTo())
            list << QStringLiteral("L ") + point(e);
        else if (e.isCurveTo()) {
            // Qt keeps a quadratic curve as a cubic one; its control points are 2/3 of the way to the corner.
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            list << QStringLiteral("Q ") + point(end);
            i += 2;
            Q_UNUSED(c2);
        }
    }
    return list;
}

} // namespace

TEST(RectCornersTest, FlipsTopAndBottomAndDropsOtherBits) {
    using C = RectCorners;
    EXPECT_EQ(C({C::topLeft, C::topRight}).flipped().rawValue, 10);
    EXPECT_EQ(C({C::bottomLeft, C::topRight}).flipped().rawValue, 9);
    EXPECT_TRUE(C().flipped().isEmpty());
    EXPECT_EQ(C(C::allCorners).flipped().rawValue, C::allCorners);
    EXPECT_TRUE(C(16).flipped().isEmpty());
    const C top{C::topLeft, C::topRight};
    EXPECT_TRUE(top.isSubset(C(C::allCorners)));
    EXPECT_TRUE(top.isDisjoint(top.flipped()));
    EXPECT_EQ((top ^ C(C::allCorners)), top.flipped());
    EXPECT_EQ(C(C::allCorners).subtracting(top), top.flipped());
}

TEST(RoundedCornerShapeTest, RoundsOnlyTheChosenCornersInOrder) {
    struct Case {
        const char* sentence;
        RectCorners corners;
        QStringList expected;
    };
    using C = RectCorners;
    const Case cases[] = {
        // Qt leaves out the line from the start to itself.
        {"no corners is the outline, from and back to the top edge",
         C(),
         {"M 100,0", "L 100,50", "L 0,50", "L 0,0"}},
        {"the top right runs back along the top and curves down",
         C({C::topRight}),
         {"M 100,0", "L 90,0", "Q 100,10", "L 100,50", "L 0,50", "L 0,0"}},
        {"all four: top right, bottom right, bottom left, top left",
         C(C::allCorners),
         {"M 100,0", "L 90,0", "Q 100,10", "L 100,40", "Q 90,50", "L 10,50", "Q 0,40", "L 0,10", "Q 10,0"}},
    };
    for (const Case& c : cases) {
        const RoundedCornerShape shape{10, c.corners};
        EXPECT_EQ(steps(shape.path(QRectF(0, 0, 100, 50))), c.expected) << c.sentence;
        // The origin plays no part.
        EXPECT_EQ(steps(shape.path(QRectF(30, 40, 100, 50))), c.expected) << c.sentence;
    }
    // A radius beyond half the size is kept.
    const RoundedCornerShape wide{40, RectCorners({RectCorners::bottomRight})};
    EXPECT_EQ(steps(wide.path(QRectF(0, 0, 100, 50))).mid(1, 2), (QStringList{"L 100,10", "Q 60,50"}));
}

TEST(TextStyleFontTest, ScalesThePreferredSizeUnrounded) {
    const double body = TextStyleFont::preferredPointSize(TextStyle::body);
    EXPECT_EQ(body, QGuiApplication::font().pointSizeF());
    EXPECT_EQ(TextStyleFont::fontWithSize(TextStyle::body, QFont::Normal, 1.0).pointSizeF(), body);
    const QFont half = TextStyleFont::fontWithSize(TextStyle::title, QFont::Bold, 0.5);
    EXPECT_NEAR(half.pointSizeF(), TextStyleFont::preferredPointSize(TextStyle::title) / 2, 1e-9);
    EXPECT_EQ(half.weight(), QFont::Bold);
    EXPECT_GT(TextStyleFont::preferredPointSize(TextStyle::largeTitle), body);
    EXPECT_LT(TextStyleFont::preferredPointSize(TextStyle::caption2), body);
}
