#include "app/Classes/settings/HistoricWorkingTime.h"
#include "app/Classes/model/team/BackendCoding.h"

#include "Plinth/Logger.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

namespace {

QDateTime utc(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

QString base64(const QByteArray& json) {
    return QString::fromLatin1(json.toBase64());
}

class HistoricWorkingTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileErrorLogger::configureWithLogURL(logs.path());
        FileErrorLogger::setEnabled(true);
    }
    void TearDown() override { FileErrorLogger::resetForTesting(); }

    QString log() const {
        QString text;
        for (const QString& file : QDir(logs.path()).entryList(QDir::Files))
            text += QString::fromUtf8(TestSupport::readFile(QDir(logs.path()).filePath(file)));
        return text;
    }

    TestSupport::TimeZoneGuard zone{"Europe/Berlin"};
    QTemporaryDir logs;
};

} // namespace

TEST(BackendCoding, datesAreUtcTextsOfExactlyOneForm) {
    EXPECT_EQ(
        BackendCoding::dateString(QDateTime(QDate(2024, 3, 5), QTime(18, 4, 9), QTimeZone("Europe/Berlin"))),
        QStringLiteral("2024-03-05 17:04:09"));
    EXPECT_EQ(BackendCoding::date(QStringLiteral("2024-03-05 17:04:09")), utc(2024, 3, 5, 17, 4, 9));
    // A moment that the local zone skips still parses, as the text is UTC.
    EXPECT_EQ(BackendCoding::date(QStringLiteral("2024-03-31 02:30:00")), utc(2024, 3, 31, 2, 30));
    for (const char* text : {"2024-03-05T17:04:09Z", "2024-03-05 17:04", "2024-02-30 10:00:00", "",
                             " 2024-03-05 17:04:09", "2024-03-05 17:04:09\n"})
        EXPECT_EQ(BackendCoding::date(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(BackendCoding, snakeCaseKeysBecomeCamelCaseAndOthersStay) {
    const QList<std::pair<const char*, const char*>> cases{
        {"team_id", "teamId"},
        {"historic_working_times", "historicWorkingTimes"},
        {"teamId", "teamId"},
        {"id", "id"},
        {"_private_key_", "_privateKey_"},
        {"last__sync", "lastSync"},
        {"IS_ME", "isMe"},
        {"__", "__"},
    };
    for (const auto& [snake, camel] : cases)
        EXPECT_EQ(BackendCoding::keyFromSnakeCase(QString::fromLatin1(snake)), QString::fromLatin1(camel))
            << snake;
}

TEST_F(HistoricWorkingTimeTest, theStoredHistoryDecodesSortedLatestFirstAndEncodesBack) {
    const QByteArray json = R"([
        {"from": "2022-01-01 00:00:00", "to": "2022-12-31 23:59:59", "working_times": "0,1,1,1,1,1,0"},
        {"from": "2023-01-01 00:00:00", "to": "2023-06-30 23:59:59", "working_times": "0,2,2,2,2,2,0", "note": "x"},
        {"from": "2022-01-01 00:00:00", "to": "2022-06-30 23:59:59", "working_times": "0,3,3,3,3,3,0"}
    ])";
    const QList<HistoricWorkingTime> entries = HistoricWorkingTime::decodeStored(base64(json));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0],
              (HistoricWorkingTime{utc(2023, 1, 1), utc(2023, 6, 30, 23, 59, 59), "0,2,2,2,2,2,0"}));
    // Equal starts keep their stored order.
    EXPECT_EQ(entries[1].workingTimes, QStringLiteral("0,1,1,1,1,1,0"));
    EXPECT_EQ(entries[2].workingTimes, QStringLiteral("0,3,3,3,3,3,0"));

    EXPECT_EQ(HistoricWorkingTime::decodeStored(HistoricWorkingTime::encodeStored(entries)), entries);
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(HistoricWorkingTimeTest, aDamagedHistoryIsNoHistory) {
    const QByteArray oneEntry =
        R"([{"from":"2023-01-01 00:00:00","to":"2023-02-01 00:00:00","working_times":"1"}])";
    QByteArray padded = oneEntry;
    while (padded.size() % 3 == 0)
        padded += ' ';
    const QString valid = base64(padded);
    ASSERT_TRUE(valid.endsWith(QLatin1Char('=')));
    ASSERT_EQ(HistoricWorkingTime::decodeStored(valid).size(), 1);

    struct Case {
        const char* sentence;
        QString text;
    };
    const QList<Case> cases{
        {"five characters are not decoded", valid.left(5)},
        {"a line break voids the base64", valid.left(8) + QStringLiteral("\n") + valid.mid(8)},
        {"a character outside the alphabet voids it", QStringLiteral("*") + valid.mid(1)},
        {"missing padding voids it", QString(valid).remove(QLatin1Char('='))},
        {"JSON that is no list gives nothing", base64(R"({"from":"2023-01-01 00:00:00"})")},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(HistoricWorkingTime::decodeStored(c.text).isEmpty()) << c.sentence;
}

TEST_F(HistoricWorkingTimeTest, oneEntryWithAnotherDateFormFailsTheWholeListAndIsLogged) {
    const QByteArray json = R"([
        {"from": "2023-01-01 00:00:00", "to": "2023-06-30 23:59:59", "working_times": "0,2,2,2,2,2,0"},
        {"from": "2022-01-01T00:00:00Z", "to": "2022-12-31 23:59:59", "working_times": "0,1,1,1,1,1,0"}
    ])";
    EXPECT_EQ(HistoricWorkingTime::decodeList(json), std::nullopt);
    EXPECT_TRUE(HistoricWorkingTime::decodeStored(base64(json)).isEmpty());
    EXPECT_TRUE(log().contains(QLatin1String("decodeError: "))) << log().toStdString();

    const QByteArray missingKey = R"([{"from": "2023-01-01 00:00:00", "to": "2023-06-30 23:59:59"}])";
    EXPECT_EQ(HistoricWorkingTime::decodeList(missingKey), std::nullopt);
}
