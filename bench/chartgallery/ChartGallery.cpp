// One window with every chart the program draws, each on data made here around today, in the
// light appearance or, with --dark, the dark one: for looking at the charts side by side.

#include "app/Classes/charts/Chart.h"
#include "app/Classes/charts/ChartContentBar.h"
#include "app/Classes/charts/ChartContentLine.h"
#include "app/Classes/charts/ChartEventAxis.h"
#include "app/Classes/charts/DotChart.h"
#include "app/Classes/charts/HorizontalDateAxis.h"
#include "app/Classes/charts/LegendChart.h"
#include "app/Classes/charts/PieChart.h"
#include "app/Classes/charts/PieChartWithLegend.h"
#include "app/Classes/charts/TeamMemberWorkloadChart.h"
#include "app/Classes/charts/TextChart.h"
#include "app/Classes/charts/VerticalNumericAxis.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/rows/EmptyCellData.h"
#include "app/Classes/records/RecordsChart.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Date.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <cmath>

namespace {

const QColor kColors[] = {QColor(0xE0, 0x4B, 0x3C), QColor(0x3C, 0x7D, 0xE0), QColor(0x4C, 0xB8, 0x5A),
                          QColor(0xF0, 0xA8, 0x20), QColor(0x9A, 0x4C, 0xC8), QColor(0x2C, 0xB5, 0xB0)};
const QString kProjects[] = {QStringLiteral("Website relaunch"),  QStringLiteral("Support"),
                             QStringLiteral("Accounting"),        QStringLiteral("Mobile app"),
                             QStringLiteral("Internal meetings"), QStringLiteral("Research")};

QDateTime dayStart(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

QDateTime dayEnd(const QDate& day) {
    return QDateTime(day, QTime(23, 59, 59));
}

// A value that wanders but stays positive, the same on every run.
double wave(int index, int series) {
    return 3600.0 * (2.5 + 1.5 * std::sin(index * 0.7 + series * 1.3) + (index * 7 + series * 3) % 4 * 0.4);
}

ChartElement chartElement(const QDate& day, int series, double value) {
    ChartElement element;
    element.date = QDateTime(day, QTime(12, 0));
    element.value = value;
    element.color = kColors[series];
    element.sortIndex = series;
    element.label = kProjects[series];
    element.headline = QLocale().toString(day, QLocale::ShortFormat);
    return element;
}

Chart* axisChart(ChartContent* content, ChartEventAxis* events) {
    auto* chart = PlatformView::create<Chart>(content, PlatformView::create<HorizontalDateAxis>(10),
                                              PlatformView::create<VerticalNumericAxis>(10), events, 50, 10);
    content->setAnimationSpeed(0);
    return chart;
}

void feed(Chart& chart, const QDate& first, const QDate& last, DateGroupingMode grouping,
          const QList<ChartElement>& elements) {
    chart.setGroupingMode(grouping);
    chart.setStartDate(dayStart(first));
    chart.setEndDate(dayEnd(last));
    chart.setElements(elements);
    chart.chartContent()->setElements(elements);
    chart.setViewNeedsLayout(true);
}

// Two weeks up to today, three projects stacked a day, nothing on Sundays.
Chart* stackedBars(const QDate& today) {
    Chart* chart = axisChart(PlatformView::create<ChartContentBar>(), nullptr);
    const QDate first = today.addDays(-13);
    QList<ChartElement> elements;
    for (int day = 0; day < 14; ++day) {
        if (first.addDays(day).dayOfWeek() == Qt::Sunday)
            continue;
        for (int series = 0; series < 3; ++series)
            elements.append(chartElement(first.addDays(day), series, wave(day, series) * 0.6));
    }
    feed(*chart, first, today, DateGroupingMode::day, elements);
    return chart;
}

// Twelve weeks up to today, two projects as lines.
Chart* lines(const QDate& today) {
    Chart* chart = axisChart(PlatformView::create<ChartContentLine>(false), nullptr);
    const QDate first = today.addDays(-11 * 7);
    QList<ChartElement> elements;
    for (int week = 0; week < 12; ++week) {
        for (int series = 0; series < 2; ++series)
            elements.append(chartElement(first.addDays(week * 7), series + 1, wave(week, series) * 5));
    }
    feed(*chart, first, today, DateGroupingMode::week, elements);
    return chart;
}

// Six weeks of days up to today as a filled area, with the week changes and two named events
// above; a week's marker gives way to an event whose name reaches it.
Chart* withEvents(const QDate& today) {
    auto* events = PlatformView::create<ChartEventAxis>(true, 10);
    Chart* chart = axisChart(PlatformView::create<ChartContentLine>(true), events);
    const QDate first = today.addDays(-41);
    QList<ChartElement> elements;
    for (QDate day = first; day <= today; day = day.addDays(1)) {
        if (day.dayOfWeek() < 6)
            elements.append(chartElement(day, 4, wave(first.daysTo(day), 4)));
    }
    feed(*chart, first, today, DateGroupingMode::day, elements);
    ChartEvent release;
    release.name = QStringLiteral("Release 2.0");
    release.date = dayStart(first.addDays(9));
    release.color = kColors[0];
    ChartEvent workshop;
    workshop.name = QStringLiteral("Workshop");
    workshop.date = dayStart(first.addDays(33));
    events->setEvents({release, workshop});
    return chart;
}

// A period that ends before it starts: the no-data text.
Chart* empty(const QDate& today) {
    Chart* chart = axisChart(PlatformView::create<ChartContentBar>(), nullptr);
    feed(*chart, today, today.addDays(-3), DateGroupingMode::day, {});
    return chart;
}

QList<BasicChartElement> projectTotals(bool withTitles) {
    QList<BasicChartElement> elements;
    const double hours[] = {30, 33, 20, 15, 10, 5};
    for (int i = 0; i < 6; ++i) {
        if (withTitles && i % 3 == 0) {
            BasicChartElement title;
            title.isTitle = true;
            title.color = QColor(0x8E, 0x8E, 0x93);
            title.label = i == 0 ? QStringLiteral("Client work") : QStringLiteral("In house");
            title.value = 3600.0 * (hours[i] + hours[i + 1] + hours[i + 2]);
            elements.append(title);
        }
        BasicChartElement element;
        element.color = kColors[i];
        element.value = 3600.0 * hours[i];
        element.label = kProjects[i];
        element.sortIndex = i;
        elements.append(element);
    }
    return elements;
}

LegendChart* legend() {
    auto* chart = PlatformView::create<LegendChart>();
    chart->setAnimated(false);
    chart->setElements(projectTotals(true));
    return chart;
}

TextChart* figures() {
    auto* chart = PlatformView::create<TextChart>();
    const auto hours = [](double value) {
        return std::optional<QString>(QString::number(value / 3600, 'f', 1) + QStringLiteral(" h"));
    };
    const struct {
        double value;
        TextChartElement::State state;
        const char* label;
    } shown[] = {{3600.0 * 142.5, TextChartElement::State::neutral, "Tracked"},
                 {3600.0 * 6.5, TextChartElement::State::over, "Overtime"},
                 {3600.0 * 12, TextChartElement::State::under, "Missing"},
                 {3600.0 * 88, TextChartElement::State::disabled, "Billable"}};
    QList<TextChartElement> elements;
    for (const auto& figure : shown) {
        TextChartElement element;
        element.value = figure.value;
        element.state = figure.state;
        element.label = QString::fromLatin1(figure.label);
        element.formatter = hours;
        elements.append(element);
    }
    chart->setElements(elements);
    return chart;
}

RecordsChartElement recordBar(const QDateTime& start, int minutes, const QColor& color, bool gap = false) {
    RecordsChartElement element;
    element.startDate = start;
    element.endDate = start.addSecs(minutes * 60);
    element.value = minutes * 60.0;
    element.color = color;
    element.dashed = gap;
    element.data = EmptyCellData(EmptyCellData::CellType::missingRecord, start, 0,
                                 QString::number(start.toSecsSinceEpoch()));
    return element;
}

// The five days up to today, as the records list's strip shows them: a working day of
// records with the gaps between them dashed, two overlapping on one day, none on another.
RecordsChart* recordsStrip(const QDate& today) {
    auto* chart = new RecordsChart;
    const QDate first = today.addDays(-4);
    chart->setStartDate(dayStart(first));
    chart->setEndDate(dayEnd(today));
    const QColor gap = NamedColors::named(QStringLiteral("cellTitleColor"), 0.5);
    QList<RecordsChartElement> elements;
    for (int day = 0; day < 5; ++day) {
        if (day == 2)
            continue;
        const QDateTime morning(first.addDays(day), QTime(8, 30));
        elements.append(recordBar(morning, 150, kColors[day % 3]));
        elements.append(recordBar(morning.addSecs(150 * 60), 45, gap, true));
        elements.append(recordBar(morning.addSecs(195 * 60), 120 + day * 20, kColors[(day + 1) % 3]));
        elements.append(recordBar(morning.addSecs(480 * 60), 90, kColors[3]));
        if (day == 3)
            elements.append(recordBar(morning.addSecs(240 * 60), 60, kColors[4]));
    }
    chart->setElements(elements);
    chart->setNeedsLayout();
    return chart;
}

// This month and the last, a dot a working day, some short of the goal and some over it.
DotChart* dots(const QDate& today) {
    auto* chart = PlatformView::create<DotChart>();
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    chart->setStartDate(dayStart(first));
    chart->setEndDate(dayEnd(first.addMonths(2).addDays(-1)));
    QList<DotChartElement> elements;
    for (QDate day = first; day <= today; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        DotChartElement element;
        element.date = QDateTime(day, QTime(12, 0));
        element.optimalValue = 8 * 3600;
        element.value = wave(first.daysTo(day), 0) * 2.2;
        element.label = QStringLiteral("Tracked");
        element.headline = QLocale().toString(day, QLocale::ShortFormat);
        elements.append(element);
    }
    chart->setElements(elements);
    chart->setViewNeedsLayout(true);
    return chart;
}

PieChart* pie() {
    auto* chart = PlatformView::create<PieChart>();
    const QList<BasicChartElement> elements = projectTotals(false);
    double total = 0;
    for (const BasicChartElement& element : elements)
        total += element.value;
    chart->setElements(elements);
    chart->setTotalValue(total);
    chart->setViewNeedsLayout(true);
    return chart;
}

PieChartWithLegend* pieWithLegend() {
    auto* chart = PlatformView::create<PieChartWithLegend>();
    QList<BasicChartElement> elements = projectTotals(false);
    for (int i = 0; i < 14; ++i) {
        BasicChartElement element;
        element.color = kColors[i % 6].darker(130 + i * 10);
        element.value = 3600.0 * (6 - i * 0.4);
        element.label = QStringLiteral("Small task %1").arg(i + 1);
        elements.append(element);
    }
    chart->setElements(elements);
    return chart;
}

// Three members over the last two weeks: one on target, one short, one over, with a sick day.
TeamMemberWorkloadChart* workload(const QDate& today) {
    auto* chart = PlatformView::create<TeamMemberWorkloadChart>();
    const QDate first = today.addDays(-13);
    chart->startDate = dayStart(first);
    chart->endDate = dayEnd(today);
    const struct {
        const char* name;
        double share;
    } members[] = {{"Alex Moreau", 1.0}, {"Kim Ito", 0.6}, {"Sam Berger", 1.3}};
    for (const auto& member : members) {
        TeamMemberWorkloadChartElement element;
        element.name = QString::fromLatin1(member.name);
        for (int day = 0; day < 14; ++day) {
            TeamMemberWorkloadChartElement::WorkingDay working;
            working.date = QDateTime(first.addDays(day), QTime(12, 0));
            working.expected = Date::isWeekendDate(working.date) ? 0 : 8 * 3600;
            working.actual = working.expected * member.share + (day % 3) * 600;
            if (member.share < 1 && day == 4)
                working.colorOverride = QColor(0x87, 0xC1, 0x24);
            element.data.append(working);
        }
        chart->elements.append(element);
    }
    chart->setViewNeedsLayout(true);
    return chart;
}

// A caption above each chart, in the window's text colour.
QWidget* captioned(const QString& caption, QWidget* chart, QSize minimum) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto* label = new QLabel(caption);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    layout->addWidget(label);
    chart->setMinimumSize(minimum);
    layout->addWidget(chart, 1);
    return box;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool dark = QApplication::arguments().contains(QStringLiteral("--dark"));
    // 0 is dark and 1 light, as the per-device appearance setting stores them.
    Theme::shared().apply(dark ? 0 : 1);
    Date::setCalendar(DateCalendar::autoupdatingCurrent());
    WorldFormatter formatter;
    formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
    ModelEnvironment::setFormatter(&formatter);

    const QDate today = QDate::currentDate();
    QWidget window;
    // The background the program's screens have, so the charts' colours read as they do there.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, NamedColors::named(QStringLiteral("backgroundColor_macOS")));
    palette.setColor(QPalette::WindowText, NamedColors::named(QStringLiteral("titleColor")));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setWindowTitle(dark ? QStringLiteral("Charts (dark)") : QStringLiteral("Charts (light)"));
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(6);
    const QSize wide(660, 180);
    const QSize narrow(320, 180);
    grid->addWidget(captioned(QStringLiteral("Axis chart, stacked bars by day"), stackedBars(today), wide), 0,
                    0);
    grid->addWidget(captioned(QStringLiteral("Legend chart"), legend(), narrow), 0, 1);
    grid->addWidget(captioned(QStringLiteral("Text chart"), figures(), narrow), 0, 2);
    grid->addWidget(captioned(QStringLiteral("Axis chart, lines by week"), lines(today), wide), 1, 0);
    grid->addWidget(captioned(QStringLiteral("Pie chart with legend"), pieWithLegend(), wide), 1, 1, 1, 2);
    grid->addWidget(captioned(QStringLiteral("Axis chart, area with event axis"), withEvents(today), wide), 2,
                    0);
    grid->addWidget(captioned(QStringLiteral("Dot chart"), dots(today), narrow), 2, 1);
    auto* small = new QWidget;
    auto* smallLayout = new QHBoxLayout(small);
    smallLayout->setContentsMargins(0, 0, 0, 0);
    smallLayout->addWidget(captioned(QStringLiteral("Pie chart"), pie(), {150, 150}));
    smallLayout->addWidget(captioned(QStringLiteral("No data"), empty(today), {150, 150}));
    grid->addWidget(small, 2, 2);
    grid->addWidget(
        captioned(QStringLiteral("Records day chart, five days with gaps"), recordsStrip(today), wide), 3, 0);
    const QSize workloadSize(wide.width(), int(TeamMemberWorkloadChart::neededHeight(3, 14, wide.width())));
    grid->addWidget(captioned(QStringLiteral("Team member workload"), workload(today), workloadSize), 3, 1, 1,
                    2);
    window.resize(1390, 940);
    window.show();
    const int result = QApplication::exec();
    ModelEnvironment::setFormatter(nullptr);
    return result;
}
