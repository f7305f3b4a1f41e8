#include "widget/Classes/TimerActivityWidgetView.h"

#include "widget/Classes/WidgetModel.h"
#include "widget/Classes/WidgetPainting.h"

#include "Plinth/Clock.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

using namespace WidgetPainting;

namespace {

using Mode = TimerActivityWidgetViewData::DisplayMode;

constexpr double kTimerControl = 32;
constexpr int kCountingInterval = 1000;
constexpr int kDimmedInterval = 60000;
constexpr double kTaskControl = 28;

QColor dimmedPrimary(bool dark) {
    return WidgetColors::primary(dark, 0.7);
}

// Play as a triangle, stop as a rounded square, in the given colour.
void paintControl(QPainter& painter, const QRectF& rect, bool running, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(rect.adjusted(1, 1, -1, -1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QPointF c = rect.center();
    const double s = rect.width() / 4;
    if (running) {
        painter.drawRoundedRect(QRectF(c.x() - s * 0.8, c.y() - s * 0.8, s * 1.6, s * 1.6), 2, 2);
    } else {
        QPainterPath triangle;
        triangle.moveTo(c.x() - s * 0.6, c.y() - s);
        triangle.lineTo(c.x() + s, c.y());
        triangle.lineTo(c.x() - s * 0.6, c.y() + s);
        triangle.closeSubpath();
        painter.drawPath(triangle);
    }
    painter.restore();
}

} // namespace

QColor TimerActivityWidgetView::taskColor(quint64 value) {
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

bool TimerActivityWidgetView::isLive() const {
    return m_data.timeStart && m_data.displayMode != Mode::widget;
}

int TimerActivityWidgetView::refreshInterval() const {
    if (!isLive())
        return 0;
    return m_luminanceReduced ? kDimmedInterval : kCountingInterval;
}

QString TimerActivityWidgetView::liveText(double seconds) const {
    const qint64 whole = std::max<qint64>(0, qint64(std::floor(seconds)));
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 % 60;
    if (m_luminanceReduced)
        return hours > 0 ? localized(QStringLiteral("LiveTimerRelativeHoursMinutes")).arg(hours).arg(minutes)
                         : localized(QStringLiteral("LiveTimerRelativeMinutes")).arg(minutes);
    const QString rest = QStringLiteral("%1:%2")
                             .arg(minutes, hours > 0 ? 2 : 1, 10, QLatin1Char('0'))
                             .arg(whole % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + rest : rest;
}

QString TimerActivityWidgetView::timerText() const {
    if (!m_data.timeStart)
        return QStringLiteral("00:00");
    if (!isLive())
        return m_data.elapsedTimeText();
    return liveText(double(m_data.timeStart->msecsTo(Clock::now())) / 1000.0);
}

QString TimerActivityWidgetView::dayTotalText() const {
    return isLive() ? liveText(m_data.dayTotal()) : DurationFormatter().stringFrom(m_data.dayTotal(), true);
}

double TimerActivityWidgetView::dayProgress() const {
    // Live, the bar runs from the day's start of work to its expected end with the clock.
    const double total = m_data.todayWorkingTime;
    return total > 0 ? std::clamp(m_data.dayTotal() / total, 0.0, 1.0) : 0.0;
}

bool TimerActivityWidgetView::showsRecentTasks() const {
    return !m_data.timeStart && !m_data.lastTasks.isEmpty();
}

bool TimerActivityWidgetView::isDark(bool systemDark) const {
    switch (m_data.userColorScheme) {
    case TimerActivityWidgetViewData::ColorScheme::light:
        return false;
    case TimerActivityWidgetViewData::ColorScheme::dark:
        return true;
    case TimerActivityWidgetViewData::ColorScheme::automatic:
        break;
    }
    return systemDark;
}

QRectF TimerActivityWidgetView::contentRect(const QRectF& rect) const {
    switch (m_data.displayMode) {
    case Mode::dynamicIsland:
        return rect.adjusted(0, 4, 0, -14);
    case Mode::liveActivity:
        return rect.adjusted(20, 20, -20, -20);
    case Mode::widget:
        break;
    }
    // The widget's 40-point vertical insets are meant for a taller surface than ours; we keep
    // the leading and trailing 20 and scale the vertical ones to the window.
    const double vertical = std::min(40.0, rect.height() * 0.1);
    return rect.adjusted(20, vertical, -20, -vertical);
}

QList<TimerActivityWidgetView::Button> TimerActivityWidgetView::buttons(const QRectF& rect) const {
    const QRectF content = contentRect(rect);
    QList<Button> result;
    if (showsRecentTasks()) {
        const double gridTop = content.top() + content.height() * 0.55;
        const double rowHeight = (content.bottom() - gridTop) / 2;
        const double columnWidth = content.width() / 2;
        const int shown = int(std::min<qsizetype>(m_data.lastTasks.size(), 4));
        for (int i = 0; i < shown; ++i) {
            const QRectF slot(content.left() + (i % 2) * columnWidth, gridTop + (i / 2) * rowHeight,
                              columnWidth, rowHeight);
            result.append(
                {QRectF(slot.left(), slot.center().y() - kTaskControl / 2, kTaskControl, kTaskControl),
                 m_data.lastTasks.at(i).uniqueID});
        }
        return result;
    }
    result.append({QRectF(content.left(), content.bottom() - kTimerControl, kTimerControl, kTimerControl),
                   m_data.taskID.value_or(QString())});
    return result;
}

void TimerActivityWidgetView::paint(QPainter& painter, const QRectF& rect, bool systemDark) const {
    const bool dark = isDark(systemDark);
    fillBackground(painter, rect, dark);
    if (showsRecentTasks())
        paintRecentTasks(painter, rect, dark);
    else
        paintTimer(painter, rect, dark);
}

QRectF TimerActivityWidgetView::workingDayRow(const QRectF& rect) const {
    const QRectF content = contentRect(rect);
    if (showsRecentTasks())
        return QRectF(content.left(), content.top(), content.width(), 16);
    const double columnWidth = (content.width() - 20) / 2;
    return QRectF(content.left() + columnWidth + 20, content.top(), columnWidth, 16);
}

QRectF TimerActivityWidgetView::workingDayLabelRect(const QRectF& row) const {
    // Centred between the ends of the scale, with the room the wider end leaves.
    const QFontMetricsF metrics(font(TextStyle::callout, QFont::Bold));
    const double inset = std::max(metrics.horizontalAdvance(QStringLiteral("0")),
                                  metrics.horizontalAdvance(m_data.workingHoursText())) +
                         6;
    return row.adjusted(inset, 0, -inset, 0);
}

FittedLine TimerActivityWidgetView::workingDayLabel(const QRectF& rect) const {
    return fitLine(localized(QStringLiteral("LiveActivityYourWorkday")),
                   font(TextStyle::callout, QFont::Bold), workingDayLabelRect(workingDayRow(rect)).width(),
                   0.5);
}

void TimerActivityWidgetView::paintWorkingDay(QPainter& painter, const QRectF& row, bool dark) const {
    const QColor color = dimmedPrimary(dark);
    const QFont bold = font(TextStyle::callout, QFont::Bold);
    drawLine(painter, row, QStringLiteral("0"), bold, color, Qt::AlignLeft);
    drawLine(painter, workingDayLabelRect(row), localized(QStringLiteral("LiveActivityYourWorkday")), bold,
             color, Qt::AlignHCenter, 0.5);
    drawLine(painter, row, m_data.workingHoursText(), bold, color, Qt::AlignRight);
}

void TimerActivityWidgetView::paintProgress(QPainter& painter, const QRectF& bar, bool dark) const {
    const double fraction = dayProgress();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WidgetColors::primary(dark, 0.15));
    painter.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
    painter.setBrush(dimmedPrimary(dark));
    painter.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * fraction, bar.height()),
                            bar.height() / 2, bar.height() / 2);
    painter.restore();
}

void TimerActivityWidgetView::paintTimer(QPainter& painter, const QRectF& rect, bool dark) const {
    const QRectF content = contentRect(rect);
    const QColor color = taskColor(m_data.color);
    const double columnWidth = (content.width() - 20) / 2;
    const QRectF left(content.left(), content.top(), columnWidth, content.height());
    const QRectF right(left.right() + 20, content.top(), columnWidth, content.height());

    drawLine(painter, QRectF(left.left(), left.top(), left.width(), 16), m_data.projectName,
             font(TextStyle::callout, QFont::Bold), color, Qt::AlignLeft);
    painter.save();
    painter.setFont(font(TextStyle::callout));
    painter.setPen(color);
    painter.drawText(QRectF(left.left(), left.top() + 21, left.width(), 32), Qt::AlignLeft | Qt::TextWordWrap,
                     m_data.taskName);
    painter.restore();

    const bool running = m_data.timeStart.has_value();
    const QRectF control(left.left(), left.bottom() - kTimerControl, kTimerControl, kTimerControl);
    paintControl(painter, control, running, color);
    drawLine(painter,
             QRectF(control.right() + 10, control.top(), left.right() - control.right() - 10, kTimerControl),
             timerText(), font(TextStyle::title, QFont::DemiBold), color, Qt::AlignLeft, 0.5);

    painter.fillRect(QRectF(left.right() + 9.5, content.top(), 1, content.height()),
                     WidgetColors::primary(dark, 0.2));

    paintWorkingDay(painter, workingDayRow(rect), dark);
    paintProgress(painter, QRectF(right.left(), right.top() + 24, right.width(), 4), dark);
    drawLine(painter, QRectF(right.left(), right.bottom() - kTimerControl, right.width(), kTimerControl),
             dayTotalText(), font(TextStyle::title, QFont::DemiBold), dimmedPrimary(dark), Qt::AlignHCenter,
             0.5);
}

void TimerActivityWidgetView::paintRecentTasks(QPainter& painter, const QRectF& rect, bool dark) const {
    const QRectF content = contentRect(rect);
    paintWorkingDay(painter, workingDayRow(rect), dark);
    paintProgress(painter, QRectF(content.left(), content.top() + 20, content.width(), 4), dark);
    drawLine(painter, QRectF(content.left(), content.top() + 28, content.width(), 24),
             DurationFormatter().stringFrom(m_data.dayTotal(), true),
             font(TextStyle::title2, QFont::DemiBold), dimmedPrimary(dark), Qt::AlignHCenter, 0.5);
    const QList<Button> controls = buttons(rect);
    const double columnWidth = content.width() / 2;
    for (int i = 0; i < controls.size(); ++i) {
        const auto& task = m_data.lastTasks.at(i);
        const QRectF& control = controls.at(i).rect;
        paintControl(painter, control, false, taskColor(task.color));
        const double labelLeft = control.right() + 6;
        const double labelWidth = content.left() + (i % 2 + 1) * columnWidth - labelLeft - 4;
        drawLine(painter, QRectF(labelLeft, control.top() + 1, labelWidth, 14), task.name,
                 font(TextStyle::caption2, QFont::DemiBold), WidgetColors::primary(dark), Qt::AlignLeft);
        drawLine(painter, QRectF(labelLeft, control.top() + 15, labelWidth, 12), task.projectName,
                 systemFont(9), WidgetColors::primary(dark), Qt::AlignLeft);
    }
}
