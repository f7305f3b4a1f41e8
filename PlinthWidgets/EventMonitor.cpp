#include "PlinthWidgets/EventMonitor.h"

#include <QtCore/QCoreApplication>

class EventMonitor::Filter : public QObject {
public:
    Filter(const QSet<QEvent::Type>& mask, Handler handler) : m_mask(mask), m_handler(std::move(handler)) {}

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!m_mask.contains(event->type()))
            return false;
        return !m_handler(receiver, event);
    }

private:
    QSet<QEvent::Type> m_mask;
    Handler m_handler;
};

EventMonitor::EventMonitor(QSet<QEvent::Type> mask) : m_mask(std::move(mask)) {}

EventMonitor::~EventMonitor() {
    stop();
}

void EventMonitor::startLocal(Handler handler) {
    // A monitor that nobody can remove any more would outlive its owner: replace it.
    stop();
    m_monitor = std::make_unique<Filter>(m_mask, std::move(handler));
    QCoreApplication::instance()->installEventFilter(m_monitor.get());
}

void EventMonitor::stop() {
    if (!m_monitor)
        return;
    QCoreApplication::instance()->removeEventFilter(m_monitor.get());
    m_monitor.reset();
}
