#include "app/SharedClasses/InterAppCoding.h"

#include "app/SharedClasses/GroupStorageAction.h"
#include "app/SharedClasses/MenubarStatusItemData.h"
#include "app/SharedClasses/MenuEntry.h"

#include <gtest/gtest.h>
#include <QtCore/QJsonDocument>

#include <functional>
#include <limits>

namespace {

using Row = MenuEntry::Entry;
using RowAction = MenuEntry::Entry::Action;

QJsonValue parsed(const char* text) {
    return InterAppCoding::read(QByteArray(text)).value_or(QJsonValue());
}

// Compact JSON, its members in one order: equal values give equal texts.
std::string text(const std::optional<QJsonValue>& value) {
    return value ? InterAppCoding::write(*value).value_or("unwritable").toStdString() : "unreadable";
}

// A record, the JSON it must write, and how its type reads that JSON back.
struct RoundTrip {
    const char* sentence;
    QJsonValue written;
    const char* expected;
    std::function<std::optional<QJsonValue>(const QJsonValue&)> reread;
};

template <class T> RoundTrip roundTrip(const char* sentence, const T& value, const char* expected) {
    return {sentence, value.toJson(), expected, [](const QJsonValue& json) -> std::optional<QJsonValue> {
                const std::optional<T> read = T::fromJson(json);
                return read ? std::optional<QJsonValue>(read->toJson()) : std::nullopt;
            }};
}

RoundTrip menuRoundTrip(const char* sentence, const QList<MenuEntry>& entries, const char* expected) {
    return {sentence, MenuEntry::listToJson(entries), expected,
            [](const QJsonValue& json) -> std::optional<QJsonValue> {
                const auto read = MenuEntry::listFromJson(json);
                return read ? std::optional<QJsonValue>(MenuEntry::listToJson(*read)) : std::nullopt;
            }};
}

MenubarStatusItemData twoTimers() {
    MenubarStatusItemData data;
    data.expectedWorkingTime = 28800;
    data.nonWorkingTime = 3600;
    data.inactiveTotalTimeToday = 5400.5;
    data.trackerActive = true;
    data.activeColor = 0xF58C6E;
    data.activeStartTimes = {1710921600, 1710925200};
    data.taskName = QStringLiteral("Design: Mockups");
    data.menuBarShowDayProgress = true;
    data.menuBarShowDailyTotal = true;
    return data;
}

} // namespace

TEST(InterAppCodingTest, everyRecordWritesOneMemberPerFieldAndCaseAndReadsBackTheSame) {
    const RoundTrip cases[] = {
        roundTrip("a stop five minutes in the past",
                  GroupStorageAction::stopTimer(QStringLiteral("T-1"), -300),
                  R"({"stopTimer":{"taskID":"T-1","delta":-300}})"),
        roundTrip("a moved start", GroupStorageAction::adjustTimer(QStringLiteral("T-1"), 0),
                  R"({"adjustTimer":{"taskID":"T-1","delta":0}})"),
        roundTrip("a start", GroupStorageAction::startTimer(QStringLiteral("T-2")),
                  R"({"startTimer":{"taskID":"T-2"}})"),
        roundTrip("no request", GroupStorageAction(), R"({"none":{}})"),
        roundTrip("open the menu", GroupStorageAction{GroupStorageAction::Kind::openMenu, {}, 0},
                  R"({"openMenu":{}})"),
        roundTrip("bring the main application forward",
                  GroupStorageAction{GroupStorageAction::Kind::openVelt, {}, 0}, R"({"openVelt":{}})"),
        roundTrip("quit it", GroupStorageAction{GroupStorageAction::Kind::quitVelt, {}, 0},
                  R"({"quitVelt":{}})"),
        roundTrip("menu entries", GroupStorageAction{GroupStorageAction::Kind::requestMenuEntries, {}, 0},
                  R"({"requestMenuEntries":{}})"),
        menuRoundTrip(
            "a search row and a row that starts a timer",
            {MenuEntry::search(), MenuEntry::entry({QStringLiteral("Design"),
                                                    {},
                                                    std::nullopt,
                                                    std::nullopt,
                                                    false,
                                                    {RowAction::Kind::start, QStringLiteral("T-1")}})},
            R"([{"search":{}},{"entry":{"_0":{"label":"Design","hotkey":"","isTitle":false,
                          "action":{"start":{"_0":"T-1"}}}}}])"),
        menuRoundTrip(
            "every other row, with icon and colour",
            {MenuEntry::entry({QStringLiteral("Show Velt3"),
                               QStringLiteral("\u2318 T"),
                               QStringLiteral("CellStopIconTemplate"),
                               0xF58C6E,
                               true,
                               {RowAction::Kind::show, {}}}),
             MenuEntry::entry(
                 {{}, {}, std::nullopt, 0, false, {RowAction::Kind::stop, QStringLiteral("T-1")}}),
             MenuEntry::entry({{}, {}, std::nullopt, std::nullopt, false, {RowAction::Kind::quit, {}}}),
             MenuEntry::entry({{}, {}, std::nullopt, std::nullopt, false, {RowAction::Kind::addWidget, {}}}),
             MenuEntry::entry({{}, {}, std::nullopt, std::nullopt, true, {RowAction::Kind::none, {}}}),
             MenuEntry::adjustStart(QStringLiteral("T-1"), 1710925200.5),
             MenuEntry::stopPast(QStringLiteral("T-1")), MenuEntry::separator()},
            R"([{"entry":{"_0":{"label":"Show Velt3","hotkey":"⌘ T","iconName":"CellStopIconTemplate",
                 "color":16092270,"isTitle":true,"action":{"show":{}}}}},
                {"entry":{"_0":{"label":"","hotkey":"","color":0,"isTitle":false,"action":{"stop":{"_0":"T-1"}}}}},
                {"entry":{"_0":{"label":"","hotkey":"","isTitle":false,"action":{"quit":{}}}}},
                {"entry":{"_0":{"label":"","hotkey":"","isTitle":false,"action":{"addWidget":{}}}}},
                {"entry":{"_0":{"label":"","hotkey":"","isTitle":true,"action":{"none":{}}}}},
                {"adjustStart":{"_0":"T-1","_1":1710925200.5}},{"stopPast":{"_0":"T-1"}},{"separator":{}}])"),
        roundTrip(
            "no timer runs: no colour, no task name, no starts", MenubarStatusItemData(),
            R"({"expectedWorkingTime":0,"nonWorkingTime":0,"inactiveTotalTimeToday":0,"trackerActive":false,
                      "activeStartTimes":[],"menuBarShowActiveTask":false,"menuBarShowDayProgress":false,
                      "menuBarShowRunningTimer":false,"menuBarShowDailyTotal":false})"),
        roundTrip("two timers run", twoTimers(),
                  R"({"expectedWorkingTime":28800,"nonWorkingTime":3600,"inactiveTotalTimeToday":5400.5,
                      "trackerActive":true,"activeColor":16092270,"activeStartTimes":[1710921600,1710925200],
                      "taskName":"Design: Mockups","menuBarShowActiveTask":false,"menuBarShowDayProgress":true,
                      "menuBarShowRunningTimer":false,"menuBarShowDailyTotal":true})"),
    };
    for (const RoundTrip& row : cases) {
        SCOPED_TRACE(row.sentence);
        const QJsonValue expected = parsed(row.expected);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(text(row.written), text(expected));
        EXPECT_EQ(text(row.reread(expected)), text(expected));
        // Compact: no indentation, no line breaks.
        EXPECT_FALSE(InterAppCoding::write(row.written).value_or("\n").contains('\n'));
    }
}

TEST(InterAppCodingTest, aNumberThatIsNotFiniteCannotBeWritten) {
    for (double number : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()}) {
        MenubarStatusItemData data;
        data.activeStartTimes = {1710921600, number};
        EXPECT_EQ(InterAppCoding::write(data.toJson()), std::nullopt);
        EXPECT_EQ(InterAppCoding::write(GroupStorageAction::stopTimer(QStringLiteral("T"), number).toJson()),
                  std::nullopt);
        EXPECT_EQ(InterAppCoding::write(
                      MenuEntry::listToJson({MenuEntry::adjustStart(QStringLiteral("T"), number)})),
                  std::nullopt);
    }
}
