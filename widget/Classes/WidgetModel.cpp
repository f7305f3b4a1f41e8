#include "widget/Classes/WidgetModel.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"

#include <QtCore/QLocale>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace WidgetColors {
QColor today() {
    return QColor(0x00, 0x7A, 0xFF);
}
QColor allFine() {
    return QColor(0x34, 0xC7, 0x59);
}
QColor warning() {
    return QColor(0xFF, 0x95, 0x00);
}
QColor undertime() {
    return QColor(0x5A, 0xC8, 0xFA);
}
QColor primary(bool dark, double opacity) {
    return withOpacity(dark ? QColor(Qt::white) : QColor(Qt::black), opacity);
}
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}
} // namespace WidgetColors

namespace {

// Every model of every timeline shares them.
const DurationFormatter& widgetDurationFormatter() {
    static const DurationFormatter formatter;
    return formatter;
}

QString widgetTimeText(const QDateTime& date) {
    static const QString format = [] {
        QString f = QLocale().timeFormat(QLocale::ShortFormat);
        f.remove(QStringLiteral(":ss"));
        if (f.contains(QLatin1Char('a'), Qt::CaseInsensitive))
            f.remove(QLatin1Char(' '));
        return f;
    }();
    return QLocale().toString(date.toLocalTime().time(), format);
}

// Milliseconds for seconds read from the shared record, which another program wrote: what is
// no number counts as none, and a figure beyond any working day is held where a date still
// reaches.
qint64 msecsFor(double seconds) {
    constexpr double maxSeconds = 1e10;
    if (!std::isfinite(seconds))
        return 0;
    return qint64(std::clamp(seconds, -maxSeconds, maxSeconds) * 1000.0);
}

QString differenceText(double difference) {
    if (difference == 0)
        return {};
    return (difference > 0 ? QStringLiteral("+") : QStringLiteral("-")) +
           widgetDurationFormatter().stringFrom(std::abs(difference), true);
}

// The days of a period the record wrote before the period changed keep their expected time only.
WidgetModel::DayMap withoutWorked(WidgetModel::DayMap days) {
    for (auto& day : days)
        day.worked = 0;
    return days;
}

double expectedUntilEndOf(const WidgetModel::DayMap& days, const QDateTime& date) {
    const QDateTime end = Date::endOfDay(date);
    double sum = 1e-16;
    for (auto it = days.begin(); it != days.end(); ++it)
        if (it.key() < end)
            sum += it->expected;
    return sum;
}

double workedSum(const WidgetModel::DayMap& days) {
    double sum = 0;
    for (const auto& day : days)
        sum += day.worked;
    return sum;
}

} // namespace

WidgetModel::Paint differencePaint(double difference) {
    if (difference > 0)
        return WidgetModel::Paint::color(WidgetColors::warning());
    if (difference < 0)
        return WidgetModel::Paint::color(WidgetColors::undertime());
    return WidgetModel::Paint::primary();
}

WidgetModel::WidgetModel(const QDateTime& date, std::optional<WidgetAppearance> colorScheme,
                         const QList<QDateTime>& timerStartDates, const QColor& timerColor,
                         const QDateTime& dayStart, const std::optional<QDateTime>& dayEnd,
                         const DayMap& week, const DayMap& month, bool cloudAvailable)
    : date(date), colorScheme(colorScheme), cloudAvailable(cloudAvailable), timerColor(timerColor),
      timerStartDates(timerStartDates) {
    const bool sameWeek = dayStart.isValid() && Date::isSameWeekDate(date, dayStart);
    const bool sameMonth = dayStart.isValid() && Date::isSameMonthDate(date, dayStart);
    thisWeekWorkingTimes = sameWeek ? week : withoutWorked(week);
    thisMonthWorkingTimes = sameMonth ? month : withoutWorked(month);

    for (auto it = week.begin(); it != week.end(); ++it)
        if (Date::isSameDayDate(it.key(), date))
            todayTotal += it->worked;
    // The totals count the same days as the bars, so a past period adds nothing.
    weekTotal = workedSum(thisWeekWorkingTimes);
    monthTotal = workedSum(thisMonthWorkingTimes);

    totalExpectedWorkingTimeToday = 1e-16;
    for (auto it = week.begin(); it != week.end(); ++it)
        if (Date::isSameDayDate(it.key(), date))
            totalExpectedWorkingTimeToday += it->expected;
    totalExpectedWorkingTimeWeek = expectedUntilEndOf(week, date);
    totalExpectedWorkingTimeMonth = expectedUntilEndOf(month, date);

    for (const QDateTime& start : timerStartDates)
        totalLiveTime += double(start.msecsTo(date)) / 1000.0;

    if (todayTotal + totalLiveTime == 0) {
        dayStartDate = date;
        dayEndDate = date.addMSecs(msecsFor(totalExpectedWorkingTimeToday));
    } else if (dayStart.isValid() && Date::isSameDayDate(dayStart, date)) {
        dayStartDate = dayStart;
        dayEndDate = dayEnd;
    }

    const double d = todayTotal / totalExpectedWorkingTimeToday;
    const double t = totalLiveTime / totalExpectedWorkingTimeToday;
    todayDayProgress = d;
    todayTimerProgress = t;
    if (d + t > 1) {
        todayDayProgress = 1 / (d + t);
        todayOvertimeProgress = 1 - 1 / (d + t);
    }
    todayDayColor = Paint::color(WidgetColors::undertime());
    todayTimerColor = t > 0 ? Paint::color(timerColor) : Paint::clear();
    todayOvertimeColor = todayOvertimeProgress > 0 ? Paint::color(WidgetColors::warning()) : Paint::clear();
    if (d + t > 1)
        todayBackgroundColor = Paint::clear();
    else if (t > 0)
        todayBackgroundColor = Paint::color(WidgetColors::withOpacity(timerColor, 0.4));
    else
        todayBackgroundColor = Paint::color(WidgetColors::withOpacity(WidgetColors::undertime(), 0.4));
    todayDayProgress = std::clamp(todayDayProgress, 0.0, 1.0);
    todayOvertimeProgress = std::clamp(todayOvertimeProgress, 0.0, 1.0);
}

WidgetModel WidgetModel::placeholder() {
    const QDateTime now = Clock::now();
    return WidgetModel(now, std::nullopt, {now.addSecs(-2700)}, QColor::fromRgbF(0, 202 / 255.0, 143 / 255.0),
                       Date::startOfStandardWorkingDay(now), Date::endOfStandardWorkingDay(now),
                       sampleWorkingTimes(Date::startOfWeek(now), Date::endOfWeek(now)),
                       sampleWorkingTimes(Date::startOfMonth(now), Date::endOfMonth(now)), true);
}

WidgetModel::DayMap WidgetModel::sampleWorkingTimes(const QDateTime& from, const QDateTime& to) {
    DayMap days;
    for (QDateTime day = Date::midOfDay(from); day < to;
         day = Date::dateByAddingInterval(day, Date::DurationInterval::day, 1)) {
        if (Date::isWeekendDate(day))
            days.insert(day, {0, 0});
        else
            days.insert(day, {double(QRandomGenerator::global()->generate() % 9) * 3600.0, 28800});
    }
    return days;
}

QString WidgetModel::todayDifferenceText() const {
    return differenceText(todayTotal + totalLiveTime - totalExpectedWorkingTimeToday);
}

QString WidgetModel::weekDifferenceText() const {
    return differenceText(weekTotal + totalLiveTime - totalExpectedWorkingTimeWeek);
}

QString WidgetModel::monthDifferenceText() const {
    return differenceText(monthTotal + totalLiveTime - totalExpectedWorkingTimeMonth);
}

QString WidgetModel::dayEndTimeText() const {
    if (!timerStartDates.isEmpty())
        return widgetTimeText(
            date.addMSecs(msecsFor(totalExpectedWorkingTimeToday - totalLiveTime - todayTotal)));
    return dayEndDate ? widgetTimeText(*dayEndDate) : QStringLiteral("-");
}

QList<WidgetModel::BarChartElement> WidgetModel::weekChartElements() const {
    double largestExpected = 0;
    for (const auto& day : thisWeekWorkingTimes)
        largestExpected = std::max(largestExpected, day.expected);

    QList<BarChartElement> elements;
    for (auto it = thisWeekWorkingTimes.begin(); it != thisWeekWorkingTimes.end(); ++it) {
        const QDateTime& day = it.key();
        const double e = it->expected;
        const double live = Date::isSameDayDate(day, date) ? totalLiveTime : 0;
        const double w = it->worked + live;
        BarChartElement element;
        element.label = QLocale().toString(day.toLocalTime().date(), QStringLiteral("ddd")).left(1);
        element.labelColor = Paint::primary(Date::isWeekendDate(day) ? 0.5 : 1.0);
        if (Date::isTodayDate(day))
            element.labelColor = Paint::color(WidgetColors::today());
        const double diff = w - e;
        const double over = std::max(diff, 0.0);
        const double min = 0.15 * e;
        element.bar1 = w > 0 ? std::max(w, min) : w;
        element.bar2Color = Paint::clear();
        if (diff > 0) {
            element.bar2 = std::max(over, min);
            element.bar1 -= element.bar2;
            element.bar2Color = Paint::color(WidgetColors::warning());
        }
        element.barBackground = e;
        element.barBackgroundColor =
            diff > 0 ? Paint::clear()
                     : Paint::color(WidgetColors::withOpacity(WidgetColors::undertime(), 0.4));
        if (w == 0 && e == 0) {
            element.barBackground = largestExpected;
            element.barBackgroundColor =
                Paint::color(WidgetColors::withOpacity(WidgetColors::undertime(), 0.2));
        }
        if (live > 0 && over == 0) {
            element.bar2 = std::max(live, min);
            const double r = element.bar1 - element.bar2;
            element.bar1 = r > 0 ? std::max(r, min) : 0;
            element.bar2Color = Paint::color(timerColor);
            element.barBackgroundColor = Paint::color(WidgetColors::withOpacity(timerColor, 0.3));
        }
        element.bar1Color = Paint::color(WidgetColors::undertime());
        const double hours = w > 0 ? w : e;
        element.hoursLabel =
            widgetDurationFormatter().decimalString(hours, false, false, hours < 36000 ? 1 : 0);
        element.hoursLabelColor = w > 0 ? Paint::primary() : e > 0 ? Paint::primary(0.5) : Paint::clear();
        element.bar1 = std::max(element.bar1, 0.0);
        element.bar2 = std::max(element.bar2, 0.0);
        element.barBackground = std::max(element.barBackground, 0.0);
        elements.append(element);
    }
    double scale = 1e-16;
    for (const auto& element : elements)
        scale = std::max({scale, element.bar1 + element.bar2, element.barBackground});
    for (auto& element : elements) {
        element.bar1 /= scale;
        element.bar2 /= scale;
        element.barBackground /= scale;
    }
    return elements;
}

QList<WidgetModel::DotChartElement> WidgetModel::monthChartElements() const {
    auto key = [](const QDateTime& day) { return day.toLocalTime().toString(QStringLiteral("yyyyMMdd")); };
    auto label = [](const QDateTime& day) { return QString::number(day.toLocalTime().date().day()); };
    QMap<QString, DotChartElement> stored;
    for (auto it = thisMonthWorkingTimes.begin(); it != thisMonthWorkingTimes.end(); ++it) {
        const QDateTime& day = it.key();
        double w = it->worked;
        const double e = it->expected;
        DotChartElement element;
        element.label = label(day);
        element.labelColor = Paint::primary(Date::isWeekendDate(day) ? 0.5 : 1.0);
        if (Date::isSameDayDate(day, date)) {
            w += totalLiveTime;
            element.labelColor = Paint::color(WidgetColors::today());
        }
        const double ratio = w / (e + 1e-16);
        element.progress = 0.2 + 0.8 * std::clamp(ratio, 0.0, 1.0);
        if (e < 60)
            element.progressColor = w > 0 ? Paint::color(WidgetColors::warning()) : Paint::primary(0.5);
        else if (std::abs(w - e) < 900)
            element.progressColor = Paint::color(WidgetColors::allFine());
        else if (ratio > 1)
            element.progressColor = Paint::color(WidgetColors::warning());
        else if (w > 0)
            element.progressColor = Paint::color(WidgetColors::undertime());
        else
            element.progressColor = Paint::primary(0.5);
        stored.insert(key(day), element);
    }
    const QDateTime end = Date::endOfWeek(Date::endOfMonth(date));
    for (QDateTime g = Date::startOfWeek(Date::startOfMonth(date)); g < end;
         g = Date::dateByAddingInterval(g, Date::DurationInterval::day, 1)) {
        if (stored.contains(key(g)))
            continue;
        DotChartElement element;
        element.label = label(g);
        element.progress = 0.3;
        if (Date::isSameMonthDate(g, date)) {
            element.progressColor = Paint::primary(0.3);
            element.labelColor = Paint::primary(Date::isWeekendDate(g) ? 0.5 : 1.0);
        } else {
            element.progressColor = Paint::clear();
            element.labelColor = Paint::clear();
        }
        if (Date::isSameDayDate(g, date))
            element.labelColor = Paint::color(WidgetColors::today());
        stored.insert(key(g), element);
    }
    return stored.values();
}
