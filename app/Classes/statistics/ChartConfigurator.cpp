#include "app/Classes/statistics/ChartConfigurator.h"

#include "app/Classes/charts/Chart.h"
#include "app/Classes/charts/ChartContentBar.h"
#include "app/Classes/charts/ChartContentLine.h"
#include "app/Classes/charts/ChartEventAxis.h"
#include "app/Classes/charts/DotChart.h"
#include "app/Classes/charts/HorizontalDateAxis.h"
#include "app/Classes/charts/LegendChart.h"
#include "app/Classes/charts/PieChartWithLegend.h"
#include "app/Classes/charts/TeamMemberWorkloadChart.h"
#include "app/Classes/charts/TeamMemberWorkloadGeometry.h"
#include "app/Classes/charts/VerticalNumericAxis.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/statistics/StatisticsGenerator.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/Clock.h"
#include "Plinth/DecimalFormatter.h"
#include "Plinth/DistanceFormatter.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"

#include <QtGui/QTextCharFormat>

#include <cmath>

namespace {

// A workload within a tenth of the expected time is fine.
constexpr double workloadTolerance = 0.1;
constexpr int largestWorkloadPercent = 999;

QString durationText(double seconds) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->duration->stringFrom(seconds, true) : QString();
}

QString moneyText(double amount) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    if (!formatter)
        return {};
    const DecimalFormatter& money = formatter->internalCurrencyFormatter->currencyCode().isEmpty()
                                        ? *formatter->number
                                        : *formatter->internalCurrencyFormatter;
    return money.string(amount).value_or(QString());
}

AttributedString colored(const QString& text, const QString& colorName) {
    QTextCharFormat format;
    format.setForeground(NamedColors::named(colorName));
    return AttributedString(text, format);
}

AttributedString text(const QString& plain) {
    return AttributedString(plain);
}

AttributedString titleWithFigure(const char* key, const QString& figure) {
    return text(localized(QLatin1String(key)) + QStringLiteral(": ") + figure);
}

// Planned and free time under the worked hours; the free part warns when it is negative.
AttributedString plannedSubtitle(double planned, double available) {
    const QString availableDuration = durationText(available);
    const QString availablePart =
        localized(QStringLiteral("ChartStatisticsWorkedHoursAvailable")).arg(availableDuration);
    AttributedString subtitle;
    if (planned > 0) {
        subtitle =
            text(localized(QStringLiteral("ChartStatisticsWorkedHoursPlanned")).arg(durationText(planned)) +
                 QStringLiteral(", "));
    } else if (!(available > 0)) {
        return {};
    }
    const int start = subtitle.length();
    subtitle.append(text(availablePart));
    const int at = int(availablePart.indexOf(availableDuration));
    if (planned > 0 && available < 0 && at >= 0) {
        QTextCharFormat warning;
        warning.setForeground(NamedColors::named(QStringLiteral("textStateWarning")));
        subtitle.mergeFormat(start + at, int(availableDuration.length()), warning);
    }
    return subtitle;
}

} // namespace

ChartConfigurator::ChartConfigurator(Statistics& statistics, DataModel& model, double itemSpacing)
    : m_statistics(statistics), m_model(model), m_itemSpacing(itemSpacing) {}

ChartConfigurator::~ChartConfigurator() = default;

ChartBaseView* ChartConfigurator::chartView(ChartType type) {
    std::unique_ptr<ChartBaseView>& cached = m_renderedChartViewsCache[type];
    if (cached)
        return cached.get();
    auto axisChart = [](ChartContent* content, bool hours) {
        HorizontalDateAxis* horizontal = hours ? new HorizontalHoursAxis(12) : new HorizontalDateAxis(12);
        VerticalNumericAxis* vertical = hours ? new VerticalEmptyAxis(12) : new VerticalNumericAxis(12);
        ChartEventAxis* events = hours ? nullptr : new ChartEventAxis(true, 12);
        return PlatformView::create<Chart>(content, horizontal, vertical, events, 50.0, 10.0);
    };
    switch (type) {
    case ChartType::workedHoursBar:
    case ChartType::breaks:
        cached.reset(axisChart(new ChartContentBar, false));
        break;
    case ChartType::workingTimes:
        cached.reset(axisChart(new ChartContentLine(true), true));
        break;
    case ChartType::workloadDot:
        cached.reset(PlatformView::create<DotChart>());
        break;
    case ChartType::overtimeText:
        cached.reset(PlatformView::create<TextChart>());
        break;
    case ChartType::legendPie:
        cached.reset(PlatformView::create<PieChartWithLegend>());
        break;
    case ChartType::legend:
        cached.reset(PlatformView::create<LegendChart>());
        break;
    case ChartType::memberWorkloadChart:
        cached.reset(PlatformView::create<TeamMemberWorkloadChart>());
        break;
    }
    return cached.get();
}

ChartBaseView* ChartConfigurator::madeChartView(ChartType type) const {
    const auto made = m_renderedChartViewsCache.find(type);
    return made == m_renderedChartViewsCache.end() ? nullptr : made->second.get();
}

void ChartConfigurator::apply(const StatisticsChartFill& fill, ChartBaseView* view) {
    switch (fill.type) {
    case ChartType::workedHoursBar:
    case ChartType::breaks:
    case ChartType::workingTimes:
        if (auto* chart = qobject_cast<Chart*>(view)) {
            chart->setStartDate(fill.startDate);
            chart->setEndDate(fill.endDate);
            chart->setGroupingMode(fill.groupingMode);
            chart->setShowRevenue(fill.showRevenue);
            chart->setShowTooltips(fill.showTooltips);
            chart->setShowTooltipSublabel(fill.showTooltipSublabel);
            chart->setElements(fill.elements);
            chart->setViewNeedsLayout(true);
            chart->chartContent()->setElements(fill.elements);
        }
        break;
    case ChartType::workloadDot:
        if (auto* chart = dynamic_cast<DotChart*>(view)) {
            chart->setStartDate(fill.startDate);
            chart->setEndDate(fill.endDate);
            chart->setElements(fill.dots);
            chart->setViewNeedsLayout(true);
        }
        break;
    case ChartType::overtimeText:
        if (auto* chart = dynamic_cast<TextChart*>(view)) {
            chart->setElements(fill.figures);
            chart->setViewNeedsLayout(true);
        }
        break;
    case ChartType::legendPie:
        if (auto* chart = dynamic_cast<PieChartWithLegend*>(view)) {
            chart->setShowRevenue(fill.showRevenue);
            chart->setElements(fill.basicElements);
        }
        break;
    case ChartType::legend:
        if (auto* chart = dynamic_cast<LegendChart*>(view)) {
            chart->setShowRevenue(fill.showRevenue);
            chart->setElements(fill.basicElements);
        }
        break;
    case ChartType::memberWorkloadChart:
        if (auto* chart = dynamic_cast<TeamMemberWorkloadChart*>(view)) {
            chart->startDate = fill.startDate;
            chart->endDate = fill.endDate;
            chart->groupingMode = fill.groupingMode;
            chart->elements = fill.members;
            chart->setViewNeedsLayout(true);
            chart->setViewNeedsRedraw(true);
        }
        break;
    }
    if (view)
        view->setTitles(fill.title, fill.subtitle);
}

void ChartConfigurator::reloadCharts() {
    m_renderedChartTypes = chartTypesInDisplayOrder(m_model.localPreferences().statisticCharts());
    m_statistics.refresh();
    m_pendingFills.clear();
    updateCharts();
}

void ChartConfigurator::deliver(const StatisticsChartFill& fill) {
    m_pendingFills.append({fill, m_statistics.generation()});
    scheduleFill();
}

void ChartConfigurator::scheduleFill() {
    if (m_fillScheduled || m_pendingFills.isEmpty())
        return;
    m_fillScheduled = true;
    std::weak_ptr<bool> alive = m_lifetime;
    MainQueue::async([this, alive] {
        if (alive.expired())
            return;
        m_fillScheduled = false;
        fillNext();
        scheduleFill();
    });
}

void ChartConfigurator::fillNext() {
    while (!m_pendingFills.isEmpty()) {
        const PendingFill pending = m_pendingFills.takeFirst();
        // A refresh since the result came supersedes it as much as one before.
        if (pending.generation != m_statistics.generation())
            continue;
        const StatisticsChartFill& fill = pending.fill;
        if (fill.type == ChartType::legend)
            m_legendRows = fill.basicElements;
        apply(fill, chartView(fill.type));
        if (m_chartFilled)
            m_chartFilled(fill);
        return;
    }
}

ChartConfigurator::WorkloadFigure ChartConfigurator::workloadFigure(double total, double optimalTotal) {
    double ratio = total / (optimalTotal + 1e-16);
    if (!std::isfinite(ratio))
        ratio = 0;
    WorkloadFigure figure;
    figure.percent = int(std::min<double>(std::round(ratio * 100), largestWorkloadPercent));
    figure.colorName = ratio > 1 + workloadTolerance    ? QStringLiteral("textStateWarning")
                       : ratio >= 1 - workloadTolerance ? QStringLiteral("textStateAllFine")
                                                        : QStringLiteral("textStateNeutral");
    return figure;
}

TextChartElement ChartConfigurator::textChartElement(const TextChartElementValue& figure) {
    TextChartElement element;
    element.value = figure.value;
    element.state = TextChartElement::State(int(figure.state));
    element.label = figure.label;
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    if (!formatter)
        return element;
    switch (figure.format) {
    case TextChartElementValue::Format::duration:
        element.formatter = [duration = formatter->duration](double seconds) -> std::optional<QString> {
            return duration->stringFrom(seconds, true);
        };
        break;
    case TextChartElementValue::Format::distance:
        element.formatter = [distance = formatter->distance](double metres) -> std::optional<QString> {
            return distance->stringFromDistance(metres);
        };
        break;
    case TextChartElementValue::Format::currency:
    case TextChartElementValue::Format::number: {
        const bool money = figure.format == TextChartElementValue::Format::currency &&
                           !formatter->internalCurrencyFormatter->currencyCode().isEmpty();
        element.formatter = [number = money ? formatter->internalCurrencyFormatter : formatter->number](
                                double value) { return number->string(value); };
        break;
    }
    }
    return element;
}

void ChartConfigurator::updateCharts() {
    namespace Generator = StatisticsGenerator;
    std::weak_ptr<bool> alive = m_lifetime;
    RecordsFilterModel& filter = m_statistics.recordsFilter();
    auto base = [this, &filter](ChartType type) {
        StatisticsChartFill fill;
        fill.type = type;
        fill.startDate = filter.startDate();
        fill.endDate = filter.endDate();
        fill.groupingMode = m_statistics.dateGroupingMode();
        fill.showRevenue = m_model.localPreferences().showRevenue();
        return fill;
    };
    for (ChartType type : m_renderedChartTypes) {
        switch (type) {
        case ChartType::workedHoursBar:
            startWorkedHours();
            break;
        case ChartType::workloadDot:
            m_statistics.workload().start(
                [this, alive, base](const Generator::Workload::Result& result, bool current) {
                    if (!current || alive.expired())
                        return;
                    StatisticsChartFill fill = base(ChartType::workloadDot);
                    fill.dots = result.elements;
                    const WorkloadFigure figure = workloadFigure(result.total, result.optimalTotal);
                    fill.title =
                        text(localized(QStringLiteral("ChartStatisticsWorkloadDot")) + QStringLiteral(": "));
                    fill.title.append(
                        colored(QString::number(figure.percent) + QLatin1Char('%'), figure.colorName));
                    deliver(fill);
                });
            break;
        case ChartType::overtimeText:
            m_statistics.textCharts().start(
                [this, alive, base](const Generator::TextCharts::Result& result, bool current) {
                    if (!current || alive.expired())
                        return;
                    StatisticsChartFill fill = base(ChartType::overtimeText);
                    for (const TextChartElementValue& figure : result.elements)
                        fill.figures.append(textChartElement(figure));
                    fill.title = text(localized(QStringLiteral("TextChartTitle")));
                    deliver(fill);
                });
            break;
        case ChartType::legendPie:
        case ChartType::legend: {
            const bool pie = type == ChartType::legendPie;
            m_statistics.legend().start(
                pie, !pie,
                [this, alive, base, type, pie](const Generator::Legend::Result& result, bool current) {
                    if (!current || alive.expired())
                        return;
                    StatisticsChartFill fill = base(type);
                    fill.basicElements = result.elements;
                    const char* key =
                        pie ? (fill.showRevenue ? "ChartStatisticsRevenueLegendPie"
                                                : "ChartStatisticsHoursLegendPie")
                            : (fill.showRevenue ? "ChartStatisticsRevenuePie" : "ChartStatisticsHoursPie");
                    fill.title = text(localized(QLatin1String(key)));
                    deliver(fill);
                });
            break;
        }
        case ChartType::breaks:
            m_statistics.myBreakBars().start(
                [this, alive, base](const Generator::MyBreakBars::Result& result, bool current) {
                    if (!current || alive.expired())
                        return;
                    StatisticsChartFill fill = base(ChartType::breaks);
                    fill.showRevenue = false;
                    fill.showTooltipSublabel = false;
                    fill.elements = result.elements;
                    fill.title = titleWithFigure("ChartStatisticsBreaks", durationText(result.total));
                    deliver(fill);
                });
            break;
        case ChartType::workingTimes:
            m_statistics.workedHoursHeatMap().start(
                [this, alive](const Generator::WorkedHoursHeatMap::Result& result, bool current) {
                    if (!current || alive.expired())
                        return;
                    // A period without records has no hours: the chart is dated now.
                    StatisticsChartFill fill;
                    fill.type = ChartType::workingTimes;
                    fill.startDate = result.elements.isEmpty() ? Clock::now() : result.elements.first().date;
                    fill.endDate = result.elements.isEmpty() ? Clock::now() : result.elements.last().date;
                    fill.groupingMode = DateGroupingMode::day;
                    fill.showTooltips = false;
                    fill.elements = result.elements;
                    fill.title = text(localized(QStringLiteral("ChartStatisticsDayHeatmap")));
                    deliver(fill);
                });
            break;
        case ChartType::memberWorkloadChart:
            m_statistics.teamMemberWorkload().start(
                [this, alive, base](const Generator::TeamMemberWorkload::Result& result, bool current) {
                    if (!current || alive.expired())
                        return;
                    StatisticsChartFill fill = base(ChartType::memberWorkloadChart);
                    fill.members = result.elements;
                    const char* key = fill.groupingMode == DateGroupingMode::day ? "ChartStatisticsMemberDay"
                                      : fill.groupingMode == DateGroupingMode::week
                                          ? "ChartStatisticsMemberWeek"
                                          : "ChartStatisticsMemberMonth";
                    fill.title = text(localized(QLatin1String(key)));
                    deliver(fill);
                });
            break;
        }
    }
}

void ChartConfigurator::startWorkedHours() {
    namespace Generator = StatisticsGenerator;
    std::weak_ptr<bool> alive = m_lifetime;
    m_statistics.workedHourBars().start([this, alive](const Generator::WorkedHourBars::Result& worked,
                                                      bool current) {
        if (!current || alive.expired())
            return;
        m_statistics.plannedTime().start([this, alive, worked](const Generator::PlannedTime::Result& planned,
                                                               bool current) {
            if (!current || alive.expired())
                return;
            RecordsFilterModel& filter = m_statistics.recordsFilter();
            StatisticsChartFill fill;
            fill.type = ChartType::workedHoursBar;
            fill.startDate = filter.startDate();
            fill.endDate = filter.endDate();
            fill.groupingMode = m_statistics.dateGroupingMode();
            fill.showRevenue = m_model.localPreferences().showRevenue();
            fill.elements = worked.elements + planned.elements;
            fill.title = fill.showRevenue
                             ? titleWithFigure("ChartStatisticsWorkedHoursRevenue", moneyText(worked.total))
                             : titleWithFigure("ChartStatisticsWorkedHoursBar", durationText(worked.total));
            fill.subtitle = plannedSubtitle(planned.totalPlanned, planned.totalAvailable);
            deliver(fill);
        });
    });
}

QSizeF ChartConfigurator::sizeForItem(qsizetype index, double width) const {
    const int columns = width > 1100 ? 3 : width > 800 ? 2 : 1;
    struct Item {
        ChartType type;
        int span;
        bool flexible;
        int row = 0;
        double height = 0;
    };
    QList<Item> items;
    for (ChartType type : m_renderedChartTypes) {
        switch (type) {
        case ChartType::workedHoursBar:
            items.append({type, width > 800 ? 2 : 1, true});
            break;
        case ChartType::legendPie:
        case ChartType::legend:
        case ChartType::memberWorkloadChart:
            items.append({type, columns, false});
            break;
        default:
            items.append({type, 1, true});
            break;
        }
    }

    int used = 0;
    int row = 0;
    for (qsizetype at = 0; at < items.size(); ++at) {
        Item& item = items[at];
        if (used + item.span <= columns) {
            if (at == items.size() - 1 && used + item.span < columns)
                item.span = columns - used;
            else
                used += item.span;
            used %= columns;
            item.row = row;
            if (used == 0)
                ++row;
        } else if (item.flexible) {
            item.span = columns - used;
            item.row = row;
            ++row;
            used = 0;
        } else {
            // A full-row chart after a partly filled row: the row's last item takes the rest
            // of that row, and no more than the rest.
            Item& previous = items[at - 1];
            previous.span = std::min(columns, previous.span + columns - used);
            ++row;
            item.row = row;
            ++row;
            used = 0;
        }
    }

    // An item takes the height of the one before it in its row: the items after it play no part.
    for (qsizetype at = 0; at <= index && at < items.size(); ++at) {
        Item& item = items[at];
        switch (item.type) {
        case ChartType::memberWorkloadChart: {
            // Only this chart's height depends on the state, which takes a while to read.
            const StatisticsSnapshot snapshot = m_statistics.snapshot();
            const qint64 memberRows =
                snapshot.resolvedMember() ? 1 : std::max<qint64>(1, snapshot.teamMembers.size());
            // The chart draws a cell for the first unit and one for each unit after it.
            const qint64 cells = snapshot.numberOfUnits() + 1;
            const double lines = std::ceil(double(cells) / TeamMemberWorkloadGeometry::cellsPerRow);
            item.height =
                (memberRows == 1 ? 0 : 40) * memberRows + (lines * 40 + (lines - 1) * 10) * memberRows + 88;
            break;
        }
        case ChartType::breaks:
        case ChartType::workingTimes:
            item.height = 200;
            break;
        case ChartType::workedHoursBar:
            item.height = columns == 1 ? 300 : 360;
            break;
        case ChartType::legend:
            item.height = m_legendHeight ? m_legendHeight(m_legendRows) : 360;
            break;
        case ChartType::legendPie:
            item.height = columns == 1 ? 240 : 360;
            break;
        case ChartType::workloadDot:
            item.height = 360;
            break;
        case ChartType::overtimeText:
            item.height = item.span == columns && columns >= 2 ? 200 : 360;
            break;
        }
        if (at > 0 && items[at - 1].row == item.row)
            item.height = items[at - 1].height;
    }

    const Item& item = items.at(index);
    const double unit = std::floor((width - m_itemSpacing) / columns);
    return {unit * item.span - m_itemSpacing, item.height};
}
