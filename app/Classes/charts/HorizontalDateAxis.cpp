#include "app/Classes/charts/HorizontalDateAxis.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/ChartTexts.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/settings/DateFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/Drawing.h"

#include <QtGui/QPainter>

#include <cmath>

namespace {

double textWidth(const QString& text, double fontSize) {
    return ChartTexts::lineSize(text, Charts::standardFont(fontSize)).width();
}

} // namespace

HorizontalDateAxis::HorizontalDateAxis(double fontSize, QWidget* parent)
    : PlatformView(parent), m_fixedHeight(std::ceil(fontSize * 1.8)), m_fontSize(fontSize),
      m_dateFormatter(std::make_unique<DateFormatter>()) {}

HorizontalDateAxis::~HorizontalDateAxis() = default;

void HorizontalDateAxis::setLeftPadding(double padding) {
    m_leftPadding = padding;
    setViewNeedsRedraw(true);
}

void HorizontalDateAxis::setElementWidth(double width) {
    m_elementWidth = width;
    setViewNeedsRedraw(true);
}

void HorizontalDateAxis::setElementSpacing(double spacing) {
    m_elementSpacing = spacing;
    setViewNeedsRedraw(true);
}

void HorizontalDateAxis::setGroupingMode(DateGroupingMode mode) {
    if (mode != m_groupingMode)
        m_labels.clear();
    m_groupingMode = mode;
    setViewNeedsRedraw(true);
}

void HorizontalDateAxis::setDates(const QList<QDateTime>& dates) {
    // A layout hands the same dates again: their labels stay.
    if (dates != m_dates)
        m_labels.clear();
    m_dates = dates;
    setViewNeedsRedraw(true);
}

HorizontalDateAxis::Label& HorizontalDateAxis::label(const QDateTime& date) {
    const qint64 key = date.toSecsSinceEpoch();
    auto found = m_labels.find(key);
    if (found == m_labels.end()) {
        Label made;
        made.text.setText(m_dateFormatter->string(date));
        made.text.setTextFormat(Qt::PlainText);
        made.weekend = Date::isWeekendDate(date);
        found = m_labels.insert(key, made);
    }
    return *found;
}

double HorizontalDateAxis::elementStart(int index) const {
    return ChartGeometry::elementStart(m_leftPadding, m_elementWidth, m_elementSpacing, index,
                                       int(m_dates.size()));
}

std::optional<QDateTime> HorizontalDateAxis::date(const QPointF& position) const {
    const double quotient = (position.x() - m_leftPadding) / (m_elementWidth + m_elementSpacing);
    if (!std::isfinite(quotient))
        return std::nullopt;
    const double index = std::round(quotient);
    if (index < 0 || index >= double(m_dates.size()))
        return std::nullopt;
    return m_dates[qsizetype(index)];
}

void HorizontalDateAxis::redraw(QPainter& painter) {
    m_currentPeriod = ChartGeometry::currentPeriod(Clock::now(), m_groupingMode);
    if (m_groupingMode == DateGroupingMode::month && m_dates.size() >= 16)
        drawMonthSpan(painter);
    else
        drawElementLabels(painter);
}

void HorizontalDateAxis::drawElementLabels(QPainter& painter) {
    const QString sample =
        m_dates.isEmpty() ? m_dateFormatter->string(Clock::now()) : label(m_dates.last()).text.text();
    const ChartGeometry::DateLabelPlan plan =
        ChartGeometry::dateLabelPlan(m_elementWidth, m_fontSize, textWidth(sample, m_fontSize),
                                     textWidth(sample, ChartGeometry::smallLabelFontSize));
    const QColor tickColor = NamedColors::named(QStringLiteral("titleColor"), 0.5);
    // The ticks, a point thick along y = 2.5, as whole-pixel rectangles: a year has 366.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < m_dates.size(); ++i)
        painter.fillRect(QRectF(elementStart(i), 2, m_elementWidth, 1), tickColor);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < m_dates.size(); ++i) {
        if (!plan.thinned || i % 2 != 0)
            drawLabel(painter, m_dates[i], i, plan.fontSize);
    }
}

void HorizontalDateAxis::drawLabel(QPainter& painter, const QDateTime& date, int index, double fontSize) {
    Label& text = label(date);
    QColor color = NamedColors::named(QStringLiteral("titleColor"));
    if (m_currentPeriod.contains(date))
        color = NamedColors::named(QStringLiteral("titleHighlightColor"));
    else if (m_groupingMode == DateGroupingMode::day && text.weekend)
        color = NamedColors::named(QStringLiteral("titleColor"), 0.5);
    const QFont font = Charts::standardFont(fontSize);
    if (text.fontSize != fontSize) {
        text.text.prepare(QTransform(), font);
        text.fontSize = fontSize;
    }
    // Centred on the slot, its lower edge on the axis's.
    const QSizeF size = text.text.size();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawStaticText(
        QPointF(elementStart(index) + m_elementWidth / 2 - size.width() / 2, height() - size.height()),
        text.text);
}

void HorizontalDateAxis::drawMonthSpan(QPainter& painter) {
    Drawing::drawLine(painter, QPointF(0, 2.5), QPointF(width(), 2.5),
                      NamedColors::named(QStringLiteral("titleColor"), 0.5));
    const qint64 months = ChartGeometry::monthSpan(m_dates.first(), m_dates.last());
    const QString text = QStringLiteral("~") + QString::number(months) + QLatin1Char(' ') +
                         localized(QStringLiteral("Months"));
    ChartTexts::drawLine(painter, QPointF(width() / 2.0, height()), text, Charts::standardFont(m_fontSize),
                         Qt::AlignHCenter, TextVerticalAlignment::bottom,
                         NamedColors::named(QStringLiteral("titleColor")));
}

void HorizontalHoursAxis::redraw(QPainter& painter) {
    Drawing::drawLine(painter, QPointF(0, 0), QPointF(width(), 0),
                      NamedColors::named(QStringLiteral("titleColor"), 0.5));
    dateFormatter().setLocalizedDateFormatFromTemplate(QStringLiteral("HH:mm"));
    const QString sample = dateFormatter().string(dates().isEmpty() ? Clock::now() : dates().last());
    const bool fits = textWidth(sample, fontSize()) <= elementWidth() * 4 + elementSpacing() * 3;
    for (int i = 0; i < dates().size(); ++i) {
        if (ChartGeometry::hourLabelShown(i, fits))
            drawLabel(painter, dates()[i], i, fontSize());
    }
}

void HorizontalHoursAxis::drawLabel(QPainter& painter, const QDateTime& date, int index, double fontSize) {
    const double x = leftPadding() + (elementWidth() + elementSpacing()) * index + elementWidth() / 2;
    // The hour composed on the slot's day: counted on from its start, the hours after a clock
    // change would read one off.
    DateComponents parts = Date::dateComponentsFromDate(Date::startOfDay(date));
    parts.hour = index;
    const QDateTime hour = Date::calendar().date(parts);
    ChartTexts::drawLine(painter, QPointF(x, height()), dateFormatter().string(hour),
                         Charts::standardFont(fontSize), Qt::AlignHCenter, TextVerticalAlignment::bottom,
                         NamedColors::named(QStringLiteral("titleColor")));
}
