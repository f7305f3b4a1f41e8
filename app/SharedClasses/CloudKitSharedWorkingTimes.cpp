#include "app/SharedClasses/CloudKitSharedWorkingTimes.h"

#include "app/SharedClasses/SharedRecordJSON.h"

#include <QtCore/QJsonObject>

using namespace SharedRecordJSON;

namespace {

// A comparison with a value that is not a number is false.
bool lessThanAMinuteApart(double a, double b) {
    return std::abs(a - b) < 60.0;
}

} // namespace

bool operator==(const CloudKitSharedWorkingTimes& a, const CloudKitSharedWorkingTimes& b) {
    return lessThanAMinuteApart(a.today, b.today) && lessThanAMinuteApart(a.thisWeek, b.thisWeek) &&
           lessThanAMinuteApart(a.thisMonth, b.thisMonth) && a.userWorkingTimes == b.userWorkingTimes;
}

std::optional<CloudKitSharedWorkingTimes>
CloudKitSharedWorkingTimes::fromJson(const QJsonValue& json, const JSONDecoder& decoder, QString* error) {
    Reader read(json, error);
    CloudKitSharedWorkingTimes result;
    result.dateStamp = read.date("dateStamp", decoder).value_or(QDateTime());
    result.today = read.number("today");
    result.thisWeek = read.number("thisWeek");
    result.thisMonth = read.number("thisMonth");
    result.userWorkingTimes = read.text("userWorkingTimes");
    if (read.failed())
        return std::nullopt;
    return result;
}

QJsonValue CloudKitSharedWorkingTimes::toJson(const JSONEncoder& encoder) const {
    return QJsonObject{{QStringLiteral("dateStamp"), encoder.encodeDate(dateStamp)},
                       {QStringLiteral("today"), today},
                       {QStringLiteral("thisWeek"), thisWeek},
                       {QStringLiteral("thisMonth"), thisMonth},
                       {QStringLiteral("userWorkingTimes"), userWorkingTimes}};
}
