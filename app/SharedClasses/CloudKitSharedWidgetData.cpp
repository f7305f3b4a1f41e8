#include "app/SharedClasses/CloudKitSharedWidgetData.h"

#include "app/SharedClasses/SharedRecordJSON.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

using namespace SharedRecordJSON;

namespace {

// An array of even length alternating a date and its element; a repeated key: the later wins.
std::optional<CloudKitSharedWidgetData::DayMap> readDayMap(Reader& read, const char* key,
                                                           const JSONDecoder& decoder, QString* error) {
    const QJsonValue found = read.value(key);
    if (!found.isArray() || found.toArray().size() % 2 != 0)
        read.fail(QStringLiteral("typeMismatch: ") + QLatin1String(key));
    if (read.failed())
        return std::nullopt;
    const QJsonArray pairs = found.toArray();
    CloudKitSharedWidgetData::DayMap map;
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        const std::optional<QDateTime> day = read.dateValue(pairs.at(i), key, decoder);
        const auto element =
            CloudKitSharedWidgetData::WorkingTimeElement::fromJson(pairs.at(i + 1), decoder, error);
        if (!day || !element) {
            read.fail(QStringLiteral("typeMismatch: ") + QLatin1String(key));
            return std::nullopt;
        }
        map.insert(*day, *element);
    }
    return map;
}

QJsonArray writeDayMap(const CloudKitSharedWidgetData::DayMap& map, const JSONEncoder& encoder) {
    QJsonArray pairs;
    for (auto it = map.begin(); it != map.end(); ++it) {
        pairs.append(encoder.encodeDate(it.key()));
        pairs.append(it.value().toJson(encoder));
    }
    return pairs;
}

} // namespace

std::optional<CloudKitSharedWidgetData::WorkingTimeElement>
CloudKitSharedWidgetData::WorkingTimeElement::fromJson(const QJsonValue& json, const JSONDecoder&,
                                                       QString* error) {
    Reader read(json, error);
    WorkingTimeElement element{read.number("worked"), read.number("expected")};
    if (read.failed())
        return std::nullopt;
    return element;
}

QJsonValue CloudKitSharedWidgetData::WorkingTimeElement::toJson(const JSONEncoder&) const {
    return QJsonObject{{QStringLiteral("worked"), worked}, {QStringLiteral("expected"), expected}};
}

bool operator==(const CloudKitSharedWidgetData& a, const CloudKitSharedWidgetData& b) {
    return withinAMinute(a.dayStartDate, b.dayStartDate) && withinAMinute(a.dayEndDate, b.dayEndDate);
}

std::optional<CloudKitSharedWidgetData>
CloudKitSharedWidgetData::fromJson(const QJsonValue& json, const JSONDecoder& decoder, QString* error) {
    Reader read(json, error);
    CloudKitSharedWidgetData data;
    data.dayStartDate = read.date("dayStartDate", decoder).value_or(QDateTime());
    if (!read.isAbsent("dayEndDate"))
        data.dayEndDate = read.date("dayEndDate", decoder);
    std::optional<DayMap> week = readDayMap(read, "thisWeekWorkingTimes", decoder, error);
    std::optional<DayMap> month = readDayMap(read, "thisMonthWorkingTimes", decoder, error);
    if (read.failed() || !week || !month)
        return std::nullopt;
    data.thisWeekWorkingTimes = std::move(*week);
    data.thisMonthWorkingTimes = std::move(*month);
    return data;
}

QJsonValue CloudKitSharedWidgetData::toJson(const JSONEncoder& encoder) const {
    QJsonObject object{
        {QStringLiteral("dayStartDate"), encoder.encodeDate(dayStartDate)},
        {QStringLiteral("thisWeekWorkingTimes"), writeDayMap(thisWeekWorkingTimes, encoder)},
        {QStringLiteral("thisMonthWorkingTimes"), writeDayMap(thisMonthWorkingTimes, encoder)}};
    if (dayEndDate)
        object.insert(QStringLiteral("dayEndDate"), encoder.encodeDate(*dayEndDate));
    return object;
}
