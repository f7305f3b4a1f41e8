#pragma once

#include "Plinth/DecimalFormatter.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// Shows durations (seconds) as the user asked: a clock text of hours and minutes, or a
// decimal number of hours, either optionally in working days; and reads such texts back.
// Used from one thread at a time: reading and decimal text reconfigure the number formatter.
class DurationFormatter {
public:
    DurationFormatter();

    // Formats and reads every number: decimal, half to even, 0 to 2 fraction digits,
    // the locale current when the formatter was made.
    DecimalFormatter& percentageFormatter() { return m_percentageFormatter; }
    bool showWorkingDays() const { return m_showWorkingDays; }
    void setShowWorkingDays(bool show) { m_showWorkingDays = show; }
    double workingDayLengthSeconds() const { return m_workingDayLengthSeconds; }
    void setWorkingDayLengthSeconds(double seconds) { m_workingDayLengthSeconds = seconds; }
    // Decimal hours (or working days) in place of the clock text.
    bool showDurationInPercent() const { return m_showDurationInPercent; }
    void setShowDurationInPercent(bool show) { m_showDurationInPercent = show; }

    void configure(bool showWorkingDays, double workingDayLengthSeconds, bool showDurationInPercent);

    // The decimal text with its unit, or the clock text, by the stored settings.
    QString stringFrom(double duration, bool showMinutes) const;
    // A number is taken as seconds; anything else gives no text.
    std::optional<QString> stringFor(const QVariant& value) const;
    // "02:30", "02", "00:00:59", or "3d 03:46" with working days; "-" in front when negative.
    QString hourMinuteString(double duration, bool showWorkingDays, bool showMinutes, bool showSeconds) const;
    // "1.5 h" or "0.25 d" in the locale's notation; the unit only with `addUnitStrings`.
    QString decimalString(double duration, bool showWorkingDays, bool addUnitStrings,
                          int maximumFractionDigits) const;
    // Reads "2", "2h", "1:30", "2d 1:00" or "2d" into seconds; none when a part is no number.
    // A leading minus applies to the whole duration, so "-1:30" is -5,400 s.
    std::optional<double> durationFrom(const QString& text, int maximumFractionDigits) const;

private:
    mutable DecimalFormatter m_percentageFormatter;
    bool m_showWorkingDays = false;
    double m_workingDayLengthSeconds = 28800.0;
    bool m_showDurationInPercent = false;
};
