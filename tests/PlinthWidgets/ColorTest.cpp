#include "PlinthWidgets/Color.h"
#include "PlinthWidgets/ColorModel.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

quint32 hexOf(const QColor& color) {
    return Color::hexColor(color);
}

} // namespace

TEST(ColorTest, FromHexValueSplitsTheChannels) {
    const QColor color = Color::fromHexValue(0xFF8000, 1.0);
    EXPECT_DOUBLE_EQ(color.redF(), 1.0);
    EXPECT_NEAR(color.greenF(), 128.0 / 255.0, 1e-4);
    EXPECT_DOUBLE_EQ(color.blueF(), 0.0);
    EXPECT_DOUBLE_EQ(color.alphaF(), 1.0);
    // Bits above the blue, green and red bytes are ignored.
    EXPECT_EQ(hexOf(Color::fromHexValue(0xAB123456, 0.5)), 0x123456u);
}

TEST(ColorTest, ReadsHexadecimalTextAsTheScannerDoes) {
    struct Case {
        const char* sentence;
        QString text;
        quint32 expected;
    };
    const Case cases[] = {
        {"lower-case digits after a hash", "#ff8000", 0xFF8000},
        {"digits without a hash", "ff8000", 0xFF8000},
        {"every leading hash is skipped", "##FF8000", 0xFF8000},
        {"a 0x prefix is read", "0xFF8000", 0xFF8000},
        {"reading stops at the first letter that is no digit", "FF8000zz", 0xFF8000},
        {"a leading space is not skipped, so nothing is read", " #FF8000", 0x000000},
        {"empty text is black", "", 0x000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hexOf(Color::fromHexString(c.text)), c.expected) << c.sentence;
}

TEST(ColorTest, ComponentsAreCutTowardsZeroForIntegerAndText) {
    QColor almostWhite;
    almostWhite.setRgbF(0.999f, 0.5f, 26.0f / 255.0f);
    EXPECT_EQ(hexOf(almostWhite) >> 16, 254u);
    EXPECT_EQ(Color::hexCode(Color::fromHexValue(0xFF0000)), QStringLiteral("#FF0000"));
    EXPECT_EQ(Color::hexCode(Color::fromHexValue(0x1A2B3C)), QStringLiteral("#1A2B3C"));
    // Every 8-bit value survives the round trip.
    for (quint32 value : {0x000000u, 0x010203u, 0x7F8081u, 0xFEFDFCu, 0xFFFFFFu})
        EXPECT_EQ(hexOf(Color::fromHexValue(value)), value);
    EXPECT_EQ(hexOf(QColor()), 0u);
}

TEST(ColorTest, MixesAndScalesEveryComponentAlphaIncluded) {
    const QColor grey = Color::mixed(Qt::black, Qt::white, 0.25);
    EXPECT_NEAR(grey.redF(), 0.25, 1e-4);
    EXPECT_NEAR(grey.blueF(), 0.25, 1e-4);
    EXPECT_NEAR(grey.alphaF(), 1.0, 1e-4);
    EXPECT_EQ(hexOf(Color::mixed(Qt::red, Qt::blue, 0)), 0xFF0000u);
    EXPECT_EQ(hexOf(Color::mixed(Qt::red, Qt::blue, 1)), 0x0000FFu);
    const QColor halfAlpha = Color::mixedWithHexValue(Color::fromHexValue(0x000000, 1.0), 0x000000, 0.0, 0.5);
    EXPECT_NEAR(halfAlpha.alphaF(), 0.5, 1e-4);

    const QColor scaled = Color::scaled(Color::fromHexValue(0x808080, 1.0), 2, 1, 0, 0.5);
    EXPECT_NEAR(scaled.redF(), 1.0, 1e-2);
    EXPECT_NEAR(scaled.greenF(), 128.0 / 255.0, 1e-4);
    EXPECT_EQ(scaled.blue(), 0);
    EXPECT_NEAR(scaled.alphaF(), 0.5, 1e-4);
}

TEST(ColorTest, ChoosesTheReadableTextColorByLuminance) {
    const QColor light = Qt::white;
    const QColor dark = Qt::black;
    struct Case {
        const char* sentence;
        QColor background;
        double threshold;
        QColor expected;
    };
    const QColor grey = Color::fromHexValue(0x808080);
    const Case cases[] = {
        {"white (luminance 1) gets the dark text", Qt::white, 0.5, dark},
        {"pure blue (luminance 0.0722) gets the light text", Qt::blue, 0.5, light},
        {"pure green (luminance 0.7152) gets the dark text", Qt::green, 0.5, dark},
        {"a luminance equal to the threshold gets the light text", grey, Color::luminance(grey), light},
        {"a colour without components reads as luminance 0", QColor(), 0.0, light},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Color::readableTextColor(c.background, c.threshold, light, dark), c.expected) << c.sentence;
    EXPECT_NEAR(Color::luminance(Qt::blue), 0.0722, 1e-9);
}

TEST(ColorTest, MeasuresTheContrastOfTwoColoursByTheirRelativeLuminance) {
    struct Case {
        const char* sentence;
        quint32 first, second;
        double ratio;
    };
    const Case cases[] = {
        {"black on white is the greatest contrast", 0x000000, 0xFFFFFF, 21.0},
        {"the order does not matter", 0xFFFFFF, 0x000000, 21.0},
        {"a colour against itself has none", 0x3A7BD5, 0x3A7BD5, 1.0},
        {"#767676 is the palest grey that reads on white", 0x767676, 0xFFFFFF, 4.54},
        {"#777777 falls just short", 0x777777, 0xFFFFFF, 4.48},
        {"pure red on black", 0xFF0000, 0x000000, 5.25},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Color::contrastRatio(Color::fromHexValue(c.first), Color::fromHexValue(c.second)),
                    c.ratio, 0.01)
            << c.sentence;
}

TEST(ColorTest, ADimmedTextGoesTowardsTheBackgroundOnlyAsFarAsItStillReads) {
    struct Case {
        const char* sentence;
        quint32 text, background;
        double amount;
        // The mix of text and background it ends at; none: somewhere short of the amount.
        std::optional<double> reached;
    };
    const Case cases[] = {
        {"black on white still reads 40 % of the way to white", 0x000000, 0xFFFFFF, 0.4, 0.4},
        {"dark grey text on the light menu stops short of halfway", 0x000000, 0xEFEFEF, 0.5, std::nullopt},
        {"white on the dark menu stops short of halfway", 0xFFFFFF, 0x2D2D30, 0.5, std::nullopt},
        {"a text that does not read even at full strength stays itself", 0x999999, 0xFFFFFF, 0.5, 0.0},
        {"no dimming asked for, none given", 0x202020, 0xFFFFFF, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const QColor text = Color::fromHexValue(c.text);
        const QColor background = Color::fromHexValue(c.background);
        const QColor dimmed = Color::dimmedTextColor(text, background, c.amount, 4.5);
        if (c.reached) {
            EXPECT_EQ(hexOf(dimmed), hexOf(Color::mixed(text, background, *c.reached))) << c.sentence;
            continue;
        }
        EXPECT_GE(Color::contrastRatio(dimmed, background), 4.5) << c.sentence;
        EXPECT_LT(Color::contrastRatio(dimmed, background), Color::contrastRatio(text, background))
            << c.sentence;
        EXPECT_LT(Color::contrastRatio(dimmed, background), 4.8)
            << c.sentence << ": it dims as far as it reads";
    }
}

TEST(ColorTest, RandomColorsAreWholeFractionsOfWhite) {
    for (int i = 0; i < 50; ++i) {
        const quint32 value = hexOf(Color::randomColor());
        bool found = false;
        for (quint32 divisor = 1; divisor <= 255 && !found; ++divisor)
            found = value == 0xFFFFFFu / divisor;
        EXPECT_TRUE(found) << value;
    }
}

TEST(ColorModelTest, IndexesWrapAroundThePalette) {
    const ColorModel model({0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006, 0x000007, 0x000008});
    EXPECT_EQ(hexOf(model.colorForIndex(10)), 0x000003u);
    EXPECT_EQ(hexOf(model.colorForIndex(7)), 0x000008u);
    EXPECT_EQ(model.colorForIndex(0).alphaF(), 1.0);
}

TEST(ColorModelTest, FindsTheFirstEntryCloserThanTen) {
    const ColorModel model({0x000010, 0x000020});
    EXPECT_EQ(model.colorIndexForColor(0x000019), 0);
    EXPECT_EQ(model.colorIndexForColor(0x00001A), 1);
    EXPECT_EQ(model.colorIndexForColor(0x000030), std::nullopt);
    EXPECT_EQ(ColorModel({}).colorIndexForColor(0x000010), std::nullopt);
}
