#include "app/SharedClasses/GroupStorage.h"

#include "app/SharedClasses/InterAppCoding.h"
#include "platform/defaults/SharedDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QTemporaryDir>

#include <limits>

namespace {

// The suite in a temporary config folder.
class GroupStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previousConfigHome); }

    QTemporaryDir configHome;
    QByteArray previousConfigHome;
};

std::string jsonText(const QJsonValue& value) {
    return InterAppCoding::write(value).value_or(QByteArray()).toStdString();
}

} // namespace

TEST_F(GroupStorageTest, aSuiteThatNeverHeldAKeyReadsTheDefaults) {
    const GroupStorage storage(QStringLiteral("K9W2M7Q4XD.example.velt"));
    EXPECT_EQ(storage.path(), configHome.filePath(QStringLiteral("Velt3/K9W2M7Q4XD.example.velt.ini")));
    EXPECT_FALSE(storage.showWorkingDays());
    EXPECT_EQ(storage.workingDayLengthSeconds(), 0);
    EXPECT_FALSE(storage.showDurationInPercent());
    EXPECT_EQ(storage.searchTerm(), QString());
    EXPECT_FALSE(storage.enableLogging());
    EXPECT_EQ(storage.timerData(), MenubarStatusItemData());
    EXPECT_EQ(storage.menuEntryData(), QList<MenuEntry>());
    EXPECT_EQ(storage.action(), GroupStorageAction());
}

TEST_F(GroupStorageTest, twoStoragesSeeOneSuite) {
    GroupStorage writer(QStringLiteral("group"));
    const GroupStorage reader(QStringLiteral("group"));
    MenubarStatusItemData data;
    data.trackerActive = true;
    data.activeStartTimes = {1710921600};
    writer.setShowWorkingDays(true);
    writer.setWorkingDayLengthSeconds(27000);
    writer.setShowDurationInPercent(true);
    writer.setSearchTerm(QStringLiteral("Web"));
    writer.setEnableLogging(true);
    writer.setTimerData(data);
    writer.setMenuEntryData({MenuEntry::search(), MenuEntry::separator()});
    writer.setAction(GroupStorageAction::stopTimer(QStringLiteral("T-1"), -300));

    EXPECT_TRUE(reader.showWorkingDays());
    EXPECT_EQ(reader.workingDayLengthSeconds(), 27000);
    EXPECT_TRUE(reader.showDurationInPercent());
    EXPECT_EQ(reader.searchTerm(), QStringLiteral("Web"));
    EXPECT_TRUE(reader.enableLogging());
    EXPECT_EQ(reader.timerData(), data);
    EXPECT_EQ(reader.menuEntryData(), (QList<MenuEntry>{MenuEntry::search(), MenuEntry::separator()}));
    EXPECT_EQ(reader.action(), GroupStorageAction::stopTimer(QStringLiteral("T-1"), -300));
}

TEST_F(GroupStorageTest, whatTheOtherProgramLeftReadsAsTheRecordItSpellsOrAsTheDefault) {
    const GroupStorageAction none;
    const GroupStorageAction stop = GroupStorageAction::stopTimer(QStringLiteral("T"), -60);
    const QJsonValue noMenu = MenuEntry::listToJson({});
    const QJsonValue noTimer = MenubarStatusItemData().toJson();
    MenubarStatusItemData oneTimer;
    oneTimer.trackerActive = true;
    oneTimer.activeStartTimes = {1710921600};
    struct Case {
        const char* sentence;
        const char* key;
        QVariant stored;
        QJsonValue expected;
    };
    const Case cases[] = {
        {"two known cases are no action", "action", QByteArray(R"({"none":{},"openMenu":{}})"),
         none.toJson()},
        {"a member that names no case is not counted", "action",
         QByteArray(R"({"stopTimer":{"taskID":"T","delta":-60},"later":{}})"), stop.toJson()},
        {"a stop without its delta", "action", QByteArray(R"({"stopTimer":{"taskID":"T"}})"), none.toJson()},
        {"a delta that is text", "action", QByteArray(R"({"stopTimer":{"taskID":"T","delta":"-60"}})"),
         none.toJson()},
        {"a case whose value is no object", "action", QByteArray(R"({"openVelt":true})"), none.toJson()},
        {"a case without payload takes any object", "action", QByteArray(R"({"openVelt":{"x":1}})"),
         GroupStorageAction{GroupStorageAction::Kind::openVelt, {}, 0}.toJson()},
        {"no case at all", "action", QByteArray("{}"), none.toJson()},
        {"empty data", "action", QByteArray(), none.toJson()},
        {"text that is no JSON", "action", QByteArray("openVelt"), none.toJson()},
        {"a text, not data", "action", QString::fromUtf8(R"({"openVelt":{}})"), none.toJson()},
        {"one unreadable row loses the whole menu", "menuEntryData",
         QByteArray(R"([{"search":{}},{"entry":{"_0":{"label":"x"}}}])"), noMenu},
        {"a negative colour", "menuEntryData",
         QByteArray(
             R"([{"entry":{"_0":{"label":"","hotkey":"","isTitle":true,"color":-1,"action":{"none":{}}}}}])"),
         noMenu},
        {"a fractional colour", "menuEntryData",
         QByteArray(
             R"([{"entry":{"_0":{"label":"","hotkey":"","isTitle":true,"color":1.5,"action":{"none":{}}}}}])"),
         noMenu},
        {"null optionals are absent", "menuEntryData",
         QByteArray(R"([{"entry":{"_0":{"label":"","hotkey":"","isTitle":true,"color":null,"iconName":null,)"
                    R"("action":{"none":{}}}}}])"),
         MenuEntry::listToJson({MenuEntry::entry(
             {{}, {}, std::nullopt, std::nullopt, true, {MenuEntry::Entry::Action::Kind::none, {}}})})},
        {"a menu that is no list", "menuEntryData", QByteArray(R"({"search":{}})"), noMenu},
        {"a status record without a flag", "timerData",
         QByteArray(
             R"({"expectedWorkingTime":0,"nonWorkingTime":0,"inactiveTotalTimeToday":0,"activeStartTimes":[],)"
             R"("menuBarShowActiveTask":false,"menuBarShowDayProgress":false,"menuBarShowRunningTimer":false,)"
             R"("menuBarShowDailyTotal":false})"),
         noTimer},
        {"a start that is text", "timerData",
         QByteArray(
             R"({"expectedWorkingTime":0,"nonWorkingTime":0,"inactiveTotalTimeToday":0,"trackerActive":true,)"
             R"("activeStartTimes":["9:00"],"menuBarShowActiveTask":false,"menuBarShowDayProgress":false,)"
             R"("menuBarShowRunningTimer":false,"menuBarShowDailyTotal":false})"),
         noTimer},
        {"unknown members are ignored", "timerData",
         QByteArray(
             R"({"expectedWorkingTime":0,"nonWorkingTime":0,"inactiveTotalTimeToday":0,"trackerActive":true,)"
             R"("activeStartTimes":[1710921600],"menuBarShowActiveTask":false,"menuBarShowDayProgress":false,)"
             R"("menuBarShowRunningTimer":false,"menuBarShowDailyTotal":false,"taskName":null,"later":1})"),
         oneTimer.toJson()},
        {"empty status data", "timerData", QByteArray(), noTimer},
        {"a status text, not data", "timerData", QString::fromStdString(jsonText(oneTimer.toJson())),
         noTimer},
    };
    const GroupStorage storage(QStringLiteral("group"));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.sentence);
        ASSERT_TRUE(SharedDefaults(storage.path()).set(QLatin1String(row.key), row.stored));
        const QLatin1String key(row.key);
        const QJsonValue read = key == QLatin1String("action") ? storage.action().toJson()
                                : key == QLatin1String("menuEntryData")
                                    ? MenuEntry::listToJson(storage.menuEntryData())
                                    : storage.timerData().toJson();
        EXPECT_EQ(jsonText(read), jsonText(row.expected));
    }
}

TEST_F(GroupStorageTest, aFigureThatIsNotFiniteIsNeverWrittenAndReadsAsTheDefault) {
    GroupStorage storage(QStringLiteral("group"));
    MenubarStatusItemData data;
    data.trackerActive = true;
    storage.setTimerData(data);
    storage.setWorkingDayLengthSeconds(28800);

    data.expectedWorkingTime = std::numeric_limits<double>::quiet_NaN();
    storage.setTimerData(data);
    storage.setWorkingDayLengthSeconds(std::numeric_limits<double>::infinity());
    storage.setAction(
        GroupStorageAction::adjustTimer(QStringLiteral("T"), std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(SharedDefaults(storage.path()).data(QStringLiteral("timerData")), QByteArray());
    EXPECT_EQ(storage.timerData(), MenubarStatusItemData());
    EXPECT_EQ(storage.workingDayLengthSeconds(), 0);
    EXPECT_EQ(storage.action(), GroupStorageAction());

    // Nor does such a number read back from a file written by hand.
    ASSERT_TRUE(TestSupport::writeFile(storage.path(), "[General]\nworkingDayLengthSeconds=nan\n"));
    EXPECT_EQ(storage.workingDayLengthSeconds(), 0);
}
