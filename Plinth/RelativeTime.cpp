#include "Plinth/RelativeTime.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"

#include <QtCore/QLocale>

namespace {

QString phrase(const char* key, int count) {
    const QString text = localizedFrom(QString::fromLatin1(key), Bundle::plinth());
    // A key without a text shows the key alone.
    if (!text.contains(QLatin1String("%1")))
        return text;
    return text.arg(QLocale().toString(count));
}

QString phrase(int value, const char* agoKey, const char* inKey) {
    return value > 0 ? phrase(agoKey, value) : phrase(inKey, -value);
}

} // namespace

namespace Date {

QString timeAgoSinceNow(const QDateTime& date) {
    const DateComponents d = calendar().differenceComponents(date, Clock::now());
    if (d.year != 0)
        return phrase(d.year, "YearsAgo", "YearsIn");
    if (d.month != 0)
        return phrase(d.month, "MonthsAgo", "MonthsIn");
    if (d.day != 0 && d.day % 7 == 0)
        return phrase(d.day / 7, "WeeksAgo", "WeeksIn");
    if (d.day != 0)
        return phrase(d.day, "DaysAgo", "DaysIn");
    if (d.hour != 0)
        return phrase(d.hour, "HoursAgo", "HoursIn");
    return phrase(d.minute, "MinutesAgo", "MinutesIn");
}

} // namespace Date
