#include "widget/Classes/VeltWidgetTimerView.h"

#include "widget/Classes/WidgetPainting.h"

#include "Plinth/DurationFormatter.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <numbers>

VeltWidgetTimerView::VeltWidgetTimerView(const WidgetModel& model, double padding)
    : m_model(model), m_padding(padding) {}

VeltWidgetTimerView::Trims VeltWidgetTimerView::ringTrims(double a, double day, double timer, double over) {
    const double m = 1.2 * a;
    const double O = over > 0 ? std::max(over, m) : over;
    double T = timer > 0 ? std::max(timer, m) : timer;
    double D = O > 0 ? 1 - T - O : (day > 0 ? std::max(day, m) : day);
    if (day > 0 && timer <= 0)
        D = std::max(day, 0.01 * m);
    if (timer > 0 && day <= 0 && O <= 0)
        T = std::max(timer, 0.01 * m);
    const double g = D > 0 && T > 0 ? a : 0;
    Trims trims;
    trims.timerFrom = D + g;
    trims.dayTo = D - g;
    const double e = D + T;
    trims.timerTo = e;
    trims.overtimeFrom = e;
    if (T > 0 && O > 0) {
        trims.dayTo -= a;
        trims.timerFrom -= a;
        trims.timerTo = e - a;
        trims.overtimeFrom = e + a;
    }
    if (O > 0 && T == 0) {
        trims.overtimeFrom += a;
        trims.dayTo -= a;
    }
    trims.overtimeTo = e + O;
    trims.trackFrom = std::max({trims.overtimeTo, trims.dayTo, trims.timerTo});
    trims.dayFrom = 0;
    trims.trackTo = 1.0;
    return trims;
}

VeltWidgetTimerView::Trims VeltWidgetTimerView::ringTrims(double gap) const {
    return ringTrims(gap, m_model.todayDayProgress, m_model.todayTimerProgress,
                     m_model.todayOvertimeProgress);
}

QRectF VeltWidgetTimerView::circle(const QRectF& rect) const {
    const QRectF inner = rect.adjusted(m_padding, m_padding, -m_padding, -m_padding);
    const double d = std::max(0.0, std::min(inner.width(), inner.height()));
    return QRectF(inner.center().x() - d / 2, inner.center().y() - d / 2, d, d);
}

void VeltWidgetTimerView::paint(QPainter& painter, const QRectF& rect, bool dark) const {
    const QRectF frame = circle(rect);
    const double d = frame.width();
    if (d <= 0)
        return;
    const double w = 0.22 * d;
    const double a = 0.11 / std::numbers::pi;
    const Trims trims = ringTrims(a);
    // The stroke is centred on the circle inscribed in the frame, so it reaches half a line
    // width beyond it on both sides.
    auto arc = [&](double from, double to, const WidgetModel::Paint& paint) {
        if (to <= from)
            return;
        QPainterPath path;
        path.arcMoveTo(frame, 90 - from * 360);
        path.arcTo(frame, 90 - from * 360, -(to - from) * 360);
        QPen pen(paint.resolve(dark), w, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.strokePath(path, pen);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    arc(trims.trackFrom, trims.trackTo, m_model.todayBackgroundColor);
    arc(trims.dayFrom, trims.dayTo, m_model.todayDayColor);
    arc(trims.timerFrom, trims.timerTo, m_model.todayTimerColor);
    arc(trims.overtimeFrom, trims.overtimeTo, m_model.todayOvertimeColor);

    using namespace WidgetPainting;
    const double total = m_model.timerStartDates.isEmpty() ? m_model.todayTotal : m_model.totalLiveTime;
    const QString totalText = DurationFormatter().hourMinuteString(total, false, true, false);
    const double x = m_model.todayTotal + m_model.totalLiveTime - m_model.totalExpectedWorkingTimeToday;
    const QPointF c = frame.center();
    const QRectF label(frame.left() + w, c.y() - 18, d - 2 * w, 16);
    drawLine(painter, label, totalText, font(TextStyle::body, QFont::Bold), WidgetColors::primary(dark),
             Qt::AlignHCenter, 0.5);
    painter.fillRect(QRectF(c.x() - d / 4, c.y() + 1, d / 2, 0.5), WidgetColors::primary(dark, 0.8));
    drawLine(painter, QRectF(label.left(), c.y() + 4, label.width(), 14), m_model.todayDifferenceText(),
             font(TextStyle::caption), differencePaint(x).resolve(dark), Qt::AlignHCenter, 0.5);
    painter.restore();
}
