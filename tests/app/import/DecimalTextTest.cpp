#include "app/Classes/import/DecimalText.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DecimalTextTest, anIntegerIsASignAndASCIIDigitsThatFitInSixtyFourBits) {
    const struct {
        QString text;
        std::optional<qint64> value;
    } cases[] = {
        {QStringLiteral("90"), 90},
        {QStringLiteral("+7"), 7},
        {QStringLiteral("-30"), -30},
        {QStringLiteral("007"), 7},
        {QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("-9223372036854775808"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral("-9223372036854775809"), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral("+-1"), std::nullopt},
        {QStringLiteral(" 1"), std::nullopt},
        {QStringLiteral("1 "), std::nullopt},
        {QStringLiteral("1.0"), std::nullopt},
        {QStringLiteral("1e3"), std::nullopt},
        {QStringLiteral("NaN"), std::nullopt},
        {QString::fromUtf8("\xD9\xA3"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decimalInteger(c.text), c.value) << c.text.toStdString();
}
