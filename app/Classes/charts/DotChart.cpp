#include "app/Classes/charts/DotChart.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/ChartText.h"
#include "app/Classes/charts/DotChartGeometry.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/settings/DateFormatter.h"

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

void DotChart::GridView::updateDateToElement(const QList<qint64>& times, const QList<QDate>& days) {
    m_dateToElement.clear();
    m_cells.clear();
    m_cells.reserve(m_rows * m_columns);
    m_weekdays.clear();
    // Cell k shows the first cell's calendar day plus k days. The calendar's own days run
    // from the start of a day to the end of one, so a cell lies outside by its day alone.
    const QDate firstDay = calendarDay(startDateExtended);
    const QDate firstOwnDay = calendarDay(startDate);
    const QDate lastOwnDay = calendarDay(endDate);
    bool weekend[7] = {};
    for (int index = 0; index < m_rows * m_columns; ++index) {
        // Cell k falls on the weekday of cell k mod 7.
        if (index < 7) {
            const QDateTime day = plusDays(startDateExtended, index);
            weekend[index] = Date::isWeekendDate(day);
            if (index < m_columns)
                m_weekdays.append({formatter(QStringLiteral("E")).string(day).left(1), weekend[index]});
        }
        const QDate day = firstDay.addDays(index);
        m_cells.append(
            {day, QString(), day < firstOwnDay || lastOwnDay < day, weekend[index % 7], std::nullopt});
    }
    const qint64 from = startDate.toMSecsSinceEpoch();
    const qint64 to = endDate.toMSecsSinceEpoch();
    // Read through `at`: writing access would copy the chart's elements for every calendar.
    for (qsizetype i = 0; i < elements.size() && i < times.size() && i < days.size(); ++i) {
        if (times[i] < from || to < times[i])
            continue;
        const DotChartElement& element = elements.at(i);
        m_dateToElement.insert(dayKey(days[i]), element);
        // Same calendar day, same key: a later element of the day replaces the earlier one.
        const qint64 cell = firstDay.daysTo(days[i]);
        if (cell >= 0 && cell < m_cells.size())
            m_cells[cell].element = element;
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
    const QDate today = calendarDay(Clock::now());
    const QColor titleColor = NamedColors::named(QStringLiteral("titleColor"));
    const QColor dimmedColor = NamedColors::named(QStringLiteral("titleColor"), 0.3);
    const QColor todayColor = NamedColors::named(QStringLiteral("titleHighlightColor"));
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const QRectF cell = cellRect(row, column);
            const qsizetype index = column + row * m_columns;
            if (index >= m_cells.size())
                continue;
            Cell& dayCell = m_cells[index];
            if (dayCell.element) {
                const DotChartElement& element = *dayCell.element;
                const std::optional<DotChartGeometry::Dot> dot = DotChartGeometry::dot(
                    element.value, element.optimalValue, element.colorOverride, metrics.dotMax);
                if (dot) {
                    const double top = metrics.dotShift + cell.y() + cellHeight / 2 - dot->diameter / 2;
                    Drawing::drawCircle(
                        painter,
                        QRectF(cell.center().x() - dot->diameter / 2, top, dot->diameter, dot->diameter),
                        dot->color, true);
                }
            }
            if (metrics.showsDayNumbers) {
                // Written on the first paint that shows them: small calendars show none.
                if (dayCell.number.isNull())
                    dayCell.number =
                        formatter(QStringLiteral("d")).string(plusDays(startDateExtended, index));
                const QColor& color = dayCell.day == today && !dayCell.outside ? todayColor
                                      : dayCell.weekend || dayCell.outside     ? dimmedColor
                                                                               : titleColor;
                ChartText::draw(painter,
                                QPointF(cell.center().x(), cell.y() + cellHeight / 2 - metrics.dotMax / 2),
                                dayCell.number, labelFont, Qt::AlignHCenter, TextVerticalAlignment::bottom,
                                kNoLimit, color);
            }
        }
    }
    const double cellWidth = width() / double(m_columns);
    for (qsizetype column = 0; column < m_weekdays.size(); ++column) {
        const Weekday& weekday = m_weekdays[column];
        const QColor color = NamedColors::named(QStringLiteral("titleColor"), weekday.weekend ? 0.5 : 1.0);
        const double x = cellWidth / 2 + cellWidth * column;
        if (m_rows == 1)
            ChartText::draw(painter,
                            QPointF(x, cellRect(0, int(column)).y() + cellHeight / 2 + metrics.dotMax / 2 +
                                           2 * metrics.dotShift),
                            weekday.letter, labelFont, Qt::AlignHCenter, TextVerticalAlignment::top, kNoLimit,
                            color);
        else
            ChartText::draw(painter, QPointF(x, height()), weekday.letter, labelFont, Qt::AlignHCenter,
                            TextVerticalAlignment::bottom, kNoLimit, color);
    }
    ChartText::draw(painter, QPointF(width() / 2, 0), monthName, Charts::standardFont(12), Qt::AlignHCenter,
                    TextVerticalAlignment::top, kNoLimit, titleColor);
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
    // A period of no days, or of more than a year, has no calendar to show. The calendars
    // draw themselves: the chart, and with it every calendar, is drawn again only for the hint.
    if (showNoDataHint() != m_grids.isEmpty()) {
        setShowNoDataHint(m_grids.isEmpty());
        setViewNeedsRedraw(true);
    }
    const QList<QRectF> frames = DotChartGeometry::calendarFrames(calendars, size());
    const bool unchanged = m_gridsRevision == m_revision;
    m_gridsRevision = m_revision;
    QList<qint64> times;
    QList<QDate> days;
    if (!unchanged) {
        times.reserve(m_elements.size());
        days.reserve(m_elements.size());
        for (const DotChartElement& element : std::as_const(m_elements)) {
            times.append(element.date.toMSecsSinceEpoch());
            days.append(calendarDay(element.date));
        }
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
        grid->updateDateToElement(times, days);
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
