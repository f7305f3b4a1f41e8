#include "Plinth/AppVersion.h"
#include "Plinth/Clamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(AppVersion, twoDigitPlacesOfTheFirstThreeNumbers) {
    struct Case {
        const char* version;
        qint64 expected;
    };
    const Case cases[] = {
        {"3.2.1", 30201},   {"3.2", 30200}, {"3", 0},           {"3.x.1", 30100},
        {"3.1.2.9", 30102}, {"", 0},        {"10.0.5", 100005}, {"3.100.0", 40000},
        {"+3.-2.1", 29801}, {"3. 2", 0},    {"3..2", 30200},    {"3.2b.4", 30400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppVersionAsInt(QString::fromLatin1(c.version)), c.expected) << c.version;
    EXPECT_LT(AppVersionAsInt(QStringLiteral("3.9.9")), AppVersionAsInt(QStringLiteral("3.10.0")));
}

TEST(Clamp, holdsValuesInRange) {
    EXPECT_EQ(clamp(5, 1, 3), 3);
    EXPECT_EQ(clamp(0, 1, 3), 1);
    EXPECT_EQ(clamp(2, 1, 3), 2);
    EXPECT_EQ(clamp(qint64(-7), qint64(-5), qint64(5)), -5);
    EXPECT_DOUBLE_EQ(clamp(2.5, 1.0, 2.0), 2.0);
    EXPECT_FLOAT_EQ(clamp(0.5f, 1.0f, 2.0f), 1.0f);
}

TEST(Clamp, minimumAboveMaximumGivesMaximum) {
    for (int value : {0, 3, 9})
        EXPECT_EQ(clamp(value, 4, 2), 2) << value;
    for (double value : {0.0, 3.0, 9.0})
        EXPECT_DOUBLE_EQ(clamp(value, 4.0, 2.0), 2.0) << value;
}

TEST(Clamp, notANumberComesBackUnchanged) {
    EXPECT_TRUE(std::isnan(clamp(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0)));
    EXPECT_TRUE(std::isnan(clamp(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f)));
}

} // namespace
