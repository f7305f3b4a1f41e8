// A widget's work for one timeline: the figures of a month with a running timer, the 61
// entries of a timeline while two timers run, and painting a medium today widget.

#include "widget/Classes/FiguresWidgetViews.h"
#include "widget/Classes/TimerActivityTimelineProvider.h"
#include "widget/Classes/VeltWidgetTimelineFactory.h"

#include "app/SharedClasses/SharedDataRecord.h"
#include "Plinth/Date.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

namespace {

// The month's and the week's days as the program writes them, two timers running since an hour.
SharedDataRecord record(const QDateTime& now) {
    SharedDataRecord data;
    CloudKitSharedWidgetData widget;
    widget.dayStartDate = Date::startOfStandardWorkingDay(now);
    widget.dayEndDate = Date::endOfStandardWorkingDay(now);
    widget.thisWeekWorkingTimes =
        WidgetModel::sampleWorkingTimes(Date::startOfWeek(now), Date::endOfWeek(now));
    widget.thisMonthWorkingTimes =
        WidgetModel::sampleWorkingTimes(Date::startOfMonth(now), Date::endOfMonth(now));
    data.widgetData = widget;
    CloudKitSharedTimers timers;
    for (int i = 0; i < 2; ++i) {
        CloudKitSharedTimers::Timer timer;
        timer.uniqueID = QStringLiteral("timer%1").arg(i);
        timer.taskID = QStringLiteral("task%1").arg(i);
        timer.startDate = now.addSecs(-3600);
        timers.timers.append(timer);
    }
    data.activeTimers = timers;
    return data;
}

void BM_MonthFigures(benchmark::State& state) {
    const WidgetModel model = WidgetModel::placeholder();
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.monthChartElements());
        benchmark::DoNotOptimize(model.monthDifferenceText());
    }
}
BENCHMARK(BM_MonthFigures)->Unit(benchmark::kMillisecond);

void BM_FiguresTimeline(benchmark::State& state) {
    const QDateTime now = QDateTime::currentDateTime();
    const SharedDataRecord data = record(now);
    for (auto _ : state)
        benchmark::DoNotOptimize(VeltWidgetTimelineFactory::makeTimeline(data, true, std::nullopt, now));
}
BENCHMARK(BM_FiguresTimeline)->Unit(benchmark::kMillisecond);

void BM_LiveTimerTimeline(benchmark::State& state) {
    const QDateTime now = QDateTime::currentDateTime();
    const SharedDataRecord data = record(now);
    for (auto _ : state)
        benchmark::DoNotOptimize(TimerActivityTimelineProvider::makeTimeline(
            data, TimerActivityWidgetViewData::ColorScheme::automatic, now));
}
BENCHMARK(BM_LiveTimerTimeline)->Unit(benchmark::kMillisecond);

void BM_PaintMediumToday(benchmark::State& state) {
    const WidgetModel model = WidgetModel::placeholder();
    QImage image(364, 170, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        TodayTimerWidgetView(model, WidgetSize::medium).paint(painter, image.rect(), false);
    }
}
BENCHMARK(BM_PaintMediumToday)->Unit(benchmark::kMillisecond);

} // namespace
