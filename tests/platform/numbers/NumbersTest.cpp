#include "platform/numbers/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct KindCase {
    const char* name;
    QVariant value;
    bool integer;
    bool floating;
};

class NumberKinds : public ::testing::TestWithParam<KindCase> {};

struct DoubleCase {
    const char* name;
    double value;
    std::optional<qint64> wholePart;
    std::optional<qint64> wholeNumber;
};

class WholeNumbers : public ::testing::TestWithParam<DoubleCase> {};

constexpr double kTwoTo63 = 9223372036854775808.0;

} // namespace

TEST_P(NumberKinds, everyWidthIsANumberAndNothingElseIs) {
    const KindCase& c = GetParam();
    EXPECT_EQ(Numbers::isInteger(c.value), c.integer);
    EXPECT_EQ(Numbers::isFloat(c.value), c.floating);
    EXPECT_EQ(Numbers::isNumber(c.value), c.integer || c.floating);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberKinds,
    ::testing::Values(KindCase{"Int", QVariant(int(-3)), true, false},
                      KindCase{"UnsignedLongLong", QVariant(qulonglong(3)), true, false},
                      KindCase{"Long", QVariant::fromValue(long(3)), true, false},
                      KindCase{"Short", QVariant::fromValue(short(3)), true, false},
                      KindCase{"UnsignedChar", QVariant::fromValue(uchar(3)), true, false},
                      KindCase{"Double", QVariant(0.5), false, true},
                      KindCase{"Float", QVariant(0.5f), false, true},
                      KindCase{"BoolIsNoNumber", QVariant(true), false, false},
                      KindCase{"DigitsInTextAreNoNumber", QVariant(QStringLiteral("3")), false, false},
                      KindCase{"NullIsNoNumber", QVariant(), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(WholeNumbers, onlyWhatA64BitIntegerHoldsConverts) {
    const DoubleCase& c = GetParam();
    EXPECT_EQ(Numbers::wholePart(c.value), c.wholePart);
    EXPECT_EQ(Numbers::wholeNumber(c.value), c.wholeNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumbers,
    ::testing::Values(
        DoubleCase{"Whole", 42.0, 42, 42}, DoubleCase{"FractionIsCutTowardsZero", -2.75, -2, std::nullopt},
        DoubleCase{"LowestInt64Fits", -kTwoTo63, std::numeric_limits<qint64>::min(),
                   std::numeric_limits<qint64>::min()},
        DoubleCase{"LargestDoubleBelowTwoTo63Fits", std::nextafter(kTwoTo63, 0.0),
                   qint64(std::nextafter(kTwoTo63, 0.0)), qint64(std::nextafter(kTwoTo63, 0.0))},
        DoubleCase{"TwoTo63DoesNotFit", kTwoTo63, std::nullopt, std::nullopt},
        DoubleCase{"BelowLowestDoesNotFit", -1e19, std::nullopt, std::nullopt},
        DoubleCase{"HugeDoesNotFit", 1e300, std::nullopt, std::nullopt},
        DoubleCase{"InfinityDoesNotFit", std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt},
        DoubleCase{"NaNDoesNotFit", std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });
