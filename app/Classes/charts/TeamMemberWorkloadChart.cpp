#include "app/Classes/charts/TeamMemberWorkloadChart.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/ChartText.h"
#include "app/Classes/charts/TeamMemberWorkloadGeometry.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"
#include "PlinthWidgets/Drawing.h"

#include <QtGui/QPainter>

#include <cmath>
#include <limits>

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::max();
constexpr double kDateLineHeight = 20;
constexpr double kBoxCornerRadius = 4;
// Cells wider than this show the weekday beside the day.
constexpr double kWideDayCell = 60;
constexpr double kHeaderGap = 5;

const DateFormatter& dayFormatter(bool wide, DateGroupingMode mode) {
    static DateFormatter* formatters[4] = {};
    const int index = mode == DateGroupingMode::day ? (wide ? 0 : 1) : mode == DateGroupingMode::week ? 2 : 3;
    if (!formatters[index]) {
        auto* made = new DateFormatter;
        switch (index) {
        case 0:
            made->setLocalizedDateFormatFromTemplate(QStringLiteral("dE"));
            break;
        case 1:
            made->setDateFormat(QStringLiteral("d"));
            break;
        case 2:
            made->setLocalizedDateFormatFromTemplate(QStringLiteral("dM"));
            break;
        default:
            made->setDateFormat(QStringLiteral("MMM"));
            break;
        }
        formatters[index] = made;
    }
    return *formatters[index];
}

} // namespace

TeamMemberWorkloadChart::TeamMemberWorkloadChart(QWidget* parent)
    : ChartBaseView(parent), startDate(Clock::now()), endDate(Clock::now()) {
    setInteractionEnabled(true);
}

double TeamMemberWorkloadChart::neededHeight(int members, int days, double width) {
    const std::optional<TeamMemberWorkloadGeometry::Grid> grid =
        TeamMemberWorkloadGeometry::grid(days, members, width);
    return grid ? grid->blockHeight * members : 0;
}

QString TeamMemberWorkloadChart::dateText(const QDateTime& date, double cellWidth) const {
    return dayFormatter(cellWidth > kWideDayCell, groupingMode).string(date);
}

bool TeamMemberWorkloadChart::isCurrent(const QDateTime& date) const {
    const QDateTime now = Clock::now();
    switch (groupingMode) {
    case DateGroupingMode::day:
        return Date::isSameDayDate(date, now);
    case DateGroupingMode::week:
        return Date::isSameWeekDate(date, now);
    case DateGroupingMode::month:
        return Date::isSameMonthDate(date, now);
    }
    return false;
}

void TeamMemberWorkloadChart::layoutViews() {
    setViewNeedsRedraw(true);
}

void TeamMemberWorkloadChart::redraw(QPainter& painter) {
    m_cellDateToRect.clear();
    if (elements.isEmpty())
        return;
    const std::optional<TeamMemberWorkloadGeometry::Grid> grid =
        TeamMemberWorkloadGeometry::grid(int(elements.first().data.size()), int(elements.size()), width());
    // Members without days have no cells to divide the width among.
    setShowNoDataHint(!grid);
    ChartBaseView::redraw(painter);
    if (!grid)
        return;
    const QFont dateFont = Charts::standardFont(12);
    const QFont nameFont = Charts::standardFont(14, QFont::Bold);
    const double valueSize = TeamMemberWorkloadGeometry::valueFontSize(grid->cellWidth, [](double size) {
        return ChartText::size(QStringLiteral("99,9"), Charts::standardFont(size, QFont::Bold)).width();
    });
    const QFont valueFont = Charts::standardFont(valueSize, QFont::Bold);
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    const QColor titleColor = NamedColors::named(QStringLiteral("titleColor"));
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const TeamMemberWorkloadChartElement& element = elements[k];
        QList<std::pair<QDateTime, QRectF>> cells;
        double total = 0;
        for (qsizetype i = 0; i < element.data.size(); ++i) {
            const TeamMemberWorkloadChartElement::WorkingDay& day = element.data[i];
            const bool finite = std::isfinite(day.actual) && std::isfinite(day.expected);
            if (finite)
                total += day.actual;
            const QRectF cell = TeamMemberWorkloadGeometry::cellRect(*grid, int(k), int(i));
            // A later day with the same date takes the earlier one's place.
            const auto same = std::find_if(cells.begin(), cells.end(),
                                           [&day](const auto& entry) { return entry.first == day.date; });
            if (same != cells.end())
                same->second = cell;
            else
                cells.append({day.date, cell});
            const bool dimmed = groupingMode == DateGroupingMode::day && Date::isWeekendDate(day.date);
            const QColor dateColor =
                isCurrent(day.date) ? NamedColors::named(QStringLiteral("titleHighlightColor"))
                                    : NamedColors::named(QStringLiteral("titleColor"), dimmed ? 0.5 : 1.0);
            ChartText::draw(painter, QPointF(cell.center().x(), cell.y()),
                            dateText(day.date, grid->cellWidth), dateFont, Qt::AlignHCenter,
                            TextVerticalAlignment::top, kNoLimit, dateColor);
            QColor background =
                NamedColors::named(QStringLiteral("taskBackgroundColor_macOS"), dimmed ? 0.2 : 0.5);
            if (!dimmed && day.colorOverride)
                background = *day.colorOverride;
            const QRectF box(cell.x(), cell.y() + kDateLineHeight, cell.width(), kDateLineHeight);
            Drawing::drawRect(painter, box, kBoxCornerRadius, background, true);
            if (!finite || !formatter)
                continue;
            ChartText::draw(
                painter, box.center(), formatter->duration->decimalString(day.actual, false, false, 1),
                valueFont, Qt::AlignHCenter, TextVerticalAlignment::center, kNoLimit,
                TeamMemberWorkloadGeometry::valueColor(day.actual, day.expected, dimmed, day.colorOverride));
        }
        m_cellDateToRect.append(cells);
        if (elements.size() < 2)
            continue;
        const double top = grid->top + grid->blockHeight * k;
        ChartText::draw(painter, QPointF(0, top - kHeaderGap), element.name, nameFont, Qt::AlignLeft,
                        TextVerticalAlignment::bottom, width(), titleColor);
        const double nameWidth = ChartText::size(element.name, nameFont).width();
        const QString totalText =
            formatter ? formatter->duration->stringFor(total).value_or(QString()) : QString();
        ChartText::draw(painter, QPointF(nameWidth, top - kHeaderGap), QStringLiteral(": ") + totalText,
                        dateFont, Qt::AlignLeft, TextVerticalAlignment::bottom, width(), titleColor);
    }
}

void TeamMemberWorkloadChart::rightClickedAt(const QPointF& position) {
    for (const auto& cells : m_cellDateToRect) {
        for (const auto& [date, rect] : cells) {
            if (!rect.contains(position))
                continue;
            if (rightClickHandler())
                rightClickHandler()(date, position);
            return;
        }
    }
}
