// The axis chart at the size of a statistics card, 1200 × 400, over a year by day: 366 slots
// of 5 stacked elements each. Painted whole (under 8 ms), laid out anew after new elements,
// and one frame of the bars' or areas' animation, applied and painted (under 4 ms).

#include "app/Classes/charts/Chart.h"
#include "app/Classes/charts/ChartContentBar.h"
#include "app/Classes/charts/ChartContentLine.h"
#include "app/Classes/charts/ChartEventAxis.h"
#include "app/Classes/charts/HorizontalDateAxis.h"
#include "app/Classes/charts/VerticalNumericAxis.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include <benchmark/benchmark.h>

#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

const QDateTime kStart(QDate(2024, 1, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2024, 12, 31), QTime(23, 59, 59));

QList<ChartElement> yearOfElements(double scale) {
    const QColor colors[] = {0x4465F9, 0xE8950C, 0x34A853, 0xD93A3A, 0x8E44AD};
    QList<ChartElement> elements;
    for (int day = 0; day < 366; ++day) {
        for (int series = 0; series < 5; ++series) {
            ChartElement element;
            element.date = kStart.addDays(day).addSecs(12 * 3600);
            element.value = scale * (1800 + (day * 37 + series * 911) % 7200);
            element.color = colors[series];
            element.sortIndex = series;
            element.label = QStringLiteral("Task %1").arg(series);
            elements.append(element);
        }
    }
    return elements;
}

struct YearChart {
    explicit YearChart(ChartContent* content) {
        ModelEnvironment::setFormatter(&formatter);
        chart.reset(PlatformView::create<Chart>(content, PlatformView::create<HorizontalDateAxis>(12),
                                                PlatformView::create<VerticalNumericAxis>(12),
                                                PlatformView::create<ChartEventAxis>(true, 12), 50, 10));
        chart->resize(1200, 400);
        feed(1.0, 0);
    }
    ~YearChart() { ModelEnvironment::setFormatter(nullptr); }

    void feed(double scale, double animationSpeed) {
        chart->chartContent()->setAnimationSpeed(animationSpeed);
        const QList<ChartElement> elements = yearOfElements(scale);
        chart->setStartDate(kStart);
        chart->setEndDate(kEnd);
        chart->setElements(elements);
        chart->chartContent()->setElements(elements);
        chart->layoutNow();
    }
    void paint() {
        image.fill(Qt::white);
        chart->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // While shapes move only the content view is marked for redraw.
    void paintContent() {
        ChartContent* content = chart->chartContent();
        content->render(&image, content->pos(), QRegion(), QWidget::DrawChildren);
    }

    WorldFormatter formatter;
    std::unique_ptr<Chart> chart;
    QImage image{1200, 400, QImage::Format_ARGB32_Premultiplied};
};

void BM_AxisChartPaintYearOfBars(benchmark::State& state) {
    YearChart year(PlatformView::create<ChartContentBar>());
    for (auto _ : state)
        year.paint();
}
BENCHMARK(BM_AxisChartPaintYearOfBars)->Unit(benchmark::kMillisecond);

void BM_AxisChartPaintYearOfAreas(benchmark::State& state) {
    YearChart year(PlatformView::create<ChartContentLine>(true));
    for (auto _ : state)
        year.paint();
}
BENCHMARK(BM_AxisChartPaintYearOfAreas)->Unit(benchmark::kMillisecond);

void BM_AxisChartLayoutYearOfBars(benchmark::State& state) {
    YearChart year(PlatformView::create<ChartContentBar>());
    double scale = 1.0;
    for (auto _ : state) {
        scale = scale == 1.0 ? 0.5 : 1.0;
        year.feed(scale, 0);
    }
}
BENCHMARK(BM_AxisChartLayoutYearOfBars)->Unit(benchmark::kMillisecond);

// One display frame while every shape animates: the animation tick that moves all shapes,
// then the repaint of the content view, the one part marked for redraw. The wait for the
// next tick is not measured.
void animationFrames(benchmark::State& state, ChartContent* content) {
    YearChart year(content);
    year.feed(0.5, 3600);
    for (auto _ : state) {
        state.PauseTiming();
        QThread::msleep(17);
        state.ResumeTiming();
        QApplication::processEvents();
        year.paintContent();
    }
}

void BM_AxisChartAnimationFrameBars(benchmark::State& state) {
    animationFrames(state, PlatformView::create<ChartContentBar>());
}
BENCHMARK(BM_AxisChartAnimationFrameBars)->Unit(benchmark::kMillisecond);

void BM_AxisChartAnimationFrameAreas(benchmark::State& state) {
    animationFrames(state, PlatformView::create<ChartContentLine>(true));
}
BENCHMARK(BM_AxisChartAnimationFrameAreas)->Unit(benchmark::kMillisecond);

void BM_AxisChartAnimationFrameLines(benchmark::State& state) {
    animationFrames(state, PlatformView::create<ChartContentLine>(false));
}
BENCHMARK(BM_AxisChartAnimationFrameLines)->Unit(benchmark::kMillisecond);

} // namespace
