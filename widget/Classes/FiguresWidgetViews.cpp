#include "widget/Classes/FiguresWidgetViews.h"

#include "widget/Classes/VeltWidgetChartView.h"
#include "widget/Classes/VeltWidgetTimerView.h"
#include "widget/Classes/WidgetPainting.h"

#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"

#include <QtCore/QLocale>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>

using namespace WidgetPainting;

namespace {

constexpr double kMonthLabelHeight = 9;

QString startText(const std::optional<QDateTime>& date) {
    if (!date)
        return QStringLiteral("-");
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss"));
    if (format.contains(QLatin1Char('a'), Qt::CaseInsensitive))
        format.remove(QLatin1Char(' '));
    return QLocale().toString(date->toLocalTime().time(), format);
}

// "This week" over the week's total and difference.
void drawWeekSummary(QPainter& painter, const QRectF& rect, const WidgetModel& model, bool dark,
                     Qt::Alignment alignment) {
    drawLine(painter, QRectF(rect.left(), rect.top(), rect.width(), 12),
             localized(QStringLiteral("WidgetThisWeek")), font(TextStyle::caption2),
             WidgetColors::primary(dark), alignment);
    const double x = model.weekTotal + model.totalLiveTime - model.totalExpectedWorkingTimeWeek;
    drawTotalLine(painter, QRectF(rect.left(), rect.top() + 13, rect.width(), 14),
                  model.weekTotal + model.totalLiveTime, model.weekDifferenceText(), x, dark, alignment);
}

} // namespace

bool figuresDark(const WidgetModel& model, bool systemDark) {
    return model.colorScheme ? *model.colorScheme == WidgetAppearance::dark : systemDark;
}

void drawTotalLine(QPainter& painter, const QRectF& rect, double total, const QString& difference,
                   double differenceValue, bool dark, Qt::Alignment alignment) {
    const QString totalText = DurationFormatter().stringFrom(total, true);
    const QFont bold = font(TextStyle::footnote, QFont::Bold);
    const QFont plain = font(TextStyle::footnote);
    const double totalWidth = QFontMetricsF(bold).horizontalAdvance(totalText);
    const double differenceWidth =
        difference.isEmpty() ? 0 : QFontMetricsF(plain).horizontalAdvance(difference) + 2;
    const double width = std::min(rect.width(), totalWidth + differenceWidth);
    double left = rect.left();
    if (alignment & Qt::AlignHCenter)
        left = rect.center().x() - width / 2;
    const double share = width > 0 ? totalWidth / (totalWidth + differenceWidth) : 1;
    drawLine(painter, QRectF(left, rect.top(), width * share, rect.height()), totalText, bold,
             WidgetColors::primary(dark), Qt::AlignLeft, 0.0001);
    if (!difference.isEmpty())
        drawLine(painter, QRectF(left + width * share, rect.top(), width * (1 - share), rect.height()),
                 difference, plain, differencePaint(differenceValue).resolve(dark), Qt::AlignRight, 0.0001);
}

double TodayTimerWidgetView::ringColumnWidth(double width) const {
    return (m_family == WidgetSize::medium ? 0.42 : 1.0) * width;
}

void TodayTimerWidgetView::paint(QPainter& painter, const QRectF& rect, bool systemDark) const {
    const bool dark = figuresDark(m_model, systemDark);
    fillBackground(painter, rect, dark);
    if (!m_model.cloudAvailable) {
        drawMessage(painter, rect, localized(QStringLiteral("WidgetSyncDisabledMessage")), dark);
        return;
    }
    const QRectF content = rect.adjusted(8, 10, -8, -8);
    const double columnWidth = std::min(content.width(), ringColumnWidth(rect.width()));
    const QRectF column(content.left(), content.top(), columnWidth, content.height());
    const double dayRowHeight = 28;
    const QRectF ringRect(column.left() + 12, column.top(), column.width() - 24,
                          column.height() - dayRowHeight + 6);
    VeltWidgetTimerView(m_model, 10).paint(painter, ringRect, dark);

    const QRectF dayRow(column.left() + 8, column.bottom() - dayRowHeight, column.width() - 16, dayRowHeight);
    const double half = dayRow.width() / 2;
    drawLine(painter, QRectF(dayRow.left(), dayRow.top(), half, 12),
             localized(QStringLiteral("WidgetDayStart")), font(TextStyle::caption2),
             WidgetColors::primary(dark), Qt::AlignLeft, 0.0001);
    drawLine(painter, QRectF(dayRow.left(), dayRow.top() + 13, half, 14), startText(m_model.dayStartDate),
             font(TextStyle::footnote, QFont::Bold), WidgetColors::primary(dark), Qt::AlignLeft, 0.0001);
    // The end is a projection while timers run.
    const double endOpacity = m_model.timerStartDates.isEmpty() ? 1.0 : 0.6;
    drawLine(painter, QRectF(dayRow.left() + half, dayRow.top(), half, 12),
             localized(QStringLiteral("WidgetDayEnd")), font(TextStyle::caption2),
             WidgetColors::primary(dark, endOpacity), Qt::AlignRight, 0.0001);
    drawLine(painter, QRectF(dayRow.left() + half, dayRow.top() + 13, half, 14), m_model.dayEndTimeText(),
             font(TextStyle::footnote, QFont::Bold), WidgetColors::primary(dark, endOpacity), Qt::AlignRight,
             0.0001);

    if (m_family != WidgetSize::medium)
        return;
    const QRectF week(column.right() + 16, content.top(), content.right() - column.right() - 16 - 12,
                      content.height());
    const double summaryHeight = 27;
    const auto elements = m_model.weekChartElements();
    VeltWidgetChartView(elements, 0.06)
        .paint(painter, QRectF(week.left(), week.top(), week.width(), week.height() - summaryHeight - 8),
               dark);
    drawWeekSummary(painter, QRectF(week.left(), week.bottom() - summaryHeight, week.width(), summaryHeight),
                    m_model, dark, Qt::AlignLeft);
}

void WeekWidgetView::paint(QPainter& painter, const QRectF& rect, bool systemDark) const {
    const bool dark = figuresDark(m_model, systemDark);
    fillBackground(painter, rect, dark);
    if (!m_model.cloudAvailable) {
        drawMessage(painter, rect, localized(QStringLiteral("WidgetSyncDisabledMessage")), dark);
        return;
    }
    const QRectF content = rect.adjusted(16, 8, -16, -8);
    const double summaryHeight = 27;
    const auto elements = m_model.weekChartElements();
    VeltWidgetChartView(elements, 0.06)
        .paint(painter,
               QRectF(content.left(), content.top(), content.width(), content.height() - summaryHeight - 8),
               dark);
    drawWeekSummary(painter,
                    QRectF(content.left(), content.bottom() - summaryHeight, content.width(), summaryHeight),
                    m_model, dark, Qt::AlignHCenter);
}

QList<QRectF> VeltWidgetMonthView::cells(const QRectF& rect) const {
    const int count = int(std::min<qsizetype>(m_elements.size(), 42));
    const double width = rect.width() / 7;
    const double height = rect.height() / 6;
    QList<QRectF> result;
    for (int i = 0; i < count; ++i)
        result.append(QRectF(rect.left() + (i % 7) * width, rect.top() + (i / 7) * height, width, height));
    return result;
}

QRectF VeltWidgetMonthView::dot(const QRectF& cell, double progress) {
    const QRectF space(cell.left(), cell.top(), cell.width(),
                       std::max(0.0, cell.height() - kMonthLabelHeight - 2));
    const double d = std::min(space.width(), space.height()) * std::clamp(progress, 0.0, 1.0);
    return QRectF(space.center().x() - d / 2, space.center().y() - d / 2, d, d);
}

void VeltWidgetMonthView::paint(QPainter& painter, const QRectF& rect, bool dark) const {
    const QList<QRectF> rects = cells(rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < rects.size(); ++i) {
        const auto& element = m_elements.at(i);
        const QRectF& cell = rects.at(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(element.progressColor.resolve(dark));
        painter.drawEllipse(dot(cell, element.progress));
        drawLine(painter,
                 QRectF(cell.left(), cell.bottom() - kMonthLabelHeight, cell.width(), kMonthLabelHeight),
                 element.label, systemFont(7), element.labelColor.resolve(dark), Qt::AlignHCenter, 0.5);
    }
    painter.restore();
}

void MonthWidgetView::paint(QPainter& painter, const QRectF& rect, bool systemDark) const {
    const bool dark = figuresDark(m_model, systemDark);
    fillBackground(painter, rect, dark);
    if (!m_model.cloudAvailable) {
        drawMessage(painter, rect, localized(QStringLiteral("WidgetSyncDisabledMessage")), dark);
        return;
    }
    const QRectF content = rect.adjusted(6, 8, -6, -8);
    const double lineHeight = 14;
    const auto elements = m_model.monthChartElements();
    VeltWidgetMonthView(elements).paint(
        painter, QRectF(content.left(), content.top(), content.width(), content.height() - lineHeight - 2),
        dark);
    const double x = m_model.monthTotal + m_model.totalLiveTime - m_model.totalExpectedWorkingTimeMonth;
    drawTotalLine(painter, QRectF(content.left(), content.bottom() - lineHeight, content.width(), lineHeight),
                  m_model.monthTotal + m_model.totalLiveTime, m_model.monthDifferenceText(), x, dark,
                  Qt::AlignHCenter);
}

void paintFiguresWidget(QPainter& painter, const QRectF& rect, WidgetKind kind, WidgetSize size,
                        const WidgetModel& model, bool systemDark) {
    switch (kind) {
    case WidgetKind::today:
        TodayTimerWidgetView(model, size).paint(painter, rect, systemDark);
        break;
    case WidgetKind::week:
        WeekWidgetView(model).paint(painter, rect, systemDark);
        break;
    case WidgetKind::month:
        MonthWidgetView(model).paint(painter, rect, systemDark);
        break;
    case WidgetKind::liveTimer:
        break;
    }
}
