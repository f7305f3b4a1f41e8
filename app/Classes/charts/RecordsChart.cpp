#include "app/Classes/charts/RecordsChart.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/RecordsChartGeometry.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/shell/NamedColors.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "PlinthWidgets/Drawing.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

#include <functional>
#include <limits>

namespace {

constexpr double kCornerRadius = 5;
constexpr double kBarCornerRadius = 2;
constexpr double kTitleTop = 10;
constexpr double kAxisDotsFromBottom = 26;
constexpr double kAxisLabelsFromBottom = 22;

const DateFormatter& titleFormatter() {
    static DateFormatter* formatter = [] {
        auto* made = new DateFormatter;
        made->setDateFormat(QStringLiteral("EE d"));
        return made;
    }();
    return *formatter;
}

// Made anew when the locale's clock changes between 12 and 24 hours.
const DateFormatter& hourFormatter() {
    static DateFormatter formatter;
    static QString pattern;
    const QString current = Date::hourFormatRespectingLocale();
    if (pattern != current) {
        pattern = current;
        formatter.setDateFormat(pattern);
    }
    return formatter;
}

} // namespace

// One day of the strip. It keeps the rectangles of the bars it drew itself, so a click
// tests only what this column shows, and a bar that found no room cannot be hit.
class ChartDayView : public PlatformView {
public:
    ChartDayView(const QDateTime& date, QWidget* parent) : PlatformView(parent), m_date(date) {
        setInteractionEnabled(true);
    }

    std::function<void(const RecordsChartElement&)> clickHandler;

    void setElements(const QList<RecordsChartElement>& elements) {
        m_elements = elements;
        m_rects.clear();
    }

protected:
    void redraw(QPainter& painter) override;
    void clickedAt(const QPointF& position) override {
        for (int index : RecordsChartGeometry::hits(m_rects, position)) {
            if (clickHandler)
                clickHandler(m_elements[index]);
        }
    }

private:
    QDateTime m_date;
    QList<RecordsChartElement> m_elements;
    QList<std::optional<QRectF>> m_rects;
};

void ChartDayView::redraw(QPainter& painter) {
    const bool weekend = Date::isWeekendDate(m_date);
    const double w = width();
    const double h = height();
    Drawing::drawRect(painter, QRectF(0, 0, w, h), kCornerRadius,
                      NamedColors::named(QStringLiteral("recordCellBackgroundColor_macOS"), weekend ? 0.6 : 1.0),
                      true);
    const QColor titleColor = NamedColors::named(QStringLiteral("titleColor"), weekend ? 0.5 : 1.0);
    QColor secondaryColor = titleColor;
    secondaryColor.setAlphaF(0.6);
    const double noLimit = std::numeric_limits<double>::max();
    Drawing::drawText(painter, QPointF(w / 2, kTitleTop),
                      titleFormatter().string(m_date).remove(QLatin1Char('.')), Charts::standardFont(12),
                      Qt::AlignHCenter, TextVerticalAlignment::top, noLimit, titleColor, false);

    QList<RecordsChartGeometry::Bar> bars;
    bars.reserve(m_elements.size());
    for (const RecordsChartElement& element : m_elements)
        bars.append({element.startDate, element.endDate});
    const RecordsChartGeometry::ColumnLayout layout = RecordsChartGeometry::layoutColumn(bars, m_date, size());
    m_rects = layout.rects;
    if (!layout.rangeStart)
        return;

    const double axisLeft = RecordsChartGeometry::axisInset;
    const double axisRight = w - RecordsChartGeometry::axisInset;
    const QFont labelFont = Charts::standardFont(10);
    const QList<std::pair<double, QDateTime>> ends = {{axisLeft, *layout.rangeStart}, {axisRight, *layout.rangeEnd}};
    for (const auto& [x, moment] : ends) {
        Drawing::drawCircle(painter, QRectF(x - 1.5, h - kAxisDotsFromBottom, 3, 3), secondaryColor, true);
        Drawing::drawText(painter, QPointF(x, h - kAxisLabelsFromBottom),
                          hourFormatter().string(Date::nearestHour(moment)), labelFont, Qt::AlignHCenter,
                          TextVerticalAlignment::top, noLimit, secondaryColor, false);
    }
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        if (!m_rects[i])
            continue;
        if (m_elements[i].dashed)
            Drawing::drawDashedRect(painter, *m_rects[i], kBarCornerRadius, m_elements[i].color);
        else
            Drawing::drawRect(painter, *m_rects[i], kBarCornerRadius, m_elements[i].color, true);
    }
}

RecordsChart::RecordsChart(QWidget* parent)
    : PlatformView(parent), m_startDate(Clock::now()), m_endDate(Clock::now()) {
    setInteractionEnabled(true);
}

RecordsChart::~RecordsChart() = default;

void RecordsChart::layoutViews() {
    QHash<QString, ChartDayView*> dayViews;
    for (const RecordsChartGeometry::Column& column :
         RecordsChartGeometry::columns(m_startDate, m_endDate, size())) {
        ChartDayView* view = m_dayViews.take(column.key);
        if (!view) {
            view = new ChartDayView(column.day, this);
            QPointer<RecordsChart> chart(this);
            view->clickHandler = [chart](const RecordsChartElement& element) {
                if (chart)
                    chart->performAction(Event::dataClicked, QVariant::fromValue(element.data));
            };
            view->show();
        }
        view->setGeometry(column.frame.toRect());
        view->setViewNeedsRedraw(true);
        dayViews.insert(column.key, view);
    }
    qDeleteAll(m_dayViews);
    m_dayViews = dayViews;

    QHash<QString, QList<RecordsChartElement>> grouped;
    for (const RecordsChartElement& element : m_elements)
        addElementToDays(element, grouped);
    updateDayViewElements(grouped);
}

void RecordsChart::updateDayViewElements(const QHash<QString, QList<RecordsChartElement>>& elementsByDay) {
    for (auto it = m_dayViews.cbegin(); it != m_dayViews.cend(); ++it) {
        it.value()->setElements(elementsByDay.value(it.key()));
        it.value()->setViewNeedsRedraw(true);
    }
}

void RecordsChart::addElementToDays(const RecordsChartElement& element,
                                    QHash<QString, QList<RecordsChartElement>>& grouped) {
    for (const QString& key : RecordsChartGeometry::dayKeys(element.startDate, element.endDate, element.dashed))
        grouped[key].append(element);
}
