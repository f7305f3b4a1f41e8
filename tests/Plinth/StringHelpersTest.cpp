#include "Plinth/StringHelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace StringHelpers;

TEST(StringHelpers, sanitizedFileNameDropsOnlyTheNineCharacters) {
    EXPECT_EQ(sanitizedFileNameString(QStringLiteral("/\\?%*|\"<>")), QString());
    EXPECT_EQ(sanitizedFileNameString(QStringLiteral("Report 2024/05: \"Köln\" <final>?.pdf")),
              QStringLiteral("Report 202405: Köln final.pdf"));
}

TEST(StringHelpers, asciiSafeKeepsLettersAndDigitsOfTheTransliteration) {
    EXPECT_EQ(asciiSafe(QStringLiteral("Привет мир")), QStringLiteral("Privetmir"));
    EXPECT_EQ(asciiSafe(QStringLiteral("Ærøskøbing Straße 12")), QStringLiteral("AEroskobingStrasse12"));
    EXPECT_EQ(asciiSafe(QStringLiteral("!?., -_")), QString());
    EXPECT_EQ(asciiSafe(QString()), QString());
}

TEST(StringHelpers, separateCountsCharactersNotCodeUnits) {
    EXPECT_EQ(separate(QStringLiteral("12345678"), 4, QStringLiteral(" ")), QStringLiteral("1234 5678"));
    EXPECT_EQ(separate(QStringLiteral("abcdefg"), 3, QStringLiteral("-")), QStringLiteral("abc-def-g"));
    EXPECT_EQ(separate(QStringLiteral("👍🏽👍🏽👍🏽"), 2, QStringLiteral(" ")),
              QStringLiteral("👍🏽👍🏽 👍🏽"));
    EXPECT_EQ(separate(QString(), 2, QStringLiteral(" ")), QString());
}

TEST(StringHelpers, splitInHalfPutsTheSmallerHalfFirst) {
    struct Case {
        QString text;
        QString first;
        QString second;
    };
    const Case cases[] = {
        {QStringLiteral("one two three four five"), QStringLiteral("one two"),
         QStringLiteral("three four five")},
        {QStringLiteral("before after"), QStringLiteral("before"), QStringLiteral("after")},
        {QStringLiteral("whole"), QString(), QStringLiteral("whole")},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        const Halves halves = splitInHalf(c.text, QStringLiteral(" "));
        EXPECT_EQ(halves.firstHalf, c.first) << c.text.toStdString();
        EXPECT_EQ(halves.secondHalf, c.second) << c.text.toStdString();
    }
}

TEST(StringHelpers, truncAddsTheTrailingMarkOnlyWhenItCuts) {
    const QString ellipsis(QChar(0x2026));
    EXPECT_EQ(trunc(QStringLiteral("Hello"), 5, ellipsis), QStringLiteral("Hello"));
    EXPECT_EQ(trunc(QStringLiteral("Hello world"), 5, ellipsis), QStringLiteral("Hello") + ellipsis);
    // "é" written as e and a combining accent is one character.
    EXPECT_EQ(trunc(QStringLiteral("Cafe\u0301s"), 4, ellipsis), QStringLiteral("Cafe\u0301") + ellipsis);
    EXPECT_EQ(trunc(QStringLiteral("abc"), 0, ellipsis), ellipsis);
}

TEST(StringHelpers, capitalizingUsesTitleCase) {
    EXPECT_EQ(capitalizingFirstLetter(QStringLiteral("hello World")), QStringLiteral("Hello World"));
    EXPECT_EQ(capitalizingFirstLetter(QStringLiteral("ßtraße")), QStringLiteral("Sstraße"));
    EXPECT_EQ(capitalizingFirstLetter(QStringLiteral("élan")), QStringLiteral("Élan"));
    EXPECT_EQ(capitalizingFirstLetter(QString()), QString());
    QString text = QStringLiteral("zeit");
    capitalizeFirstLetter(text);
    EXPECT_EQ(text, QStringLiteral("Zeit"));
}

TEST(StringHelpers, emojiAndDigitTestsOfOneCharacter) {
    struct Case {
        QString character;
        bool emoji;
        bool digit;
    };
    const Case cases[] = {
        {QStringLiteral("5"), false, true},  {QStringLiteral("0"), false, true},
        {QStringLiteral("#"), true, false},  {QStringLiteral("*"), true, false},
        {QStringLiteral("😀"), true, false},  {QStringLiteral("👍🏽"), true, false},
        {QStringLiteral("a"), false, false}, {QString(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isEmoji(c.character), c.emoji) << c.character.toStdString();
        EXPECT_EQ(isNotEmoji(c.character), !c.emoji) << c.character.toStdString();
        EXPECT_EQ(isDigit(c.character), c.digit) << c.character.toStdString();
    }
}

TEST(StringHelpers, removingAndCollectingEmoji) {
    const QString text = QStringLiteral("Hi 😀 team 👍🏽, 3 done!");
    EXPECT_EQ(removingEmoji(text), QStringLiteral("Hi  team , 3 done!"));
    EXPECT_EQ(emojis(text), QStringLiteral("😀👍🏽"));
    EXPECT_EQ(removingEmoji(QStringLiteral("plain text 42")), QStringLiteral("plain text 42"));
    EXPECT_EQ(emojis(QStringLiteral("plain text 42")), QString());
}

} // namespace
