#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// What the helper draws its status item from: today's figures of the local user, the
// running timers and the display settings. Times are seconds; starts count from
// 1970-01-01 00:00:00 UTC. The default, every number 0 and every flag false, is what a
// reader takes when the stored record is missing or unreadable.
struct MenubarStatusItemData {
    double expectedWorkingTime = 0;
    double nonWorkingTime = 0;
    // Today's records that have ended.
    double inactiveTotalTimeToday = 0;
    bool trackerActive = false;
    // The earliest-started timer's task colour as 0xRRGGBB.
    std::optional<quint64> activeColor;
    // One per running timer, earliest first.
    QList<double> activeStartTimes;
    // The earliest-started timer's task.
    std::optional<QString> taskName;
    bool menuBarShowActiveTask = false;
    bool menuBarShowDayProgress = false;
    bool menuBarShowRunningTimer = false;
    bool menuBarShowDailyTotal = false;

    static std::optional<MenubarStatusItemData> fromJson(const QJsonValue& json);
    QJsonValue toJson() const;

    bool operator==(const MenubarStatusItemData& other) const = default;
};
