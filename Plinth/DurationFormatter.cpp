#include "Plinth/DurationFormatter.h"

#include "Plinth/Localization.h"

#include <QtCore/QStringList>

#include <cmath>

namespace {

QString workingDayUnit() {
    return localizedFrom(QStringLiteral("FormatterWorkingDayShort"), Bundle::plinth());
}

QString hourUnit() {
    return localizedFrom(QStringLiteral("FormatterHourShort"), Bundle::plinth());
}

// A day length of 0 (or one that is no number) would divide by zero: hours stand in.
bool inWorkingDays(bool showWorkingDays, double workingDayLengthSeconds) {
    return showWorkingDays && workingDayLengthSeconds > 0;
}

QString twoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

DurationFormatter::DurationFormatter() {
    m_percentageFormatter.setMinimumFractionDigits(0);
    m_percentageFormatter.setMaximumFractionDigits(2);
}

void DurationFormatter::configure(bool showWorkingDays, double workingDayLengthSeconds,
                                  bool showDurationInPercent) {
    m_showWorkingDays = showWorkingDays;
    m_workingDayLengthSeconds = workingDayLengthSeconds;
    m_showDurationInPercent = showDurationInPercent;
}

QString DurationFormatter::stringFrom(double duration, bool showMinutes) const {
    if (m_showDurationInPercent)
        return decimalString(duration, m_showWorkingDays, true, 2);
    return hourMinuteString(duration, m_showWorkingDays, showMinutes, false);
}

std::optional<QString> DurationFormatter::stringFor(const QVariant& value) const {
    if (!DecimalFormatter::isNumber(value))
        return std::nullopt;
    return stringFrom(value.toDouble(), true);
}

QString DurationFormatter::hourMinuteString(double duration, bool showWorkingDays, bool showMinutes,
                                            bool showSeconds) const {
    double rest = std::isfinite(duration) ? std::fabs(duration) : 0.0;
    qint64 days = 0;
    if (inWorkingDays(showWorkingDays, m_workingDayLengthSeconds)) {
        days = qint64(std::floor(rest / m_workingDayLengthSeconds));
        rest -= double(days) * m_workingDayLengthSeconds;
    }
    qint64 hours = qint64(std::floor(rest / 3600.0));
    const double withinHour = rest - 3600.0 * double(hours);
    qint64 minutes = qint64(std::floor(withinHour / 60.0));
    qint64 seconds = qint64(withinHour - 60.0 * double(minutes));
    if (seconds == 60) {
        seconds = 0;
        ++minutes;
    }
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }

    QString time = twoDigits(hours);
    if (showMinutes)
        time += QLatin1Char(':') + twoDigits(minutes);
    if (showMinutes && showSeconds)
        time += QLatin1Char(':') + twoDigits(seconds);
    QString text = days > 0 ? QString::number(days) + workingDayUnit() + QLatin1Char(' ') + time : time;
    if (duration < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString DurationFormatter::decimalString(double duration, bool showWorkingDays, bool addUnitStrings,
                                         int maximumFractionDigits) const {
    const bool days = inWorkingDays(showWorkingDays, m_workingDayLengthSeconds);
    const double unit = days ? m_workingDayLengthSeconds : 3600.0;
    m_percentageFormatter.setMaximumFractionDigits(maximumFractionDigits);
    QString text = m_percentageFormatter.string(duration / unit).value_or(QString());
    if (addUnitStrings)
        text += QLatin1Char(' ') + (days ? workingDayUnit() : hourUnit());
    return text;
}

std::optional<double> DurationFormatter::durationFrom(const QString& text, int maximumFractionDigits) const {
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    // The clock text puts one sign in front of everything ("-01:30", "-1d 03:46"), so a
    // leading minus negates the whole duration, not just the part it touches. Some locales
    // write the mathematical minus sign (U+2212) instead of "-".
    double sign = 1.0;
    if (compact.startsWith(QLatin1Char('-')) || compact.startsWith(QChar(0x2212))) {
        sign = -1.0;
        compact.remove(0, 1);
    }

    const QStringList dayPieces = compact.split(workingDayUnit());
    QString dayPart = QStringLiteral("0");
    QString timePart = compact;
    if (dayPieces.size() >= 2) {
        dayPart = dayPieces[0];
        timePart = dayPieces[1].isEmpty() ? QStringLiteral("00:00") : dayPieces[1];
    }

    const QStringList timePieces = timePart.split(QLatin1Char(':'));
    QString hourPart;
    QString minutePart = QStringLiteral("00");
    if (timePieces.size() == 1) {
        hourPart = timePieces[0];
        hourPart.remove(hourUnit());
    } else {
        hourPart = timePieces[0];
        minutePart = timePieces[1];
    }

    m_percentageFormatter.setMaximumFractionDigits(maximumFractionDigits);
    const std::optional<double> days = m_percentageFormatter.number(dayPart);
    if (!days)
        return std::nullopt;
    const std::optional<double> hours = m_percentageFormatter.number(hourPart);
    if (!hours)
        return std::nullopt;
    const std::optional<double> minutes = m_percentageFormatter.number(minutePart);
    if (!minutes)
        return std::nullopt;
    return sign * (*minutes * 60.0 + *hours * 3600.0 + *days * m_workingDayLengthSeconds);
}
