#include "app/SharedClasses/CloudKitSharedTimers.h"

#include "app/SharedClasses/SharedRecordJSON.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

using namespace SharedRecordJSON;

bool operator==(const CloudKitSharedTimers::Timer& a, const CloudKitSharedTimers::Timer& b) {
    return a.uniqueID == b.uniqueID && a.taskID == b.taskID && a.note == b.note && a.color == b.color &&
           a.isTimed == b.isTimed && withinAMinute(a.startDate, b.startDate) &&
           withinAMinute(a.endDate, b.endDate);
}

std::optional<CloudKitSharedTimers::Timer>
CloudKitSharedTimers::Timer::fromJson(const QJsonValue& json, const JSONDecoder& decoder, QString* error) {
    Reader read(json, error);
    Timer timer;
    timer.uniqueID = read.text("uniqueID");
    timer.taskID = read.text("taskID");
    timer.startDate = read.date("startDate", decoder).value_or(QDateTime());
    if (!read.isAbsent("endDate"))
        timer.endDate = read.date("endDate", decoder);
    timer.note = read.text("note");
    timer.color = read.unsignedInteger("color");
    timer.isTimed = read.boolean("isTimed");
    if (read.failed())
        return std::nullopt;
    return timer;
}

QJsonValue CloudKitSharedTimers::Timer::toJson(const JSONEncoder& encoder) const {
    QJsonObject object{{QStringLiteral("uniqueID"), uniqueID},
                       {QStringLiteral("taskID"), taskID},
                       {QStringLiteral("startDate"), encoder.encodeDate(startDate)},
                       {QStringLiteral("note"), note},
                       {QStringLiteral("color"), qint64(color)},
                       {QStringLiteral("isTimed"), isTimed}};
    if (endDate)
        object.insert(QStringLiteral("endDate"), encoder.encodeDate(*endDate));
    return object;
}

std::optional<CloudKitSharedTimers>
CloudKitSharedTimers::fromJson(const QJsonValue& json, const JSONDecoder& decoder, QString* error) {
    Reader read(json, error);
    const QJsonValue list = read.value("timers");
    if (!list.isArray())
        read.fail(QStringLiteral("typeMismatch: timers"));
    if (read.failed())
        return std::nullopt;
    CloudKitSharedTimers result;
    for (const QJsonValue& item : list.toArray()) {
        std::optional<Timer> timer = Timer::fromJson(item, decoder, error);
        if (!timer)
            return std::nullopt;
        result.timers.append(std::move(*timer));
    }
    return result;
}

QJsonValue CloudKitSharedTimers::toJson(const JSONEncoder& encoder) const {
    QJsonArray list;
    for (const Timer& timer : timers)
        list.append(timer.toJson(encoder));
    return QJsonObject{{QStringLiteral("timers"), list}};
}
