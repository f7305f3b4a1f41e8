#include "widget/Classes/WidgetWindow.h"

#include "widget/Classes/FiguresWidgetViews.h"
#include "widget/Classes/TimerActivityWidgetView.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <limits>

namespace {

TimerActivityWidgetViewData::ColorScheme liveTimerScheme(WidgetColorScheme scheme) {
    switch (scheme) {
    case WidgetColorScheme::dark:
        return TimerActivityWidgetViewData::ColorScheme::dark;
    case WidgetColorScheme::light:
        return TimerActivityWidgetViewData::ColorScheme::light;
    case WidgetColorScheme::unspecified:
    case WidgetColorScheme::automatic:
        break;
    }
    return TimerActivityWidgetViewData::ColorScheme::automatic;
}

template <typename Entry> QList<QDateTime> entryDates(const Timeline<Entry>& timeline) {
    QList<QDateTime> dates;
    for (const Entry& entry : timeline.entries)
        dates.append(entry.date());
    return dates;
}

} // namespace

WidgetWindow::WidgetWindow(const PlacedWidget& placed, std::unique_ptr<WidgetRecordSource> source,
                           MainProgramBus bus, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint), m_placed(placed),
      m_source(std::move(source)), m_bus(std::move(bus)), m_factory(*m_source), m_provider(*m_source) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(pixelSize(placed.size));
    move(placed.position);
    m_clock.setSingleShot(true);
    connect(&m_clock, &QTimer::timeout, this, [this] {
        if (m_reloadAtWakeUp)
            reload();
        else
            showStep();
    });
    connect(&m_liveRefresh, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

WidgetWindow::~WidgetWindow() {
    // Stopping the source waits for its cloud requests while the main thread's events go on:
    // those events must find the whole window, so the source stops before any part goes.
    m_source->stop();
}

void WidgetWindow::setColorScheme(WidgetColorScheme scheme) {
    m_placed.colorScheme = scheme;
    reload();
}

void WidgetWindow::setWidgetSize(WidgetSize size) {
    if (!WidgetDescription::of(m_placed.kind).supportedSizes.contains(size))
        return;
    m_placed.size = size;
    setFixedSize(pixelSize(size));
    update();
}

void WidgetWindow::setSystemDark(bool dark) {
    m_systemDark = dark;
    update();
}

void WidgetWindow::setLuminanceReduced(bool reduced) {
    m_luminanceReduced = reduced;
    updateLiveRefresh();
    update();
}

void WidgetWindow::updateLiveRefresh() {
    const TimerActivityTimelineEntry* entry = liveTimerEntry();
    const int interval = entry && !entry->isPlaceholder
                             ? TimerActivityWidgetView(entry->data, m_luminanceReduced).refreshInterval()
                             : 0;
    if (interval == 0)
        m_liveRefresh.stop();
    else if (!m_liveRefresh.isActive() || m_liveRefresh.interval() != interval)
        m_liveRefresh.start(interval);
}

void WidgetWindow::reload() {
    const int request = ++m_request;
    if (m_placed.kind == WidgetKind::liveTimer) {
        m_provider.getTimeline(false, liveTimerScheme(m_placed.colorScheme),
                               [this, request](const Timeline<TimerActivityTimelineEntry>& timeline) {
                                   if (request != m_request)
                                       return;
                                   m_liveTimer = timeline;
                                   ++m_timelinesReceived;
                                   showStep();
                               });
        return;
    }
    m_factory.getTimeline(false, figuresAppearance(m_placed.colorScheme),
                          [this, request](const Timeline<WidgetTimelineEntry>& timeline) {
                              if (request != m_request)
                                  return;
                              m_figures = timeline;
                              ++m_timelinesReceived;
                              showStep();
                          });
}

void WidgetWindow::showStep() {
    const QDateTime now = Clock::now();
    const TimelineStep step = m_placed.kind == WidgetKind::liveTimer
                                  ? TimelineStep::at(entryDates(m_liveTimer), m_liveTimer.policy, now)
                                  : TimelineStep::at(entryDates(m_figures), m_figures.policy, now);
    const bool reloadNow = step.reloadAtWakeUp && step.wakeUp && *step.wakeUp <= now;
    m_shown = step.shownIndex;
    updateLiveRefresh();
    update();
    Q_EMIT timelineChanged();
    m_clock.stop();
    if (reloadNow) {
        reload();
        return;
    }
    if (step.wakeUp) {
        const qint64 wait = std::clamp<qint64>(now.msecsTo(*step.wakeUp), 0, std::numeric_limits<int>::max());
        m_reloadAtWakeUp = step.reloadAtWakeUp;
        m_clock.start(int(wait));
    }
}

const WidgetTimelineEntry* WidgetWindow::figuresEntry() const {
    if (m_placed.kind == WidgetKind::liveTimer || m_shown < 0 || m_shown >= m_figures.entries.size())
        return nullptr;
    return &m_figures.entries.at(m_shown);
}

const TimerActivityTimelineEntry* WidgetWindow::liveTimerEntry() const {
    if (m_placed.kind != WidgetKind::liveTimer || m_shown < 0 || m_shown >= m_liveTimer.entries.size())
        return nullptr;
    return &m_liveTimer.entries.at(m_shown);
}

void WidgetWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = rect();
    if (const auto* entry = liveTimerEntry()) {
        if (entry->isPlaceholder)
            painter.setOpacity(0.35);
        TimerActivityWidgetView(entry->data, m_luminanceReduced).paint(painter, area, m_systemDark);
        return;
    }
    const WidgetTimelineEntry* entry = figuresEntry();
    if (!entry) {
        painter.fillRect(area, palette().window());
        return;
    }
    if (entry->isPlaceholder)
        painter.setOpacity(0.35);
    paintFiguresWidget(painter, area, m_placed.kind, m_placed.size, entry->model, m_systemDark);
}

void WidgetWindow::click(const QPointF& position) {
    const auto* entry = liveTimerEntry();
    if (!entry || entry->isPlaceholder)
        return;
    for (const auto& button : TimerActivityWidgetView(entry->data).buttons(rect()))
        if (button.rect.contains(position)) {
            m_bus.toggleTimer(button.taskID);
            return;
        }
    m_bus.open(entry->data.recordDeepLink);
}

void WidgetWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressAt = event->position();
        m_dragging = false;
    }
}

void WidgetWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressAt)
        return;
    if (!m_dragging && (event->position() - *m_pressAt).manhattanLength() > 4)
        m_dragging = true;
    if (m_dragging)
        move((event->globalPosition() - *m_pressAt).toPoint());
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressAt || event->button() != Qt::LeftButton)
        return;
    if (m_dragging) {
        m_placed.position = pos();
        Q_EMIT moved(pos());
    } else {
        click(event->position());
    }
    m_pressAt.reset();
    m_dragging = false;
}

void WidgetWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QMenu* schemes = menu.addMenu(localized(QStringLiteral("WidgetColorSchemeMenu")));
    const QList<std::pair<WidgetColorScheme, QString>> choices = {
        {WidgetColorScheme::automatic, QStringLiteral("WidgetColorSchemeAutomatic")},
        {WidgetColorScheme::dark, QStringLiteral("WidgetColorSchemeDark")},
        {WidgetColorScheme::light, QStringLiteral("WidgetColorSchemeLight")}};
    for (const auto& [scheme, key] : choices) {
        QAction* action = schemes->addAction(localized(key));
        action->setCheckable(true);
        action->setChecked(m_placed.colorScheme == scheme ||
                           (scheme == WidgetColorScheme::automatic &&
                            m_placed.colorScheme == WidgetColorScheme::unspecified));
        connect(action, &QAction::triggered, this, [this, scheme] {
            setColorScheme(scheme);
            Q_EMIT moved(pos());
        });
    }
    const QList<WidgetSize>& sizes = WidgetDescription::of(m_placed.kind).supportedSizes;
    if (sizes.size() > 1) {
        QMenu* sizeMenu = menu.addMenu(localized(QStringLiteral("WidgetSizeMenu")));
        for (const WidgetSize size : sizes) {
            QAction* action = sizeMenu->addAction(localized(sizeNameKey(size)));
            action->setCheckable(true);
            action->setChecked(m_placed.size == size);
            connect(action, &QAction::triggered, this, [this, size] {
                setWidgetSize(size);
                Q_EMIT moved(pos());
            });
        }
    }
    menu.addAction(localized(QStringLiteral("WidgetRemoveWidget")), this, &WidgetWindow::removeRequested);
    menu.exec(event->globalPos());
}
