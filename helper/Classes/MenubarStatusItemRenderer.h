#pragma once

#include "app/SharedClasses/MenubarStatusItemData.h"
#include "Plinth/DurationFormatter.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <functional>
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
    // One line of text leaves 6, two lines 1.
    static constexpr int singleHeightPadding = 6;
    static constexpr int doubleHeightPadding = 1;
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
        // The task over the time in small type, where the bar has little room across.
        bool twoLines = false;
        // None keeps the padding of the update before.
        std::optional<int> heightPadding;
    };

    explicit MenubarStatusItemRenderer(StatusItem& statusItem);
    ~MenubarStatusItemRenderer() override;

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
    int heightPadding() const { return m_heightPadding; }

    // Whether the bar leaves little room across, which puts a task and a long time on two
    // lines; by default a panel at a side of the primary screen.
    std::function<bool()> barIsNarrow;
    // Whether the panel is drawn in the desktop's palette, as the Qt desktops' panels are; by
    // default KDE Plasma and LXQt. Other desktops' panels are dark in light and dark schemes
    // alike (GNOME's top bar, Xfce's, Cinnamon's).
    std::function<bool()> panelFollowsPalette;

    // The pill's colour, the panel's text colour, as the bar's own items are drawn: the text
    // colour of the desktop's palette where the panel follows it, else white. The bar shows
    // through the holes. It follows changes of the palette.
    QColor pillColor() const;
    static QColor warningColor();
    // The side of the dot, ring and clock in the pill.
    static int indicatorSize();
    // The width of a text whose digits each take the widest digit's room.
    static double monospacedDigitsWidth(const QFont& font, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StatusItem& m_statusItem;
    QTimer m_clockUpdateTimer;
    int m_heightPadding = singleHeightPadding;
};
