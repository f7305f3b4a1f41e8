#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

class DateFormatter;
class DecimalFormatter;
class DistanceFormatter;
class DurationFormatter;
class TeamMember;
struct HistoricWorkingTime;

// The formatters the application environment shares. A copy shares the same formatter
// objects, so that reconfiguring them reaches every holder of a copy.
struct WorldFormatter {
    WorldFormatter();

    std::shared_ptr<DecimalFormatter> internalCurrencyFormatter;
    std::shared_ptr<DecimalFormatter> number;
    std::shared_ptr<DateFormatter> day;
    std::shared_ptr<DateFormatter> date;
    std::shared_ptr<DateFormatter> time;
    std::shared_ptr<DateFormatter> dateTimeLong;
    std::shared_ptr<DurationFormatter> duration;
    std::shared_ptr<DistanceFormatter> distance;
    // "yyyy-MM-dd HH:mm:ss" in GMT, POSIX locale: the team server's dates.
    std::shared_ptr<DateFormatter> backendDate;
    std::shared_ptr<DateFormatter> iso8601Date;
    std::shared_ptr<DecimalFormatter> percentage;

    // Applies the synced display settings: the currency (empty when unset), the time format
    // (1 percent, 2 working days, 3 both, anything else neither) and the length of a working
    // day (28,800 s when unset).
    void configure(const std::optional<QString>& currencyCode, std::optional<qint64> timeFormat,
                   std::optional<double> workingDayLengthSeconds);

    // None, with an error-log entry, for data that does not decode.
    static std::optional<TeamMember> decodeTeamMember(const QByteArray& data);
    static std::optional<TeamMember> decodeTeamMember(const std::optional<QJsonObject>& dictionary);
    static std::optional<QList<HistoricWorkingTime>>
    decodeHistoricWorkingTimes(const std::optional<QByteArray>& data);
};
