#include "app/Classes/export/pdf/PDFProjectReportLayoutPage.h"

#include "app/Classes/export/pdf/PDFBarChart.h"
#include "app/Classes/export/pdf/PDFProjectReportLayout.h"
#include "app/Classes/export/pdf/PDFTable.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/settings/DateFormatter.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/Color.h"

#include <QtGui/QPainter>

#include <cmath>
#include <numbers>

namespace {

// The warning colour of the light appearance: documents are always light.
const QColor warningColor(0xE8, 0x95, 0x0C);

bool showsTime(ExportProjectReportDisplay display) {
    return display != ExportProjectReportDisplay::revenue;
}

bool showsRevenue(ExportProjectReportDisplay display) {
    return display != ExportProjectReportDisplay::time;
}

QColor projectColor(const Project& project) {
    return Color::fromHexValue(quint32(project.intValue(QStringLiteral("color"))));
}

} // namespace

PDFProjectReportLayoutPage::PDFProjectReportLayoutPage(QString projectID, ExportProjectReportDisplay display,
                                                       bool drawChartHeader, DataFilter dataFilter,
                                                       PDFGenerator& generator,
                                                       PDFProjectReportLayout& layout)
    : PDFBasicLayoutPage(generator, layout), m_projectID(std::move(projectID)), m_display(display),
      m_drawChartHeader(drawChartHeader), m_dataFilter(std::move(dataFilter)), m_reportLayout(layout) {
    m_chartData.start = Clock::now();
    m_chartData.end = m_chartData.start;
    loadChartData();
}

PDFProjectReportLayoutPage::~PDFProjectReportLayoutPage() = default;

void PDFProjectReportLayoutPage::add(ATask* task, const QString& title) {
    for (Section& section : m_tasksData) {
        if (section.title == title) {
            section.tasks.append(task);
            return;
        }
    }
    m_tasksData.append({title, {task}});
}

void PDFProjectReportLayoutPage::remove(ATask* task, const QString& title) {
    for (Section& section : m_tasksData) {
        if (section.title == title) {
            section.tasks.removeAll(task);
            return;
        }
    }
}

void PDFProjectReportLayoutPage::loadChartData() {
    ObjectContext* context = m_reportLayout.model().backgroundContext();
    if (!context)
        return;
    context->performAndWait([&] {
        Project* project = fetch<Project>(*context, m_projectID);
        if (!project)
            return;
        QList<ATaskRecord*> records;
        auto recordsOf = [&](const ATask& task) {
            return m_dataFilter.dateRange
                       ? task.records(m_dataFilter.dateRange->from, m_dataFilter.dateRange->to)
                       : task.sortedRecords(true);
        };
        for (ATask* task : project->sortedTasks(m_dataFilter)) {
            records += recordsOf(*task);
            for (ATask* subtask : task->sortedSubtasks(m_dataFilter))
                records += recordsOf(*subtask);
        }
        QDateTime start = Clock::now();
        QDateTime end = start;
        if (!records.isEmpty()) {
            start = records.first()->timeStart().value_or(start);
            end = records.first()->timeEnd().value_or(end);
        }
        for (const ATaskRecord* record : std::as_const(records)) {
            if (const std::optional<QDateTime> at = record->timeStart()) {
                start = std::min(start, *at);
                end = std::max(end, *at);
            }
        }
        if (m_dataFilter.dateRange) {
            start = m_dataFilter.dateRange->from;
            end = m_dataFilter.dateRange->to;
        }
        m_chartData.elements.clear();
        m_chartData.start = Date::startOfDay(start);
        m_chartData.end = Date::endOfDay(end);
        const qint64 days = Date::numberOfDaysBetweenNotIncludingTime(start, end);
        m_chartData.groupingMode = days > 93   ? DateGroupingMode::month
                                   : days > 31 ? DateGroupingMode::week
                                               : DateGroupingMode::day;
        QHash<QDateTime, qsizetype> elementOfSlot;
        const QColor color = projectColor(*project);
        for (const ATaskRecord* record : std::as_const(records)) {
            const std::optional<QDateTime> at = record->timeStart();
            if (!at)
                continue;
            const QDateTime slot =
                m_chartData.groupingMode == DateGroupingMode::month  ? Date::startOfMonth(*at)
                : m_chartData.groupingMode == DateGroupingMode::week ? Date::startOfWeek(*at)
                                                                     : Date::startOfDay(*at);
            auto found = elementOfSlot.constFind(slot);
            if (found == elementOfSlot.cend()) {
                ChartElement element;
                element.color = color;
                element.date = Date::midOfDay(slot);
                element.sortIndex = int(project->globalSortIndex());
                found = elementOfSlot.insert(slot, m_chartData.elements.size());
                m_chartData.elements.append(element);
            }
            m_chartData.elements[*found].value += m_display == ExportProjectReportDisplay::revenue
                                                      ? record->revenue()
                                                      : record->roundedDuration();
        }
    });
}

void PDFProjectReportLayoutPage::render() {
    ObjectContext* context = m_reportLayout.model().backgroundContext();
    if (context)
        context->performAndWait([this] { renderInContext(); });
}

void PDFProjectReportLayoutPage::renderInContext() {
    ObjectContext& context = *m_reportLayout.model().backgroundContext();
    Project* project = fetch<Project>(context, m_projectID);
    if (!project)
        return;
    const PDFGenerator& generator = this->generator();
    const ExportEnvironment& environment = m_reportLayout.environment();
    const QRectF content = generator.contentArea();
    const double x0 = content.x();
    const double top = content.y();
    const double width = content.width();
    const double half = width * 0.5;
    const QRectF headerRect =
        drawText(m_reportLayout.headerRight(), PDFGenerator::Font::small, Qt::AlignRight,
                 TextVerticalAlignment::top, Qt::black, true, QPointF(x0 + width, top), half);
    const double footerTop = drawFooter(m_reportLayout.footer()).top();
    const QRectF subtitle =
        drawText(m_reportLayout.documentSubtitle(), PDFGenerator::Font::small, Qt::AlignLeft,
                 TextVerticalAlignment::top, generator.lightTextColor(), true, QPointF(x0, top), half);
    const QRectF name = drawText(project->name(), PDFGenerator::Font::pageTitle, Qt::AlignLeft,
                                 TextVerticalAlignment::top, Qt::black, true, subtitle.bottomLeft(), half);
    DateFormatter longDate;
    longDate.setDateStyle(DateFormatter::Style::longStyle);
    const QString title = localized(QStringLiteral("ExportPDFProjectReportTitle")) + QLatin1Char('\n') +
                          longDate.string(m_chartData.start) + QStringLiteral(" - ") +
                          longDate.string(m_chartData.end);
    const QRectF titleRect =
        drawText(title, PDFGenerator::Font::regular, Qt::AlignLeft, TextVerticalAlignment::top, Qt::black,
                 true, QPointF(name.left(), name.bottom() + 15), half);
    const double headerBottom = std::max(titleRect.bottom(), headerRect.bottom());

    const QList<ATask*> projectTasks = project->sortedTasks(m_dataFilter);
    double totalTime = 0;
    double totalRevenue = 0;
    for (ATask* task : projectTasks) {
        totalTime += task->roundedTimeSpent(m_dataFilter);
        totalRevenue += task->revenue(m_dataFilter);
    }
    const auto duration = [&environment](double seconds) {
        return environment.duration.stringFrom(seconds, true);
    };
    const auto money = [&environment](double amount) { return environment.currencyText(amount); };
    double tableTop = headerBottom;
    if (m_drawChartHeader) {
        const double boxWidth = std::round(half);
        const double y = headerBottom + 4 * generator.rowSpacing();
        double blockBottom = y;
        double x = x0;
        if (showsTime(m_display)) {
            const QRectF box =
                drawSummaryBox(localized(QStringLiteral("ExportPDFProjectReportTime")), duration(totalTime),
                               localized(QStringLiteral("ExportPDFProjectReportBillable"))
                                   .arg(duration(project->billableTime(m_dataFilter))),
                               localized(QStringLiteral("ExportPDFProjectReportUnbillable"))
                                   .arg(duration(project->nonBillableTime(m_dataFilter))),
                               x, y, boxWidth);
            blockBottom = std::max(blockBottom, box.bottom());
            x += boxWidth;
        }
        if (showsRevenue(m_display)) {
            const QRectF box = drawSummaryBox(localized(QStringLiteral("ExportPDFProjectReportRevenue")),
                                              money(totalRevenue),
                                              localized(QStringLiteral("ExportPDFProjectReportBillable"))
                                                  .arg(money(project->billableRevenue(m_dataFilter))),
                                              localized(QStringLiteral("ExportPDFProjectReportUnbillable"))
                                                  .arg(money(project->nonBillableRevenue(m_dataFilter))),
                                              x, y, boxWidth);
            blockBottom = std::max(blockBottom, box.bottom());
        }
        const QRectF chartRect(x0, blockBottom + 30, width, 170);
        drawChart(chartRect);
        tableTop = chartRect.bottom();
    }

    const double shareTime = 1e-16 + totalTime;
    const double shareRevenue = 1e-16 + totalRevenue;
    const QColor color = projectColor(*project);
    PDFTable table(this->generator(), 4.0, TextVerticalAlignment::center);
    table.setDrawableArea(QRectF(x0, tableTop + 20, width, footerTop - tableTop - 20));
    for (const Section& section : std::as_const(m_tasksData)) {
        PDFTable::Row heading{{{section.title, Qt::AlignLeft, false, 0, nullptr}},
                              PDFTable::Row::RowType::header};
        if (showsTime(m_display))
            heading.rowData.append(
                {localized(QStringLiteral("ExportPDFProjectReportTime")), Qt::AlignRight, false, 0, nullptr});
        if (showsRevenue(m_display))
            heading.rowData.append({localized(QStringLiteral("ExportPDFProjectReportRevenue")),
                                    Qt::AlignRight, false, 0, nullptr});
        table.rows().append(heading);
        for (ATask* task : section.tasks) {
            const ATask* parent = task->relatedTask();
            const QString label = parent && !parent->name().isEmpty()
                                      ? parent->name() + QStringLiteral(": ") + task->name()
                                      : task->name();
            PDFTable::Row row{{{label, Qt::AlignLeft, false, 0, nullptr}}, PDFTable::Row::RowType::row};
            if (showsTime(m_display)) {
                const double time = task->roundedTimeSpent(m_dataFilter);
                row.rowData.append({duration(time), Qt::AlignRight, false, 20,
                                    [this, color, time, shareTime](PDFGenerator&, const QRectF& rect) {
                                        drawShareRing(color, time / shareTime, rect);
                                    }});
            }
            if (showsRevenue(m_display)) {
                const double revenue = task->revenue(m_dataFilter);
                row.rowData.append({money(revenue), Qt::AlignRight, false, 20,
                                    [this, color, revenue, shareRevenue](PDFGenerator&, const QRectF& rect) {
                                        drawShareRing(color, revenue / shareRevenue, rect);
                                    }});
            }
            table.rows().append(row);
        }
    }
    table.computeColumnWidths();
    table.setCurrentRowPosition(table.drawableArea().topLeft());
    for (const PDFTable::Row& row : std::as_const(table.rows()))
        table.layoutRow(row);
    setHasOverFlow(table.overflows());
}

QRectF PDFProjectReportLayoutPage::drawSummaryBox(const QString& title, const QString& total,
                                                  const QString& billable, const QString& unbillable,
                                                  double x, double y, double width) const {
    const QColor light = generator().lightTextColor();
    QRectF last = drawText(title, PDFGenerator::Font::regular, Qt::AlignLeft, TextVerticalAlignment::top,
                           light, false, QPointF(x, y), width);
    last = drawText(total, PDFGenerator::Font::header, Qt::AlignLeft, TextVerticalAlignment::top, Qt::black,
                    false, last.bottomLeft(), width);
    last = drawText(billable, PDFGenerator::Font::small, Qt::AlignLeft, TextVerticalAlignment::top, light,
                    false, last.bottomLeft(), width);
    last = drawText(unbillable, PDFGenerator::Font::small, Qt::AlignLeft, TextVerticalAlignment::top, light,
                    false, last.bottomLeft(), width);
    return QRectF(x, y, width, last.bottom() - y);
}

void PDFProjectReportLayoutPage::drawChart(const QRectF& rect) const {
    const ExportEnvironment& environment = m_reportLayout.environment();
    const bool revenue = m_display == ExportProjectReportDisplay::revenue;
    PDFBarChart chart{m_chartData.start,
                      m_chartData.end,
                      m_chartData.groupingMode,
                      m_chartData.elements,
                      revenue,
                      [&environment, revenue](double value) {
                          return revenue ? environment.currencyText(value)
                                         : environment.duration.hourMinuteString(value, false, false, false);
                      }};
    chart.draw(generator(), rect);
}

double PDFProjectReportLayoutPage::shareFraction(double fraction) {
    return std::isnormal(fraction) && fraction > 0 ? fraction : 0;
}

void PDFProjectReportLayoutPage::drawShareRing(const QColor& color, double fraction,
                                               const QRectF& rect) const {
    const double share = shareFraction(fraction);
    const bool over = share > 1;
    QPainter* painter = generator().pdfContext();
    if (!painter)
        return;
    const double diameter = std::min(rect.width(), rect.height()) * 0.8;
    const double lineWidth = diameter * 0.18;
    const double radius = diameter * 0.5 - lineWidth * 0.5;
    const QPointF center(rect.right() - radius - lineWidth * 0.5, rect.center().y());
    const double full = 2 * std::numbers::pi;
    Drawing::drawArc(*painter, over ? warningColor : generator().veryLightTextColor(), center, radius, 0,
                     full, false, lineWidth, Qt::FlatCap);
    Drawing::drawArc(*painter, color, center, radius, 0, full * (over ? 1 / share : share), false, lineWidth,
                     Qt::FlatCap);
}
