#pragma once

#include "widget/Classes/MainProgramBus.h"
#include "widget/Classes/TimerActivityTimelineProvider.h"
#include "widget/Classes/VeltWidgetTimelineFactory.h"
#include "widget/Classes/WidgetConfiguration.h"
#include "widget/Classes/WidgetRecordSource.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <memory>

// One placed widget as a small frameless window: it asks its provider for a timeline, shows
// the entry of the moment, switches at each entry's date and asks again by the timeline's
// policy or when the main program announces a change.
class WidgetWindow : public QWidget {
    Q_OBJECT
public:
    WidgetWindow(const PlacedWidget& placed, std::unique_ptr<WidgetRecordSource> source, MainProgramBus bus,
                 QWidget* parent = nullptr);
    ~WidgetWindow() override;

    const PlacedWidget& placed() const { return m_placed; }
    void setColorScheme(WidgetColorScheme scheme);
    // One of the sizes the kind offers; another is ignored.
    void setWidgetSize(WidgetSize size);
    // Also when a request is still out: the newer answer wins.
    void reload();
    // How many timelines arrived; the tests wait on it.
    int timelinesReceived() const { return m_timelinesReceived; }
    // The entry on show, for the tests: none before the first timeline.
    const WidgetTimelineEntry* figuresEntry() const;
    const TimerActivityTimelineEntry* liveTimerEntry() const;
    // The system's scheme, for a widget that follows it.
    void setSystemDark(bool dark);
    // While the desktop shows the widget dimmed, live texts speak in minutes.
    void setLuminanceReduced(bool reduced);
    // How often a live timer on show is redrawn, in milliseconds; 0 while nothing moves.
    int liveRefreshInterval() const { return m_liveRefresh.isActive() ? m_liveRefresh.interval() : 0; }

Q_SIGNALS:
    void timelineChanged();
    void moved(const QPoint& position);
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showStep();
    void updateLiveRefresh();
    void click(const QPointF& position);

    PlacedWidget m_placed;
    std::unique_ptr<WidgetRecordSource> m_source;
    MainProgramBus m_bus;
    VeltWidgetTimelineFactory m_factory;
    TimerActivityTimelineProvider m_provider;
    Timeline<WidgetTimelineEntry> m_figures;
    Timeline<TimerActivityTimelineEntry> m_liveTimer;
    int m_shown = -1;
    int m_request = 0;
    int m_timelinesReceived = 0;
    bool m_systemDark = false;
    bool m_luminanceReduced = false;
    QTimer m_clock;
    QTimer m_liveRefresh;
    bool m_reloadAtWakeUp = false;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
};
