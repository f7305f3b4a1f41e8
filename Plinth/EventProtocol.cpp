#include "Plinth/EventProtocol.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/DelayedAction.h"

#include <cmath>

TargetActionWrapper::TargetActionWrapper(QObject* target, Action action, double delay)
    : m_target(target), m_action(std::move(action)) {
    // NaN compares false, so it gives an immediate record like 0 and negative delays.
    if (delay > 0.0)
        m_delayedAction = std::make_shared<DelayedAction>(delay);
}

bool TargetActionWrapper::hasTarget() const {
    return !m_target.isNull();
}

void TargetActionWrapper::performAction(EventProtocol* sender, const QVariant& data) const {
    if (!m_delayedAction) {
        if (QObject* target = m_target.data())
            m_action(target, sender, data);
        return;
    }
    m_delayedAction->cancel();
    // The closure keeps its own copy of the record, so a delivery already scheduled still
    // arrives after the record was removed, as long as the target lives.
    // An emitter destroyed in the meantime is passed on as no sender.
    TargetActionWrapper record = *this;
    std::weak_ptr<int> senderLife = sender ? sender->m_life : std::shared_ptr<int>();
    m_delayedAction->run([record, sender, senderLife, data] {
        if (QObject* target = record.m_target.data())
            record.m_action(target, senderLife.lock() ? sender : nullptr, data);
    });
}

QString TargetActionWrapper::debugDescription() const {
    if (QObject* target = m_target.data())
        return QString::fromLatin1(target->metaObject()->className());
    return QStringLiteral("nil");
}

EventProtocol::EventProtocol() : m_life(std::make_shared<int>(0)) {}

EventProtocol::~EventProtocol() = default;

void EventProtocol::add(QObject* target, TargetActionWrapper::Action action, quint64 event, double delay) {
    m_actions[event].append(TargetActionWrapper(target, std::move(action), delay));
}

void EventProtocol::removeRaw(QObject* target, quint64 event) {
    auto it = m_actions.find(event);
    if (it == m_actions.end())
        return;
    // Records whose target is gone stay until the next delivery prunes them.
    it->removeIf([target](const TargetActionWrapper& record) {
        return record.hasTarget() && record.target() == target;
    });
}

void EventProtocol::removeObserver(QObject* target) {
    const QList<quint64> events = m_actions.keys();
    for (quint64 event : events)
        removeRaw(target, event);
}

void EventProtocol::performRaw(quint64 event, const QVariant& data) {
    if (!MainQueue::isMainThread()) {
        std::weak_ptr<int> life = m_life;
        MainQueue::async([this, life, event, data] {
            if (life.lock())
                performRaw(event, data);
        });
        return;
    }
    auto it = m_actions.find(event);
    if (it == m_actions.end())
        return;
    QList<TargetActionWrapper> alive;
    alive.reserve(it->size());
    for (const TargetActionWrapper& record : std::as_const(*it))
        if (record.hasTarget())
            alive.append(record);
    *it = alive;
    // Deliver from a snapshot: observers added now wait for the next event, and observers
    // removed now still get this one. An observer may destroy the emitter; the ones after
    // it then get no sender rather than a dangling one.
    const std::weak_ptr<int> life = m_life;
    for (const TargetActionWrapper& record : std::as_const(alive))
        record.performAction(life.expired() ? nullptr : this, data);
}

int EventProtocol::countRaw(quint64 event) const {
    const auto it = m_actions.constFind(event);
    return it == m_actions.constEnd() ? 0 : int(it->size());
}
