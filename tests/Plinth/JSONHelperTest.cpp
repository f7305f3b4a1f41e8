#include "Plinth/Data/JSONHelper.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <cmath>

namespace {

struct Timer {
    QString name;
    QDateTime start;
    double seconds = 0;

    static std::optional<Timer> fromJson(const QJsonValue& json, const JSONDecoder& decoder, QString* error) {
        const QJsonObject object = json.toObject();
        if (!json.isObject() || !object.value(QStringLiteral("name")).isString()) {
            *error = QStringLiteral("keyNotFound: name");
            return std::nullopt;
        }
        const auto start = decoder.decodeDate(object.value(QStringLiteral("start")), error);
        if (!start)
            return std::nullopt;
        return Timer{object.value(QStringLiteral("name")).toString(), *start,
                     object.value(QStringLiteral("seconds")).toDouble()};
    }
    QJsonValue toJson(const JSONEncoder& encoder) const {
        return QJsonObject{{QStringLiteral("name"), name},
                           {QStringLiteral("start"), encoder.encodeDate(start)},
                           {QStringLiteral("seconds"), seconds}};
    }
};

class JSONHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileErrorLogger::configureWithLogURL(dir.path());
        FileErrorLogger::setEnabled(true);
    }
    void TearDown() override { FileErrorLogger::resetForTesting(); }

    QStringList logLines() const {
        QStringList lines;
        for (const QString& file : QDir(dir.path()).entryList(QDir::Files))
            lines << QString::fromUtf8(TestSupport::readFile(dir.filePath(file)))
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(JSONHelperTest, aValueSurvivesEncodeAndDecodeWithTheCallersDateStrategy) {
    const Timer timer{QStringLiteral("Design"), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC), 90.5};
    for (auto strategy : {JSONDateStrategy::SecondsSinceReferenceDate, JSONDateStrategy::SecondsSince1970,
                          JSONDateStrategy::MillisecondsSince1970, JSONDateStrategy::ISO8601}) {
        const auto bytes = JSONHelper::encode<Timer>(timer, JSONEncoder{strategy});
        ASSERT_TRUE(bytes);
        const auto back = JSONHelper::decode<Timer>(*bytes, JSONDecoder{strategy});
        ASSERT_TRUE(back);
        EXPECT_EQ(back->name, timer.name);
        EXPECT_EQ(back->start, timer.start);
        EXPECT_EQ(back->seconds, timer.seconds);
    }
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(JSONHelperTest, referenceDateSecondsCountFrom2001) {
    const auto bytes = JSONHelper::encode<Timer>(
        Timer{QStringLiteral("t"), QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC), 0});
    EXPECT_EQ(JSONHelper::toDict(*bytes)->value(QStringLiteral("start")).toDouble(), 86400.0);
}

TEST_F(JSONHelperTest, absentOrEmptyInputGivesNothingAndLogsNothing) {
    EXPECT_FALSE(JSONHelper::decode<Timer>(QByteArray()));
    EXPECT_FALSE(JSONHelper::encode<Timer>(std::nullopt));
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(JSONHelperTest, failuresGiveNothingAndOneLogLineEach) {
    EXPECT_FALSE(JSONHelper::decode<Timer>("{\"name\": "));
    EXPECT_FALSE(JSONHelper::decode<Timer>("{\"start\": 1}"));
    EXPECT_FALSE(JSONHelper::encode<Timer>(Timer{QStringLiteral("t"), QDateTime::currentDateTimeUtc(), NAN}));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("JSONHelper.decode:")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral(": decodeError: ")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("decodeError: keyNotFound: name")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("JSONHelper.encode:")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral(": encodeError: ")));
}

TEST(JSONDictionaries, onlyAnObjectReadsAsADictionary) {
    EXPECT_FALSE(JSONHelper::toDict("[1, 2]"));
    EXPECT_FALSE(JSONHelper::toDict("not json"));
    EXPECT_EQ(JSONHelper::toDict("{}"), QJsonObject());

    const auto empty = JSONHelper::dictToData({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(JSONHelper::toDict(*empty), QJsonObject());

    const QJsonObject dict{{QStringLiteral("related_id"), QStringLiteral("A1")},
                           {QStringLiteral("revision"), 3}};
    const auto bytes = JSONHelper::dictToData(dict);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains('\n')) << "written pretty-printed";
    EXPECT_EQ(JSONHelper::toDict(*bytes), dict);
}

TEST(JSONDictionaries, fragmentsParseAsValues) {
    EXPECT_EQ(JSONHelper::parse("42"), QJsonValue(42));
    EXPECT_EQ(JSONHelper::parse("\"text\""), QJsonValue(QStringLiteral("text")));
    EXPECT_FALSE(JSONHelper::parse("4 2"));
}
