#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

// Shows distances (metres) in kilometres or miles, whichever the current locale measures
// in, and reads typed distances back into metres.
class DistanceFormatter {
public:
    static constexpr double KILOMETERS_TO_MILES = 0.621371192;
    static constexpr double MILES_TO_KILOMETERS = 1.0 / KILOMETERS_TO_MILES;

    // The metres as a number of the unit shown: kilometres where `metric`, else miles.
    static double inShownUnit(double metres, bool metric);
    // The metres of one unit shown, as a bare number is read: 1000 where `metric`, else the
    // metres of a mile.
    static double metresPerShownUnit(bool metric);

    // "1.5 km" or "1 mi": at most two fraction digits, no grouping.
    QString stringFromDistance(double metres) const;
    // A number is taken as metres; anything else as 0 metres.
    QString stringFor(const QVariant& value) const;
    // Metres of a text such as "5 km", "300 m" or "3 mi"; a bare number counts as kilometres
    // (miles where the locale is not metric). Negative when the text is no distance.
    double distanceFromString(const QString& text) const;
};
