#pragma once

#include "app/SharedClasses/MenubarStatusItemData.h"
#include "Plinth/DurationFormatter.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <optional>

class StatusItem;

// Draws the helper's status item from one MenubarStatusItemData record: a pill with rounded
// ends out of which the running time, today's total, the task's name, a colourless day
// ring or a small clock are cut, with the task's colour (a dot or the ring) and the overtime
// part of the ring drawn over it. Hosts that give every icon a square get the square form:
// the ring, dot or clock alone, and the time and task in the tool tip. Main thread only.
class MenubarStatusItemRenderer : public QObject {
    Q_OBJECT
public:
    // Room the host's bar leaves above and below the pill, in pixels.
    static constexpr int barThickness = 22;
    static constexpr int heightPadding = 6;
    static constexpr double maxDayProgress = 12.566370614359172;
    static constexpr int maxTaskTextWidth = 90;
    static constexpr int clockIntervalMs = 60000;
    // The square icon's side, large enough for hosts that scale icons up.
    static constexpr int squareSide = 64;

    enum class Indicator { none, dot, colouredRing, cutoutRing, clock };

    // What the row shows, worked out from `data` at one moment.
    struct Row {
        Indicator indicator = Indicator::none;
        double progress = 0;
        std::optional<QColor> taskColor;
        std::optional<QString> timeText;
        std::optional<QString> taskText;
    };

    explicit MenubarStatusItemRenderer(StatusItem& statusItem);

    DurationFormatter durationFormatter;
    MenubarStatusItemData data;

    // Redraws the status item from `data`; also what the clock's timer runs.
    void update();

    // Sum of the running timers' times until now, in seconds.
    double runningTime() const;
    double dayProgress() const;
    QString dailyTotalText() const;
    Row row() const;
    QImage pillImage(const Row& row) const;
    QImage squareImage(const Row& row) const;
    QString toolTip(const Row& row) const;
    bool isClockTimerActive() const { return m_clockUpdateTimer.isActive(); }

    // The pill's colour; the host's bar shows through the holes.
    static QColor pillColor();
    static QColor warningColor();
    // The side of the dot, ring and clock in the pill.
    static int indicatorSize();

private:
    StatusItem& m_statusItem;
    QTimer m_clockUpdateTimer;
};
