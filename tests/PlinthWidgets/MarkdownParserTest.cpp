#include "PlinthWidgets/MarkdownParser.h"
#include "PlinthWidgets/Color.h"
#include "PlinthWidgets/Drawing.h"
#include "PlinthWidgets/IconAttachment.h"

#include <gtest/gtest.h>

#include <QtGui/QFontMetricsF>

namespace {

const QFont& baseFont() {
    static const QFont font = Drawing::standardFontOf(13);
    return font;
}

struct Parsed {
    AttributedString text;
    bool links;
};

Parsed parse(const QString& source) {
    MarkdownParser parser(source, baseFont(), Qt::darkGray);
    AttributedString text = parser.parsedString();
    return {text, parser.linkMatchesFound()};
}

bool isBold(const AttributedString& text, int position) {
    return text.formatAt(position).font().bold();
}

} // namespace

TEST(MarkdownParserTest, RewritesEachConstruct) {
    struct Case {
        const char* sentence;
        QString source;
        QString result;
        bool links;
    };
    const Case cases[] = {
        {"a link keeps its text", "Read the [manual](help/start).", "Read the manual.", true},
        {"a one-character address is still a link construct", "[a](b)", "a", true},
        {"a comma in the link text is not a link", "[a, b](help)", "[a, b](help)", false},
        {"an ampersand in the address is not a link", "[x](a&b)", "[x](a&b)", false},
        {"bold with asterisks", "Press **Start** now", "Press Start now", false},
        {"bold with underscores", "Press __Start__ now", "Press Start now", false},
        {"mixed markers are left", "**Start__", "**Start__", false},
        {"two bold runs around a plain letter", "**a**b**c**", "abc", false},
        {"an image with alt text is a link after a bang", "![alt](pic)", "!alt", true},
        {"an image that does not exist is dropped", "Tap ![](noSuchImage) to open", "Tap  to open", false},
        {"bold must close on its line", "**a\nb**", "**a\nb**", false},
        {"empty text", "", "", false},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.source);
        EXPECT_EQ(parsed.text.string(), c.result) << c.sentence;
        EXPECT_EQ(parsed.links, c.links) << c.sentence;
    }
}

TEST(MarkdownParserTest, StylesLinksWithTheAccentAndNoUnderline) {
    const Parsed parsed = parse(QStringLiteral("Read the [manual](help/start)."));
    const QTextCharFormat link = parsed.text.formatAt(9);
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("help/start"));
    EXPECT_EQ(link.foreground().color(), Color::accentColor());
    EXPECT_FALSE(link.fontUnderline());
    EXPECT_EQ(link.underlineColor(), QColor(Qt::transparent));
    EXPECT_FALSE(parsed.text.formatAt(8).isAnchor());
    EXPECT_FALSE(parsed.text.formatAt(15).isAnchor()) << "the full stop after the link";
    EXPECT_EQ(parsed.text.formatAt(15).foreground().color(), QColor(Qt::darkGray));

    // Too short an address gives the look without the link.
    const Parsed shortLink = parse(QStringLiteral("[a](b)"));
    EXPECT_FALSE(shortLink.text.formatAt(0).isAnchor());
    EXPECT_EQ(shortLink.text.formatAt(0).foreground().color(), Color::accentColor());
}

TEST(MarkdownParserTest, BoldRunsTakeTheBoldHouseFontAtTheBaseSize) {
    const Parsed parsed = parse(QStringLiteral("**a**b**c**"));
    EXPECT_TRUE(isBold(parsed.text, 0));
    EXPECT_FALSE(isBold(parsed.text, 1));
    EXPECT_TRUE(isBold(parsed.text, 2));
    EXPECT_EQ(parsed.text.formatAt(0).font().pixelSize(), baseFont().pixelSize());
    EXPECT_EQ(parsed.text.formatAt(0).foreground().color(), QColor(Qt::darkGray));
}

TEST(MarkdownParserTest, FontAndColourWinOverTheDefaultAttributes) {
    QTextCharFormat defaults;
    defaults.setForeground(QColor(Qt::red));
    defaults.setFont(Drawing::standardFontOf(30));
    defaults.setFontStrikeOut(true);
    MarkdownParser parser(QStringLiteral("plain"), baseFont(), Qt::blue, defaults);
    const AttributedString text = parser.parsedString();
    EXPECT_EQ(text.formatAt(2).foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(text.formatAt(2).font().pixelSize(), baseFont().pixelSize());
    EXPECT_TRUE(text.formatAt(2).fontStrikeOut());
}

TEST(MarkdownParserTest, InlineImagesBecomeTintedAttachments) {
    // ButtonDownSmall is one of the library's images.
    const Parsed parsed = parse(QStringLiteral("Tap ![](ButtonDownSmall) to open"));
    ASSERT_EQ(parsed.text.string(), QStringLiteral("Tap \uFFFC to open"));
    const std::optional<TextAttachment> icon = parsed.text.attachmentAt(4);
    ASSERT_TRUE(icon.has_value());
    const double capHeight = QFontMetricsF(baseFont()).capHeight();
    EXPECT_EQ(icon->bounds.height(), std::round(capHeight * 1.4));
    bool tinted = false;
    for (int y = 0; y < icon->image.height(); ++y) {
        for (int x = 0; x < icon->image.width(); ++x) {
            if (qAlpha(icon->image.pixel(x, y)) == 255) {
                EXPECT_EQ(icon->image.pixelColor(x, y), QColor(Qt::darkGray));
                tinted = true;
            }
        }
    }
    EXPECT_TRUE(tinted);
}

TEST(IconAttachmentTest, SizesIconsToTheCapHeight) {
    struct Case {
        double capHeight;
        QSizeF image;
        QRectF expected;
    };
    const Case cases[] = {
        {10, {20, 10}, {0, -2, 28, 14}},
        {7.5, {10, 10}, {0, -1.75, 11, 11}},
        {10, {0, 0}, {0, -2, 0, 14}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconAttachment::bounds(c.capHeight, c.image), c.expected) << c.capHeight;
}

TEST(IconAttachmentTest, PutsIconsBeforeOrAfterTheTextWithSpaces) {
    const AttributedString text(QStringLiteral("Task"));
    const QStringList names = {QStringLiteral("ButtonDownSmall"), QStringLiteral("noSuchIcon"),
                               QStringLiteral("SyncSpinner")};
    const AttributedString after = IconAttachment::iconString(text, names, Qt::black, baseFont(), false);
    EXPECT_EQ(after.string(), QStringLiteral("Task \uFFFC \uFFFC"));
    EXPECT_EQ(after.paragraphStyle().alignment, Qt::AlignLeft);
    EXPECT_EQ(after.paragraphStyle().lineBreak, ParagraphStyle::LineBreak::truncatingTail);
    const AttributedString before = IconAttachment::iconString(text, names, Qt::black, baseFont(), true);
    EXPECT_EQ(before.string(), QStringLiteral("\uFFFC \uFFFC Task"));
    EXPECT_EQ(before.paragraphStyle().alignment, Qt::AlignRight);
    EXPECT_TRUE(before.attachmentAt(0).has_value());
    EXPECT_EQ(IconAttachment::iconString(text, {}, Qt::black, baseFont(), true).string(),
              QStringLiteral(" Task"));
    EXPECT_EQ(text.string(), QStringLiteral("Task"));
}
