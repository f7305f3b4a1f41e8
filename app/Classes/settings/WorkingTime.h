#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

// One week's expected working seconds per weekday, Sunday first (index = the calendar's
// weekday number − 1 in the shared calendar, whatever day the week starts on). Its text form is seven whole
// numbers joined by ",", as the synced preferences, team members and their history store it.
struct WorkingTime {
    QList<double> intervals;

    // Reads the text form; anything but exactly seven numbers (a null text included) gives
    // the default week.
    explicit WorkingTime(const QString& string = {});

    QString stringValue() const;
    // The seconds of the date's weekday; 0 for a plan that does not hold seven values.
    double hours(const QDateTime& date) const;
    // The sum of the week; 0 for a plan that does not hold seven values.
    double weekTotal() const;
    // Replaces a plan without exactly seven values by 28,800 s on working days and 0 on
    // the weekend days of the shared calendar.
    void fillDefaultWeek();

    bool operator==(const WorkingTime& other) const = default;
};
