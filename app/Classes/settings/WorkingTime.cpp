#include "app/Classes/settings/WorkingTime.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"

#include "platform/numbers/Numbers.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qsizetype daysPerWeek = 7;
constexpr double defaultDaySeconds = 28800;

// A piece of the text form: a finite decimal number that a whole 64-bit number can hold,
// with no blank around it. Other pieces are skipped, so that a damaged text can still be
// written back.
std::optional<double> parsePiece(const QString& piece) {
    if (piece.isEmpty() || piece.front().isSpace() || piece.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(piece, &ok);
    if (!ok || !Numbers::wholePart(value))
        return std::nullopt;
    return value;
}

} // namespace

WorkingTime::WorkingTime(const QString& string) {
    for (const QString& piece : string.split(QLatin1Char(','))) {
        if (const auto value = parsePiece(piece))
            intervals << dayValue(*value);
    }
    fillDefaultWeek();
}

bool WorkingTime::isDayValue(double seconds) {
    return std::isfinite(seconds) && seconds >= 0 && seconds <= maximumDaySeconds;
}

double WorkingTime::dayValue(double seconds) {
    return std::isfinite(seconds) ? std::clamp(seconds, 0.0, maximumDaySeconds) : 0.0;
}

QString WorkingTime::stringValue() const {
    QStringList pieces;
    for (double value : intervals) {
        const double whole = std::isfinite(value) ? std::trunc(value) : 0.0;
        pieces << QString::number(qint64(qBound(-9.2e18, whole, 9.2e18)));
    }
    return pieces.join(QLatin1Char(','));
}

double WorkingTime::hours(const QDateTime& date) const {
    if (intervals.size() != daysPerWeek || !date.isValid())
        return 0;
    const int weekday = Date::calendar().components(date).weekday;
    if (weekday < 1 || weekday > daysPerWeek)
        return 0;
    return dayValue(intervals.at(weekday - 1));
}

double WorkingTime::weekTotal() const {
    if (intervals.size() != daysPerWeek)
        return 0;
    double total = 0;
    for (double value : intervals)
        total += dayValue(value);
    return total;
}

void WorkingTime::fillDefaultWeek() {
    if (intervals.size() == daysPerWeek)
        return;
    intervals = QList<double>(daysPerWeek, 0.0);
    const DateCalendar calendar = Date::calendar();
    QDateTime day = Date::startOfWeek(Clock::now());
    for (int i = 0; i < daysPerWeek; ++i) {
        const int weekday = calendar.components(day).weekday;
        if (weekday >= 1 && weekday <= daysPerWeek)
            intervals[weekday - 1] = calendar.isDateInWeekend(day) ? 0.0 : defaultDaySeconds;
        day = calendar.dateByAdding(DateCalendar::Unit::Day, 1, day).value_or(day);
    }
}
