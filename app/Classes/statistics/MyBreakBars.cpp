#include "app/Classes/statistics/StatisticsGenerator.h"

#include "app/Classes/model/entities/ATaskRecord.h"

#include "Plinth/Clock.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"

#include <QtCore/QHash>

namespace StatisticsGenerator {

namespace {

// A gap counts as a break when it is longer than this and shorter than `longestBreak`.
constexpr double shortestBreak = 60;
constexpr double longestBreak = 10800;
constexpr quint32 breakColor = 0x73D6CD;

bool isEligible(const StatsRecord& record) {
    return record.kind != StatsRecord::Kind::fixedRate && record.task && record.task->hasProject &&
           !record.task->projectKeepsDailyRecord && record.userID == ATaskRecord::localUserID();
}

} // namespace

MyBreakBars::Result MyBreakBars::compute(const StatsRun& run) {
    const StatisticsSnapshot& snapshot = run.snapshot;
    const auto values = run.values();
    if (!values)
        return {};

    DurationFormatter duration;
    duration.configure(snapshot.showWorkingDays, snapshot.workingDayLengthSeconds,
                       snapshot.showDurationInPercent);
    const QString headline = localized(QStringLiteral("ChartBreaksToolTip"));
    const QDateTime now = Clock::now();

    Result result;
    QHash<QString, qsizetype> units;
    double largest = 0;
    const StatsRecord* previous = nullptr;
    for (const StatsRecord& record : values->records) {
        if (run.cancelled())
            return {};
        if (!isEligible(record))
            continue;
        const StatsRecord* before = previous;
        previous = &record;
        if (!before || !before->timeStart || !record.timeStart)
            continue;
        const QString key = snapshot.unitKey(*record.timeStart);
        const double gap = double(before->timeEnd.value_or(now).secsTo(*record.timeStart));
        if (gap <= shortestBreak || gap >= longestBreak || snapshot.unitKey(*before->timeStart) != key)
            continue;
        auto found = units.constFind(key);
        if (found == units.constEnd()) {
            ChartElement element;
            element.date = *record.timeStart;
            result.elements.append(element);
            found = units.insert(key, result.elements.size() - 1);
        }
        ChartElement& element = result.elements[*found];
        element.counter += 1;
        element.value += gap;
        result.total += gap;
        element.label = duration.stringFrom(element.value, true) + QStringLiteral(" (") +
                        QString::number(element.counter) + QStringLiteral(")");
        element.headline = headline;
        largest = std::max(largest, element.value);
    }
    // The unit with the most break time is opaque, the others fade towards 0.4.
    for (ChartElement& element : result.elements) {
        element.color = QColor(QRgb(breakColor));
        element.color.setAlphaF(float(element.value / largest * 0.6 + 0.4));
    }
    return result;
}

} // namespace StatisticsGenerator
