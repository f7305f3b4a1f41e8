#include "app/Classes/settings/WorldFormatter.h"

#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/HistoricWorkingTime.h"
#include "Plinth/DecimalFormatter.h"
#include "Plinth/DistanceFormatter.h"
#include "Plinth/DurationFormatter.h"

#include <QtCore/QTimeZone>

namespace {

constexpr double defaultWorkingDayLengthSeconds = 28800;

} // namespace

WorldFormatter::WorldFormatter()
    : internalCurrencyFormatter(std::make_shared<DecimalFormatter>()),
      number(std::make_shared<DecimalFormatter>()), day(std::make_shared<DateFormatter>()),
      date(std::make_shared<DateFormatter>()), time(std::make_shared<DateFormatter>()),
      dateTimeLong(std::make_shared<DateFormatter>()), duration(std::make_shared<DurationFormatter>()),
      distance(std::make_shared<DistanceFormatter>()), backendDate(std::make_shared<DateFormatter>()),
      iso8601Date(std::make_shared<DateFormatter>()), percentage(std::make_shared<DecimalFormatter>()) {
    backendDate->setDateFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    backendDate->setLocale(QLocale::c());
    backendDate->setTimeZone(QTimeZone::utc());

    iso8601Date->setDateFormat(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZZZ"));
    iso8601Date->setLocale(QLocale::c());

    percentage->setMinimumFractionDigits(0);
    percentage->setMaximumFractionDigits(2);
}

void WorldFormatter::configure(const std::optional<QString>& currencyCode, std::optional<qint64> timeFormat,
                               std::optional<double> workingDayLengthSeconds) {
    *internalCurrencyFormatter = DecimalFormatter(DecimalFormatter::Style::Currency);
    internalCurrencyFormatter->setCurrencyCode(currencyCode.value_or(QString()));

    *number = DecimalFormatter(DecimalFormatter::Style::Decimal);
    number->setMaximumFractionDigits(2);

    day->setDateFormat(QStringLiteral("EEEE"));
    date->setDateStyle(DateFormatter::Style::shortStyle);
    date->setTimeStyle(DateFormatter::Style::none);
    time->setDateStyle(DateFormatter::Style::none);
    time->setTimeStyle(DateFormatter::Style::shortStyle);
    dateTimeLong->setLocalizedDateFormatFromTemplate(QStringLiteral("EEEEdMMMM"));

    const qint64 format = timeFormat.value_or(0);
    const bool workingDays = format == 2 || format == 3;
    const bool percent = format == 1 || format == 3;
    duration->configure(workingDays, workingDayLengthSeconds.value_or(defaultWorkingDayLengthSeconds),
                        percent);
}

std::optional<TeamMember> WorldFormatter::decodeTeamMember(const QByteArray& data) {
    return TeamMember::decode(data);
}

std::optional<TeamMember> WorldFormatter::decodeTeamMember(const std::optional<QJsonObject>& dictionary) {
    return TeamMember::decode(dictionary);
}

std::optional<QList<HistoricWorkingTime>>
WorldFormatter::decodeHistoricWorkingTimes(const std::optional<QByteArray>& data) {
    if (!data)
        return std::nullopt;
    return HistoricWorkingTime::decodeList(*data);
}
