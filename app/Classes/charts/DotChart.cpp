#include "app/Classes/charts/DotChart.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/ChartText.h"
#include "app/Classes/charts/DotChartGeometry.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/shell/NamedColors.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "PlinthWidgets/Drawing.h"
#include "PlinthWidgets/PlatformToolTip.h"

#include <QtGui/QPainter>

#include <limits>

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::max();

const DateFormatter& formatter(const QString& pattern) {
    static QHash<QString, DateFormatter*> formatters;
    DateFormatter*& made = formatters[pattern];
    if (!made) {
        made = new DateFormatter;
        made->setDateFormat(pattern);
    }
    return *made;
}

// Written from the calendar day's numbers: a formatter per key made laying out a year of
// calendars take tens of milliseconds.
QString dayKey(const QDate& day) {
    return QString::asprintf("%04d%02d%02d", day.year(), day.month(), day.day());
}

QDate calendarDay(const QDateTime& date) {
    const DateComponents components = Date::dateComponentsFromDate(date);
    return QDate(components.year, components.month, components.day);
}

QString dayKey(const QDateTime& date) {
    return dayKey(calendarDay(date));
}

QDateTime plusDays(const QDateTime& date, qint64 days) {
    return Date::dateByAddingInterval(date, Date::DurationInterval::day, days);
}

} // namespace

DotChart::GridView::GridView(int columns, int rows, QWidget* parent)
    : ChartBaseView(parent), m_columns(columns), m_rows(rows) {
    setInteractionEnabled(false);
}

void DotChart::GridView::updateDateToElement(const QList<qint64>& times) {
    m_dateToElement.clear();
    const qint64 from = startDate.toMSecsSinceEpoch();
    const qint64 to = endDate.toMSecsSinceEpoch();
    // Read through `at`: writing access would copy the chart's elements for every calendar.
    for (qsizetype i = 0; i < elements.size() && i < times.size(); ++i) {
        if (from <= times[i] && times[i] <= to)
            m_dateToElement.insert(dayKey(elements.at(i).date), elements.at(i));
    }
    m_cells.clear();
    m_cells.reserve(m_rows * m_columns);
    // Cell k shows the first cell's calendar day plus k days.
    const QDate firstDay = calendarDay(startDateExtended);
    for (int index = 0; index < m_rows * m_columns; ++index) {
        const QDateTime day = plusDays(startDateExtended, index);
        m_cells.append({day, dayKey(firstDay.addDays(index)), formatter(QStringLiteral("d")).string(day),
                        day < startDate || endDate < day, Date::isWeekendDate(day)});
    }
    setViewNeedsRedraw(true);
}

QRectF DotChart::GridView::cellRect(int row, int column) const {
    return DotChartGeometry::cellRect(size(), m_columns, m_rows, row, column);
}

std::optional<QDateTime> DotChart::GridView::dayAt(const QPointF& position) const {
    const std::optional<int> index = DotChartGeometry::cellIndexAt(size(), m_columns, m_rows, position);
    if (!index)
        return std::nullopt;
    return plusDays(startDateExtended, *index);
}

void DotChart::GridView::redraw(QPainter& painter) {
    ChartBaseView::redraw(painter);
    const QSizeF thirteen = ChartText::size(QStringLiteral("13"), Charts::standardFont(10));
    const DotChartGeometry::CellMetrics metrics =
        DotChartGeometry::cellMetrics(size(), m_columns, m_rows, thirteen);
    const QFont labelFont = Charts::standardFont(metrics.labelFontSize);
    const double cellHeight = (height() - headerRowHeight - footerRowHeight) / m_rows;
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const QRectF cell = cellRect(row, column);
            const qsizetype index = column + row * m_columns;
            if (index >= m_cells.size())
                continue;
            const Cell& dayCell = m_cells[index];
            const auto element = m_dateToElement.constFind(dayCell.key);
            if (element != m_dateToElement.cend()) {
                const std::optional<DotChartGeometry::Dot> dot = DotChartGeometry::dot(
                    element->value, element->optimalValue, element->colorOverride, metrics.dotMax);
                if (dot) {
                    const double top = metrics.dotShift + cell.y() + cellHeight / 2 - dot->diameter / 2;
                    Drawing::drawCircle(
                        painter,
                        QRectF(cell.center().x() - dot->diameter / 2, top, dot->diameter, dot->diameter),
                        dot->color, true);
                }
            }
            if (metrics.showsDayNumbers) {
                QColor color = NamedColors::named(QStringLiteral("titleColor"));
                if (Date::isTodayDate(dayCell.day) && !dayCell.outside)
                    color = NamedColors::named(QStringLiteral("titleHighlightColor"));
                else if (dayCell.weekend || dayCell.outside)
                    color = NamedColors::named(QStringLiteral("titleColor"), 0.3);
                ChartText::draw(painter,
                                QPointF(cell.center().x(), cell.y() + cellHeight / 2 - metrics.dotMax / 2),
                                dayCell.number, labelFont, Qt::AlignHCenter, TextVerticalAlignment::bottom,
                                kNoLimit, color);
            }
        }
    }
    const double cellWidth = width() / double(m_columns);
    for (int column = 0; column < m_columns; ++column) {
        const QDateTime day = plusDays(startDateExtended, column);
        const QString letter = formatter(QStringLiteral("E")).string(day).left(1);
        const QColor color =
            NamedColors::named(QStringLiteral("titleColor"), Date::isWeekendDate(day) ? 0.5 : 1.0);
        const double x = cellWidth / 2 + cellWidth * column;
        if (m_rows == 1)
            ChartText::draw(painter,
                            QPointF(x, cellRect(0, column).y() + cellHeight / 2 + metrics.dotMax / 2 +
                                           2 * metrics.dotShift),
                            letter, labelFont, Qt::AlignHCenter, TextVerticalAlignment::top, kNoLimit, color);
        else
            ChartText::draw(painter, QPointF(x, height()), letter, labelFont, Qt::AlignHCenter,
                            TextVerticalAlignment::bottom, kNoLimit, color);
    }
    ChartText::draw(painter, QPointF(width() / 2, 0), monthName, Charts::standardFont(12), Qt::AlignHCenter,
                    TextVerticalAlignment::top, kNoLimit, NamedColors::named(QStringLiteral("titleColor")));
}

DotChart::DotChart(QWidget* parent)
    : ChartBaseView(parent), m_startDate(Clock::now()), m_endDate(Clock::now()) {
    setInteractionEnabled(true);
}

void DotChart::layoutViews() {
    const DotChartGeometry::Calendars calendars =
        DotChartGeometry::calendars(Date::numberOfDaysUntilDate(m_startDate, m_endDate));
    if (m_grids.size() != calendars.count || m_grids.isEmpty() ||
        m_grids.first()->columns() != calendars.columns || m_grids.first()->rows() != calendars.rows) {
        qDeleteAll(m_grids);
        m_grids.clear();
        m_gridsRevision.reset();
        for (int i = 0; i < calendars.count; ++i) {
            auto* grid = PlatformView::create<GridView>(calendars.columns, calendars.rows, this);
            grid->show();
            m_grids.append(grid);
        }
    }
    // A period of no days, or of more than a year, has no calendar to show.
    setShowNoDataHint(m_grids.isEmpty());
    setViewNeedsRedraw(true);
    const QList<QRectF> frames = DotChartGeometry::calendarFrames(calendars, size());
    const bool unchanged = m_gridsRevision == m_revision;
    m_gridsRevision = m_revision;
    QList<qint64> times;
    if (!unchanged) {
        times.reserve(m_elements.size());
        for (const DotChartElement& element : std::as_const(m_elements))
            times.append(element.date.toMSecsSinceEpoch());
    }
    for (qsizetype i = 0; i < m_grids.size(); ++i) {
        GridView* grid = m_grids[i];
        grid->setGeometry(frames[i].toRect());
        if (unchanged)
            continue;
        switch (calendars.kind) {
        case DotChartGeometry::Kind::month: {
            const QDateTime month = Date::dateByAddingInterval(m_startDate, Date::DurationInterval::month, i);
            grid->startDate = Date::startOfMonth(month);
            grid->endDate = Date::endOfMonth(month);
            grid->startDateExtended = Date::startOfWeek(grid->startDate);
            grid->endDateExtended = Date::endOfWeek(grid->endDate);
            break;
        }
        case DotChartGeometry::Kind::week:
            grid->startDate = Date::startOfWeek(m_startDate);
            grid->endDate = Date::endOfWeek(m_startDate);
            grid->startDateExtended = m_startDate;
            grid->endDateExtended = m_endDate;
            break;
        case DotChartGeometry::Kind::day:
        case DotChartGeometry::Kind::none:
            grid->startDate = Date::startOfDay(m_startDate);
            grid->endDate = Date::endOfDay(m_startDate);
            grid->startDateExtended = m_startDate;
            grid->endDateExtended = m_endDate;
            break;
        }
        grid->monthName =
            m_grids.size() >= 2 ? formatter(QStringLiteral("MMM")).string(grid->startDate) : QString();
        grid->elements = m_elements;
        grid->updateDateToElement(times);
    }
}

std::optional<DotChartElement> DotChart::elementAt(GridView* grid, const QPointF& position) const {
    const std::optional<QDateTime> day = grid->dayAt(grid->mapFrom(this, position.toPoint()));
    if (!day)
        return std::nullopt;
    const auto element = grid->dateToElement().constFind(dayKey(*day));
    if (element == grid->dateToElement().cend())
        return std::nullopt;
    return *element;
}

void DotChart::rightClickedAt(const QPointF& position) {
    for (GridView* grid : m_grids) {
        if (!grid->geometry().contains(position.toPoint()))
            continue;
        const std::optional<DotChartElement> element = elementAt(grid, position);
        if (element && rightClickHandler()) {
            rightClickHandler()(element->date, position);
            return;
        }
    }
}

void DotChart::movedTo(const QPointF& position) {
    if (!m_toolTip) {
        m_toolTip = PlatformView::create<PlatformToolTip>(this);
        m_toolTip->hide();
        return;
    }
    m_toolTip->hide();
    for (GridView* grid : m_grids) {
        if (!grid->geometry().contains(position.toPoint()))
            continue;
        const std::optional<DotChartElement> element = elementAt(grid, position);
        if (!element)
            continue;
        m_toolTip->setHeadline(element->headline);
        m_toolTip->setLabel(element->label);
        m_toolTip->move(toolTipPositionFor(position, *m_toolTip).toPoint());
        m_toolTip->show();
        m_toolTip->raise();
    }
}

void DotChart::moveEnded() {
    delete m_toolTip;
    m_toolTip = nullptr;
}
