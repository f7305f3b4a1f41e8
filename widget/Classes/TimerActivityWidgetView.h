#pragma once

#include "widget/Classes/TimerActivityWidgetViewData.h"
#include "widget/Classes/WidgetPainting.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

class QPainter;

// The live-timer widget: the running (or last) task with its elapsed time and today's
// progress, or, while no timer runs, buttons for the recently tracked tasks.
class TimerActivityWidgetView {
public:
    // A play or stop control and the task it toggles.
    struct Button {
        QRectF rect;
        QString taskID;
    };

    // `luminanceReduced` while the desktop shows the widget dimmed.
    explicit TimerActivityWidgetView(const TimerActivityWidgetViewData& data, bool luminanceReduced = false)
        : m_data(data), m_luminanceReduced(luminanceReduced) {}

    // Whether the texts and the bar move with the clock between snapshots: a running timer
    // outside the widget mode.
    bool isLive() const;
    // How often a live view has something new to show, in milliseconds: every second while it
    // counts, every minute while dimmed; 0 for a view that does not move.
    int refreshInterval() const;
    // The timer row's text and the day total as drawn now.
    QString timerText() const;
    QString dayTotalText() const;
    // The done share of the working day that the bar shows, 0 to 1.
    double dayProgress() const;

    bool showsRecentTasks() const;
    // Edge insets of the content for the snapshot's display mode: top, leading, bottom, trailing.
    QRectF contentRect(const QRectF& rect) const;
    QList<Button> buttons(const QRectF& rect) const;
    bool isDark(bool systemDark) const;
    // The middle text of the working-day row as it is drawn in a widget of `rect`.
    WidgetPainting::FittedLine workingDayLabel(const QRectF& rect) const;
    void paint(QPainter& painter, const QRectF& rect, bool systemDark) const;

    // Only the low 24 bits of a colour value count.
    static QColor taskColor(quint64 value);

private:
    QRectF workingDayRow(const QRectF& rect) const;
    QRectF workingDayLabelRect(const QRectF& row) const;
    void paintTimer(QPainter& painter, const QRectF& rect, bool dark) const;
    void paintRecentTasks(QPainter& painter, const QRectF& rect, bool dark) const;
    void paintWorkingDay(QPainter& painter, const QRectF& row, bool dark) const;
    void paintProgress(QPainter& painter, const QRectF& bar, bool dark) const;

    // A live duration: counting as hours, minutes and seconds, or in words while dimmed.
    QString liveText(double seconds) const;

    const TimerActivityWidgetViewData& m_data;
    bool m_luminanceReduced;
};
