#pragma once

#include "app/Classes/model/team/TeamMember.h"
#include "Plinth/DecimalFormatter.h"
#include "Plinth/DurationFormatter.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class DateFormatter;
class ObjectContext;

// What the exporters read of the application environment, copied on the main thread when an
// export starts, so that rows built elsewhere never touch the shared members or formatters.
struct ExportEnvironment {
    QList<TeamMember> members;
    // A copy of the shared plain number formatter (decimal style, at most 2 digits).
    DecimalFormatter number;
    // The digits money is rounded to: the currency's own when a currency is set, else the
    // plain number formatter's.
    int moneyFractionDigits = 2;
    // The synced preferences' currency, empty when none is set.
    QString currencyCode;
    // The synced preferences' display of durations in working days, and the day's length.
    bool showWorkingDays = false;
    double workingDayLengthSeconds = 28800;
    bool metricDistances = true;
    std::shared_ptr<const DateFormatter> date;
    std::shared_ptr<const DateFormatter> time;
    // The full weekday name.
    std::shared_ptr<const DateFormatter> day;
    // Copies of the shared money, duration and day-count formatters.
    DecimalFormatter currency;
    DurationFormatter duration;
    DecimalFormatter percentage;
    // `number` and `currency` with six fraction digits at most, for rates, quantities and
    // distances: they keep the digits they were typed with, so that a row's rate times its
    // quantity reads as its sum. With two, a rate of 0.655 a mile read 0.66.
    DecimalFormatter exactNumber;
    DecimalFormatter exactCurrency;

    // Money with the currency when one is set, else as a plain number; "" when neither
    // formatter gives a text.
    QString currencyText(double value) const;
    // The same for a rate, with the digits of `exactCurrency` or `exactNumber`.
    QString rateText(double value) const;

    // From the shared formatters and members and the synced preferences of `context`.
    static ExportEnvironment current(ObjectContext& context);

    // The text the ISO 8601 formatter gives ("yyyy-MM-dd'T'HH:mm:ssZZZZZ", "Z" for a zero
    // offset), written directly: the pattern is fixed, and an export writes two per row.
    static QString iso8601Text(const QDateTime& date);
    // The same text in ASCII at `out`, which has room for `kIso8601Room` bytes, answering
    // where it ended; nullptr, with nothing written, for a local year of other than four
    // digits, which only `iso8601Text` writes.
    static constexpr int kIso8601Room = 25;
    static char* writeIso8601(char* out, const QDateTime& date);
    // The same of the instant `msecsSinceEpoch`, whose local time `local` the caller has
    // already made: the conversion is the dearest part of the text.
    static char* writeIso8601(char* out, const QDateTime& local, qint64 msecsSinceEpoch);
};
