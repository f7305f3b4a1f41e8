#include "Plinth/MoneyText.h"
#include "Plinth/DecimalFormatter.h"

#include <gtest/gtest.h>
#include <QtCore/QLocale>

namespace {

const QLocale American(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);
const QLocale Egyptian(QLocale::Arabic, QLocale::Egypt);

struct ReadCase {
    const char* name;
    QLocale locale;
    QString text;
    double expected;
    // Whether some step reads it, rather than the 0 of text that none reads.
    bool reads = true;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class MoneyReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MoneyReading, firstStepThatReadsWins) {
    const DecimalFormatter money(DecimalFormatter::Style::Currency, GetParam().locale);
    EXPECT_DOUBLE_EQ(MoneyText::currencyStringToValue(money, GetParam().text), GetParam().expected);
    const std::optional<double> read = MoneyText::readCurrencyString(money, GetParam().text);
    EXPECT_EQ(read.has_value(), GetParam().reads);
    if (read) {
        EXPECT_DOUBLE_EQ(*read, GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyReading,
    ::testing::Values(
        // The formatter reads it itself.
        ReadCase{"OwnNotation", American, QStringLiteral("$1,234.50"), 1234.5},
        ReadCase{"OwnNegativeNotation", American, QStringLiteral("-$12.50"), -12.5},
        ReadCase{"OwnGermanNotation", German, QStringLiteral("1.234,50\u00a0€"), 1234.5},
        // Without the blanks.
        ReadCase{"BlanksAndTabs", American, QStringLiteral("$ 1,234\t.50"), 1234.5},
        // Digits and separators by the locale.
        ReadCase{"PlainDigitsWithAPoint", American, QStringLiteral("1234.5"), 1234.5},
        ReadCase{"GermanWithUnexpectedLetters", German, QStringLiteral("EUR 1.234,50"), 1234.5},
        ReadCase{"GermanWithADollarSign", German, QStringLiteral("$1.234,50"), 1234.5},
        // A plain number with a point where the locale reads none.
        ReadCase{"PointInAGermanLocale", German, QStringLiteral("12.5 Euro"), 12.5},
        // The locale's own digits and separators.
        ReadCase{"ArabicIndicDigits", Egyptian, QStringLiteral("١٬٢٣٤٫٥ جنيه"), 1234.5},
        ReadCase{"ArabicIndicDigitsWithAPoint", Egyptian, QStringLiteral("١٢.٥ جنيه"), 12.5},
        // Nothing reads.
        ReadCase{"TwoPoints", American, QStringLiteral("1.2.3"), 0, false},
        ReadCase{"LettersOnly", American, QStringLiteral("twelve dollars"), 0, false},
        ReadCase{"Empty", German, QString(), 0, false},
        ReadCase{"AGermanAmountInAmerica", American, QStringLiteral("1.234,56"), 0, false},
        ReadCase{"AnAmericanAmountInGermany", German, QStringLiteral("1,234.56"), 0, false},
        // A negative amount stays negative through the fallbacks.
        ReadCase{"NegativeWithLetters", American, QStringLiteral("USD -12.50"), -12.5},
        ReadCase{"NegativeGermanWithLetters", German, QStringLiteral("-1.234,50 EUR"), -1234.5},
        ReadCase{"NegativeMinusSignCharacter", German, QStringLiteral("\u22121.234,50 Euro"), -1234.5},
        ReadCase{"NegativePlainNumber", German, QStringLiteral("- 12.5 Euro"), -12.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MoneyText, writesTheFormattersOwnText) {
    const DecimalFormatter dollars(DecimalFormatter::Style::Currency, American);
    EXPECT_EQ(MoneyText::currencyValueToString(dollars, 12.5), QStringLiteral("$12.50"));
    EXPECT_EQ(MoneyText::currencyValueToString(dollars, -1234.5), QStringLiteral("-$1,234.50"));
    DecimalFormatter euros(DecimalFormatter::Style::Currency, German);
    EXPECT_EQ(MoneyText::currencyValueToString(euros, 12.5), QStringLiteral("12,50\u00a0€"));
    euros.setCurrencyCode(QStringLiteral("CHF"));
    EXPECT_EQ(MoneyText::currencyValueToString(euros, 12.5), QStringLiteral("12,50\u00a0CHF"));
}

TEST(MoneyText, writingAndReadingRoundTrip) {
    for (const QLocale& locale : {American, German}) {
        const DecimalFormatter money(DecimalFormatter::Style::Currency, locale);
        for (double amount : {0.0, 0.5, 12.5, -99.99, 1234567.89}) {
            const QString text = MoneyText::currencyValueToString(money, amount);
            EXPECT_DOUBLE_EQ(MoneyText::currencyStringToValue(money, text), amount) << text.toStdString();
        }
    }
}

} // namespace
