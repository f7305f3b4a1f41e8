// The charts' own work, offscreen: the records day strip of a month with 3,000 records laid
// out and painted, in a window 1,600 points wide and at the 300 points a day that the records
// list gives its days (the argument), a legend of 2,000 rows laid out, and one animation frame of the pie
// with its legend, the legend chart and the text chart.

#include "app/Classes/charts/LegendChart.h"
#include "app/Classes/charts/PieChartWithLegend.h"
#include "app/Classes/charts/TextChart.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/records/RecordsChart.h"
#include "app/Classes/settings/WorldFormatter.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <memory>

namespace {

const QColor kColors[] = {QColor(0xE0, 0x20, 0x20), QColor(0x20, 0x40, 0xE0), QColor(0x20, 0xC0, 0x40),
                          QColor(0xF0, 0xA0, 0x10), QColor(0x90, 0x30, 0xC0)};

void layOut() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void paint(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// The formatters every chart text goes through, as the running program has them.
struct Formatters {
    Formatters() {
        formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
        ModelEnvironment::setFormatter(&formatter);
    }
    ~Formatters() { ModelEnvironment::setFormatter(nullptr); }
    WorldFormatter formatter;
};

// 3,000 records over March 2024, about a hundred a day between 07:00 and 21:00, some
// overlapping, some over midnight and a few dashed.
QList<RecordsChartElement> monthOfRecords() {
    QList<RecordsChartElement> elements;
    const QDateTime first(QDate(2024, 3, 1), QTime(7, 0));
    for (int i = 0; i < 3000; ++i) {
        RecordsChartElement element;
        const int day = i % 31;
        const int slot = i / 31;
        element.startDate = first.addDays(day).addSecs(slot * 520);
        element.endDate = element.startDate.addSecs(slot % 7 == 0 ? 4 * 3600 : 900);
        element.color = kColors[i % 5];
        element.dashed = i % 50 == 0;
        elements.append(element);
    }
    return elements;
}

void BM_RecordsDayStripMonthLayoutAndPaint(benchmark::State& state) {
    Formatters formatters;
    RecordsChart chart;
    chart.resize(int(state.range(0)), 160);
    chart.setStartDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    chart.setEndDate(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
    const QList<RecordsChartElement> elements = monthOfRecords();
    for (auto _ : state) {
        chart.setElements(elements);
        chart.setNeedsLayout();
        layOut();
        paint(chart);
    }
}
BENCHMARK(BM_RecordsDayStripMonthLayoutAndPaint)->Arg(1600)->Arg(9300)->Unit(benchmark::kMillisecond);

// The parts of the above: the columns and their bars, and the painting alone.
void BM_RecordsDayStripMonthLayout(benchmark::State& state) {
    Formatters formatters;
    RecordsChart chart;
    chart.resize(int(state.range(0)), 160);
    chart.setStartDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    chart.setEndDate(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
    const QList<RecordsChartElement> elements = monthOfRecords();
    for (auto _ : state) {
        chart.setElements(elements);
        chart.setNeedsLayout();
        layOut();
    }
}
BENCHMARK(BM_RecordsDayStripMonthLayout)->Arg(1600)->Arg(9300)->Unit(benchmark::kMillisecond);

void BM_RecordsDayStripMonthPaint(benchmark::State& state) {
    Formatters formatters;
    RecordsChart chart;
    chart.resize(int(state.range(0)), 160);
    chart.setStartDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    chart.setEndDate(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
    chart.setElements(monthOfRecords());
    chart.setNeedsLayout();
    layOut();
    for (auto _ : state)
        paint(chart);
}
BENCHMARK(BM_RecordsDayStripMonthPaint)->Arg(1600)->Arg(9300)->Unit(benchmark::kMillisecond);

QList<BasicChartElement> legendRows(int count) {
    QList<BasicChartElement> rows;
    for (int i = 0; i < count; ++i) {
        BasicChartElement row;
        row.isTitle = i % 20 == 0;
        row.value = 3600.0 * (i % 37 + 1);
        row.color = kColors[i % 5];
        row.label = QStringLiteral("Project %1 · Task %2").arg(i / 20).arg(i);
        rows.append(row);
    }
    return rows;
}

void BM_LegendOf2000RowsLayout(benchmark::State& state) {
    Formatters formatters;
    std::unique_ptr<LegendChart> chart(PlatformView::create<LegendChart>());
    chart->setAnimated(false);
    chart->resize(800, 2000 * 23);
    const QList<BasicChartElement> rows = legendRows(2000);
    for (auto _ : state) {
        chart->setElements(rows);
        layOut();
    }
}
BENCHMARK(BM_LegendOf2000RowsLayout)->Unit(benchmark::kMillisecond);

void BM_PieWithLegendAnimationFrame(benchmark::State& state) {
    Formatters formatters;
    std::unique_ptr<PieChartWithLegend> chart(PlatformView::create<PieChartWithLegend>());
    chart->resize(700, 300);
    chart->setElements(legendRows(40));
    layOut();
    for (auto _ : state)
        paint(*chart);
}
BENCHMARK(BM_PieWithLegendAnimationFrame)->Unit(benchmark::kMillisecond);

void BM_LegendAnimationFrame(benchmark::State& state) {
    Formatters formatters;
    std::unique_ptr<LegendChart> chart(PlatformView::create<LegendChart>());
    chart->resize(800, 40 * 23);
    chart->setElements(legendRows(40));
    layOut();
    for (auto _ : state)
        paint(*chart);
}
BENCHMARK(BM_LegendAnimationFrame)->Unit(benchmark::kMillisecond);

void BM_TextChartAnimationFrame(benchmark::State& state) {
    Formatters formatters;
    std::unique_ptr<TextChart> chart(PlatformView::create<TextChart>());
    chart->resize(900, 300);
    QList<TextChartElement> figures;
    for (int i = 0; i < 6; ++i) {
        TextChartElement figure;
        figure.value = 3600.0 * 123 * (i + 1);
        figure.label = QStringLiteral("Tracked time");
        figure.formatter = [](double value) {
            return std::optional<QString>(QString::number(value / 3600, 'f', 1));
        };
        figures.append(figure);
    }
    chart->setElements(figures);
    layOut();
    for (auto _ : state) {
        chart->animationStep();
        paint(*chart);
    }
}
BENCHMARK(BM_TextChartAnimationFrame)->Unit(benchmark::kMillisecond);

} // namespace
