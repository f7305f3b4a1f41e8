#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

// One week's expected working seconds per weekday, Sunday first (index = the calendar's
// weekday number − 1 in the shared calendar, whatever day the week starts on). Its text form is seven whole
// numbers joined by ",", as the synced preferences, team members and their history store it.
// A day holds from 0 to 24 h: the text form may hold more (from an earlier version, a peer or
// the team server), and the reader takes each value into that range.
struct WorkingTime {
    static constexpr double maximumDaySeconds = 86400;

    QList<double> intervals;

    // Whether a day may hold these seconds: a finite number from 0 to 24 h.
    static bool isDayValue(double seconds);
    // The seconds taken into that range; a value that is no finite number counts 0.
    static double dayValue(double seconds);

    // Reads the text form; anything but exactly seven numbers (a null text included) gives
    // the default week. Each value is taken into a day's range (dayValue).
    explicit WorkingTime(const QString& string = {});

    QString stringValue() const;
    // The seconds of the date's weekday, in a day's range; 0 for a plan that does not hold
    // seven values.
    double hours(const QDateTime& date) const;
    // The sum of the week's days, each in a day's range, so at most 168 h; 0 for a plan that
    // does not hold seven values.
    double weekTotal() const;
    // Replaces a plan without exactly seven values by 28,800 s on working days and 0 on
    // the weekend days of the shared calendar.
    void fillDefaultWeek();

    bool operator==(const WorkingTime& other) const = default;
};
