#include "app/Classes/settings/WorldFormatter.h"

#include "app/Classes/model/team/BackendCoding.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/HistoricWorkingTime.h"
#include "Plinth/DecimalFormatter.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Logger.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace {

class WorldFormatterTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        FileErrorLogger::resetForTesting();
    }

    TestSupport::TimeZoneGuard zone{"Europe/Berlin"};
    // Tuesday, 5 March 2024, 18:04:09 in Berlin.
    const QDateTime moment{QDate(2024, 3, 5), QTime(17, 4, 9), Qt::UTC};
};

} // namespace

TEST_F(WorldFormatterTest, theBackendDateIsUtcInOneFormWhateverTheLocaleAndZone) {
    QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
    const WorldFormatter formatter;
    EXPECT_EQ(formatter.backendDate->string(moment), QStringLiteral("2024-03-05 17:04:09"));
    EXPECT_EQ(formatter.backendDate->date(QStringLiteral("2024-03-05 17:04:09")), moment);
    EXPECT_EQ(formatter.backendDate->date(QStringLiteral("2024-03-05T17:04:09Z")), std::nullopt);
    // The team records read the same form.
    EXPECT_EQ(BackendCoding::dateString(moment), formatter.backendDate->string(moment));

    EXPECT_EQ(formatter.iso8601Date->string(moment), QStringLiteral("2024-03-05T18:04:09+01:00"));
}

TEST_F(WorldFormatterTest, theDisplayFormattersFollowTheLocale) {
    WorldFormatter formatter;
    formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
    EXPECT_EQ(formatter.day->string(moment), QStringLiteral("Tuesday"));
    EXPECT_EQ(formatter.date->string(moment), QStringLiteral("3/5/24"));
    EXPECT_TRUE(formatter.time->string(moment).startsWith(QStringLiteral("6:04")))
        << formatter.time->string(moment).toStdString();
    EXPECT_EQ(formatter.dateTimeLong->string(moment), QStringLiteral("Tuesday, March 5"));
    EXPECT_EQ(formatter.number->string(2.345), QStringLiteral("2.34"));
    EXPECT_EQ(formatter.percentage->string(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(formatter.internalCurrencyFormatter->string(12.5), QStringLiteral("€12.50"));

    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(formatter.day->string(moment), QStringLiteral("Dienstag")) << "the locale is read at each call";
}

TEST_F(WorldFormatterTest, theTimeFormatChoosesWorkingDaysAndDecimalDurations) {
    struct Case {
        std::optional<qint64> timeFormat;
        bool workingDays;
        bool percent;
    };
    const QList<Case> cases{{std::nullopt, false, false},
                            {0, false, false},
                            {1, false, true},
                            {2, true, false},
                            {3, true, true},
                            {4, false, false}};
    WorldFormatter formatter;
    const WorldFormatter copy = formatter;
    for (const Case& c : cases) {
        formatter.configure(std::nullopt, c.timeFormat, std::nullopt);
        EXPECT_EQ(copy.duration->showWorkingDays(), c.workingDays) << c.timeFormat.value_or(-1);
        EXPECT_EQ(copy.duration->showDurationInPercent(), c.percent) << c.timeFormat.value_or(-1);
        EXPECT_EQ(copy.duration->workingDayLengthSeconds(), 28800);
    }
    formatter.configure(std::nullopt, 2, 21600);
    EXPECT_EQ(copy.duration->workingDayLengthSeconds(), 21600);
    EXPECT_EQ(copy.internalCurrencyFormatter->currencyCode(), QString());
}

TEST_F(WorldFormatterTest, decodersGiveNothingForDataThatDoesNotDecode) {
    EXPECT_EQ(WorldFormatter::decodeHistoricWorkingTimes(std::nullopt), std::nullopt);
    EXPECT_EQ(WorldFormatter::decodeHistoricWorkingTimes(QByteArray("{}")), std::nullopt);
    const auto list = WorldFormatter::decodeHistoricWorkingTimes(QByteArray(
        R"([{"from":"2023-01-01 00:00:00","to":"2023-02-01 00:00:00","working_times":"1,2,3,4,5,6,7"}])"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->first().to, QDateTime(QDate(2023, 2, 1), QTime(0, 0), Qt::UTC));

    EXPECT_EQ(WorldFormatter::decodeTeamMember(QByteArray(R"({"id":"m"})")), std::nullopt);
    EXPECT_EQ(WorldFormatter::decodeTeamMember(std::optional<QJsonObject>()), std::nullopt);
}
