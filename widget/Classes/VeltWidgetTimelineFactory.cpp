#include "widget/Classes/VeltWidgetTimelineFactory.h"

#include "widget/Classes/WidgetRecordSource.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/RGBColor.h"

VeltWidgetTimelineFactory::VeltWidgetTimelineFactory(WidgetRecordSource& source) : m_source(source) {}

WidgetTimelineEntry VeltWidgetTimelineFactory::placeholderEntry() {
    return {TimelineEntryRelevance{0, 0}, WidgetModel::placeholder(), false};
}

void VeltWidgetTimelineFactory::getTimeline(bool isPreview, std::optional<WidgetAppearance> colorScheme,
                                            Completion completion) {
    if (isPreview) {
        completion({{placeholderEntry()}, ReloadPolicy::atEnd()});
        return;
    }
    m_source.fetch(
        [colorScheme, completion = std::move(completion)](const WidgetRecordSource::Result& result) {
            const QDateTime now = Clock::now();
            if (!result.record) {
                WidgetTimelineEntry entry = placeholderEntry();
                entry.isPlaceholder = true;
                completion({{entry}, ReloadPolicy::after(now.addSecs(kRetrySeconds))});
                return;
            }
            completion(makeTimeline(*result.record, result.cloudAvailable, colorScheme, now));
        });
}

Timeline<WidgetTimelineEntry>
VeltWidgetTimelineFactory::makeTimeline(const SharedDataRecord& data, bool cloudAvailable,
                                        std::optional<WidgetAppearance> colorScheme, const QDateTime& now) {
    QList<QDateTime> timerStartDates;
    quint32 firstColor = 0;
    if (data.activeTimers) {
        for (const auto& timer : data.activeTimers->timers)
            timerStartDates.append(timer.startDate);
        if (!data.activeTimers->timers.isEmpty())
            firstColor = data.activeTimers->timers.first().color;
    }
    const RGBColor rgb = RGBColor::fromHex(firstColor, 1.0);
    const QColor timerColor = QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue), 1.0f);

    const QDateTime dayStart =
        data.widgetData ? data.widgetData->dayStartDate : Date::startOfStandardWorkingDay(now);
    const QDateTime dayEnd = data.widgetData && data.widgetData->dayEndDate
                                 ? *data.widgetData->dayEndDate
                                 : Date::endOfStandardWorkingDay(now);
    const WidgetModel::DayMap week =
        data.widgetData ? data.widgetData->thisWeekWorkingTimes : WidgetModel::DayMap{};
    const WidgetModel::DayMap month =
        data.widgetData ? data.widgetData->thisMonthWorkingTimes : WidgetModel::DayMap{};

    const bool running = !timerStartDates.isEmpty();
    const int steps = running ? 60 : 1;
    const double score = running ? 100 : 0;
    Timeline<WidgetTimelineEntry> timeline;
    timeline.policy = running ? ReloadPolicy::atEnd() : ReloadPolicy::after(Date::endOfDay(now));
    timeline.entries.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const QDateTime date = now.addSecs(qint64(i) * 60);
        timeline.entries.append({TimelineEntryRelevance{score, 0},
                                 WidgetModel(date, colorScheme, timerStartDates, timerColor, dayStart, dayEnd,
                                             week, month, cloudAvailable),
                                 false});
    }
    return timeline;
}
