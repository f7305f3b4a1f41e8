#include "app/SharedClasses/MenubarStatusItemData.h"

#include "app/SharedClasses/InterAppCoding.h"

namespace {

const QString kExpectedWorkingTime = QStringLiteral("expectedWorkingTime");
const QString kNonWorkingTime = QStringLiteral("nonWorkingTime");
const QString kInactiveTotalTimeToday = QStringLiteral("inactiveTotalTimeToday");
const QString kTrackerActive = QStringLiteral("trackerActive");
const QString kActiveColor = QStringLiteral("activeColor");
const QString kActiveStartTimes = QStringLiteral("activeStartTimes");
const QString kTaskName = QStringLiteral("taskName");
const QString kShowActiveTask = QStringLiteral("menuBarShowActiveTask");
const QString kShowDayProgress = QStringLiteral("menuBarShowDayProgress");
const QString kShowRunningTimer = QStringLiteral("menuBarShowRunningTimer");
const QString kShowDailyTotal = QStringLiteral("menuBarShowDailyTotal");

} // namespace

std::optional<MenubarStatusItemData> MenubarStatusItemData::fromJson(const QJsonValue& json) {
    InterAppCoding::ObjectReader reader(json);
    MenubarStatusItemData data;
    data.expectedWorkingTime = reader.number(kExpectedWorkingTime);
    data.nonWorkingTime = reader.number(kNonWorkingTime);
    data.inactiveTotalTimeToday = reader.number(kInactiveTotalTimeToday);
    data.trackerActive = reader.flag(kTrackerActive);
    data.activeColor = reader.optionalUnsigned(kActiveColor);
    const QJsonArray starts = reader.array(kActiveStartTimes);
    data.taskName = reader.optionalString(kTaskName);
    data.menuBarShowActiveTask = reader.flag(kShowActiveTask);
    data.menuBarShowDayProgress = reader.flag(kShowDayProgress);
    data.menuBarShowRunningTimer = reader.flag(kShowRunningTimer);
    data.menuBarShowDailyTotal = reader.flag(kShowDailyTotal);
    for (const QJsonValue& start : starts) {
        if (!start.isDouble())
            return std::nullopt;
        data.activeStartTimes.append(start.toDouble());
    }
    if (reader.failed())
        return std::nullopt;
    return data;
}

QJsonValue MenubarStatusItemData::toJson() const {
    QJsonArray starts;
    for (double start : activeStartTimes)
        starts.append(start);
    QJsonObject object{{kExpectedWorkingTime, expectedWorkingTime},
                       {kNonWorkingTime, nonWorkingTime},
                       {kInactiveTotalTimeToday, inactiveTotalTimeToday},
                       {kTrackerActive, trackerActive},
                       {kActiveStartTimes, starts},
                       {kShowActiveTask, menuBarShowActiveTask},
                       {kShowDayProgress, menuBarShowDayProgress},
                       {kShowRunningTimer, menuBarShowRunningTimer},
                       {kShowDailyTotal, menuBarShowDailyTotal}};
    if (activeColor)
        object.insert(kActiveColor, qint64(*activeColor));
    if (taskName)
        object.insert(kTaskName, *taskName);
    return object;
}
