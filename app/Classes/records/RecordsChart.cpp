#include "app/Classes/records/RecordsChart.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/ChartText.h"
#include "app/Classes/charts/RecordsChartGeometry.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/settings/DateFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "PlinthWidgets/Drawing.h"

#include <QtCore/QLocale>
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

// ICU builds a formatter, and a pattern generator for the locale's clock, for every text it
// writes; a strip paints the same titles and hours again and again, so their texts are kept
// until the locale changes.
class TextCache {
public:
    QString text(const QString& key, const std::function<QString()>& make) {
        const QString locale = QLocale().name();
        if (locale != m_locale || m_texts.size() > kMaximumTexts) {
            m_texts.clear();
            m_locale = locale;
        }
        auto found = m_texts.constFind(key);
        if (found == m_texts.cend())
            found = m_texts.insert(key, make());
        return *found;
    }

private:
    static constexpr qsizetype kMaximumTexts = 4096;
    QString m_locale;
    QHash<QString, QString> m_texts;
};

QString titleText(const QDateTime& day) {
    static TextCache cache;
    return cache.text(day.toString(QStringLiteral("yyyyMMdd")), [&day] {
        DateFormatter formatter;
        formatter.setDateFormat(QStringLiteral("EE d"));
        return formatter.string(day).remove(QLatin1Char('.'));
    });
}

QString hourText(const QDateTime& moment) {
    static TextCache cache;
    const QDateTime hour = Date::nearestHour(moment.toLocalTime()).toLocalTime();
    return cache.text(QString::number(hour.time().hour()), [&hour] {
        DateFormatter formatter;
        formatter.setDateFormat(Date::hourFormatRespectingLocale());
        return formatter.string(hour);
    });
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
    Drawing::drawRect(
        painter, QRectF(0, 0, w, h), kCornerRadius,
        NamedColors::named(QStringLiteral("recordCellBackgroundColor_macOS"), weekend ? 0.6 : 1.0), true);
    const QColor titleColor = NamedColors::named(QStringLiteral("titleColor"), weekend ? 0.5 : 1.0);
    QColor secondaryColor = titleColor;
    secondaryColor.setAlphaF(0.6);
    const double noLimit = std::numeric_limits<double>::max();
    ChartText::draw(painter, QPointF(w / 2, kTitleTop), titleText(m_date), Charts::standardFont(12),
                    Qt::AlignHCenter, TextVerticalAlignment::top, noLimit, titleColor);

    QList<RecordsChartGeometry::Bar> bars;
    bars.reserve(m_elements.size());
    for (const RecordsChartElement& element : m_elements)
        bars.append({element.startDate, element.endDate});
    const RecordsChartGeometry::ColumnLayout layout =
        RecordsChartGeometry::layoutColumn(bars, m_date, size());
    m_rects = layout.rects;
    if (!layout.rangeStart)
        return;

    const double axisLeft = RecordsChartGeometry::axisInset;
    const double axisRight = w - RecordsChartGeometry::axisInset;
    const QFont labelFont = Charts::standardFont(10);
    const QList<std::pair<double, QDateTime>> ends = {{axisLeft, *layout.rangeStart},
                                                      {axisRight, *layout.rangeEnd}};
    for (const auto& [x, moment] : ends) {
        Drawing::drawCircle(painter, QRectF(x - 1.5, h - kAxisDotsFromBottom, 3, 3), secondaryColor, true);
        ChartText::draw(painter, QPointF(x, h - kAxisLabelsFromBottom), hourText(moment), labelFont,
                        Qt::AlignHCenter, TextVerticalAlignment::top, noLimit, secondaryColor);
    }
    // Solid bars straight through the painter's rounded rectangle, which skips building a
    // path for each of the thousands of bars a month holds.
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        if (!m_rects[i] || !(m_rects[i]->width() > 0))
            continue;
        if (m_elements[i].dashed) {
            Drawing::drawDashedRect(painter, *m_rects[i], kBarCornerRadius, m_elements[i].color);
            painter.setPen(Qt::NoPen);
        } else {
            painter.setBrush(m_elements[i].color);
            painter.drawRoundedRect(*m_rects[i], kBarCornerRadius, kBarCornerRadius);
        }
    }
}

RecordsChart::RecordsChart(QWidget* parent)
    : PlatformView(parent), m_startDate(Clock::now()), m_endDate(Clock::now()) {
    setInteractionEnabled(true);
}

RecordsChart::~RecordsChart() = default;

void RecordsChart::layoutViews() {
    QHash<QString, ChartDayView*> dayViews;
    QList<RecordsChartGeometry::Column> columns =
        RecordsChartGeometry::columns(m_startDate, m_endDate, size());
    for (RecordsChartGeometry::Column& column : columns) {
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
        // The bars below are placed in UTC, where comparing takes no time-zone work.
        column.day = column.day.toUTC();
        column.next = column.next.toUTC();
    }
    qDeleteAll(m_dayViews);
    m_dayViews = dayViews;

    QHash<QString, QList<RecordsChartElement>> grouped;
    RecordsChartGeometry::UtcConverter utc;
    for (RecordsChartElement element : m_elements) {
        element.startDate = utc.toUtc(element.startDate);
        element.endDate = utc.toUtc(element.endDate);
        for (qsizetype index :
             RecordsChartGeometry::columnsOf(columns, element.startDate, element.endDate, element.dashed))
            grouped[columns[index].key].append(element);
    }
    updateDayViewElements(grouped);
}

void RecordsChart::updateDayViewElements(const QHash<QString, QList<RecordsChartElement>>& elementsByDay) {
    for (auto it = m_dayViews.cbegin(); it != m_dayViews.cend(); ++it) {
        it.value()->setElements(elementsByDay.value(it.key()));
        it.value()->setViewNeedsRedraw(true);
    }
}
