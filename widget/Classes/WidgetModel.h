#pragma once

#include "app/SharedClasses/CloudKitSharedWidgetData.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

// The forced colour scheme of a figures widget; absent follows the system.
enum class WidgetAppearance { light, dark };

// The named colours of the widgets' artwork.
namespace WidgetColors {
QColor today();
QColor allFine();
QColor warning();
QColor undertime();
// The label colour of the scheme in force, at the given opacity.
QColor primary(bool dark, double opacity = 1.0);
QColor withOpacity(QColor color, double opacity);
} // namespace WidgetColors

// What the today, week and month widgets show for one moment, computed once from the shared
// record's widget data. Durations in seconds; progress values are fractions of a full ring
// or bar.
struct WidgetModel {
    using DayMap = CloudKitSharedWidgetData::DayMap;

    // A colour that is the label colour of the scheme in force, or a fixed colour.
    struct Paint {
        std::optional<QColor> fixed;
        double primaryOpacity = 1.0;
        QColor resolve(bool dark) const {
            return fixed ? *fixed : WidgetColors::primary(dark, primaryOpacity);
        }
        static Paint primary(double opacity = 1.0) { return {std::nullopt, opacity}; }
        static Paint color(const QColor& color) { return {color, 1.0}; }
        static Paint clear() { return {QColor(Qt::transparent), 1.0}; }
    };

    // One day of the week chart: heights are fractions of the chart.
    struct BarChartElement {
        QString label;
        Paint labelColor;
        double bar1 = 0;
        Paint bar1Color;
        double bar2 = 0;
        Paint bar2Color;
        double barBackground = 0;
        Paint barBackgroundColor;
        QString hoursLabel;
        Paint hoursLabelColor;
    };

    // One day of the month chart.
    struct DotChartElement {
        QString label;
        Paint labelColor;
        double progress = 0;
        Paint progressColor;
    };

    WidgetModel(const QDateTime& date, std::optional<WidgetAppearance> colorScheme,
                const QList<QDateTime>& timerStartDates, const QColor& timerColor, const QDateTime& dayStart,
                const std::optional<QDateTime>& dayEnd, const DayMap& week, const DayMap& month,
                bool cloudAvailable);

    // The sample shown in placeholders, snapshots and previews.
    static WidgetModel placeholder();
    // Sample days from the first to the last day of a period around now.
    static DayMap sampleWorkingTimes(const QDateTime& from, const QDateTime& to);

    QDateTime date;
    std::optional<WidgetAppearance> colorScheme;
    bool cloudAvailable = true;
    QColor timerColor;
    QList<QDateTime> timerStartDates;
    std::optional<QDateTime> dayStartDate;
    std::optional<QDateTime> dayEndDate;
    DayMap thisWeekWorkingTimes;
    DayMap thisMonthWorkingTimes;
    double todayTotal = 0;
    double weekTotal = 0;
    double monthTotal = 0;
    double totalExpectedWorkingTimeToday = 0;
    double totalExpectedWorkingTimeWeek = 0;
    double totalExpectedWorkingTimeMonth = 0;
    double totalLiveTime = 0;
    double todayDayProgress = 0;
    double todayTimerProgress = 0;
    double todayOvertimeProgress = 0;
    Paint todayBackgroundColor;
    Paint todayDayColor;
    Paint todayTimerColor;
    Paint todayOvertimeColor;

    QString todayDifferenceText() const;
    QString weekDifferenceText() const;
    QString monthDifferenceText() const;
    QString dayEndTimeText() const;
    QList<BarChartElement> weekChartElements() const;
    QList<DotChartElement> monthChartElements() const;
};

// The colour of a signed difference: over in warning, under in undertime, else the label colour.
WidgetModel::Paint differencePaint(double difference);
