#pragma once

#include "widget/Classes/TimerActivityWidgetViewData.h"
#include "widget/Classes/WidgetTimeline.h"

#include <QtCore/QList>

#include <functional>
#include <optional>

class WidgetRecordSource;
struct SharedDataRecord;

// One live-timer entry; the host shows it from `data.date` on.
struct TimerActivityTimelineEntry {
    TimerActivityWidgetViewData data;
    // The sample snapshot stands in for a record the widget does not have.
    bool isPlaceholder = false;

    QDateTime date() const { return data.date; }
    static TimerActivityTimelineEntry placeholder();
};

// Builds the live-timer widget's timelines from the shared record its coordinator fetches.
class TimerActivityTimelineProvider {
public:
    using Completion = std::function<void(const Timeline<TimerActivityTimelineEntry>&)>;

    explicit TimerActivityTimelineProvider(WidgetRecordSource& source);

    void getTimeline(bool isPreview, TimerActivityWidgetViewData::ColorScheme colorScheme,
                     Completion completion);

    static Timeline<TimerActivityTimelineEntry>
    makeTimeline(const SharedDataRecord& data, TimerActivityWidgetViewData::ColorScheme colorScheme,
                 const QDateTime& now);
    // Expected seconds of the seven weekdays from Sunday; the standard week of 8 h on working
    // days unless the text holds exactly seven numbers.
    static QList<double> weekdayWorkingTimes(const std::optional<QString>& text, const QDateTime& now);
    static double workingTime(const QDateTime& date, const QList<double>& weekdays);
    static QList<TimerActivityWidgetViewData::Task> lastTasks(const SharedDataRecord& data);

private:
    WidgetRecordSource& m_source;
};
