#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <type_traits>

class DelayedAction;
class EventProtocol;

// One observer record: a weakly held target and what to call on it.
class TargetAction {
public:
    virtual ~TargetAction() = default;
    virtual bool hasTarget() const = 0;
    virtual void performAction(EventProtocol* sender, const QVariant& data) const = 0;
};

// The observer record every emitter stores. Copies share the debouncer of a delayed
// registration; the target is never kept alive.
class TargetActionWrapper final : public TargetAction {
public:
    using Action = std::function<void(QObject* target, EventProtocol* sender, const QVariant& data)>;

    TargetActionWrapper(QObject* target, Action action, double delay);

    QObject* target() const { return m_target.data(); }
    bool isDelayed() const { return m_delayedAction != nullptr; }
    bool hasTarget() const override;
    void performAction(EventProtocol* sender, const QVariant& data) const override;
    // The target's class name, or "nil" once it is gone.
    QString debugDescription() const;

private:
    QPointer<QObject> m_target;
    Action m_action;
    std::shared_ptr<DelayedAction> m_delayedAction;
};

// Base of every event emitter. An emitter declares a nested `enum class Event : quint64`
// and announces its cases with `performAction`. Observers are QObjects held weakly,
// called on the main thread in registration order; a positive delay debounces one
// observer so that it sees only the last event of a burst.
class EventProtocol {
public:
    using Callback = std::function<void(EventProtocol* sender, const QVariant& data)>;

    EventProtocol();
    virtual ~EventProtocol();
    EventProtocol(const EventProtocol&) = delete;
    EventProtocol& operator=(const EventProtocol&) = delete;

    template <class T, class C, typename E>
    void addObserver(T* target, void (C::*action)(const QVariant&), E event, double delay = 0) {
        static_assert(std::is_base_of_v<C, T>);
        add(
            target,
            [action](QObject* t, EventProtocol*, const QVariant& data) {
                (static_cast<T*>(t)->*action)(data);
            },
            rawEvent(event), delay);
    }
    template <class T, class C, typename E>
    void addObserver(T* target, void (C::*action)(), E event, double delay = 0) {
        static_assert(std::is_base_of_v<C, T>);
        add(
            target,
            [action](QObject* t, EventProtocol*, const QVariant&) { (static_cast<T*>(t)->*action)(); },
            rawEvent(event), delay);
    }
    template <class T, class C, typename E>
    void addObserver(T* target, void (C::*action)(EventProtocol*, const QVariant&), E event,
                     double delay = 0) {
        static_assert(std::is_base_of_v<C, T>);
        add(
            target,
            [action](QObject* t, EventProtocol* sender, const QVariant& data) {
                (static_cast<T*>(t)->*action)(sender, data);
            },
            rawEvent(event), delay);
    }
    // A callback that lives as long as `target` does.
    template <typename E> void addObserver(QObject* target, Callback callback, E event, double delay = 0) {
        add(
            target,
            [callback = std::move(callback)](QObject*, EventProtocol* sender, const QVariant& data) {
                callback(sender, data);
            },
            rawEvent(event), delay);
    }

    // The same as addObserver, under the name callers use for debounced registrations.
    template <typename... Args> void addDelayedObserver(Args&&... args) {
        addObserver(std::forward<Args>(args)...);
    }

    template <typename E> void removeObserver(QObject* target, E event) {
        removeRaw(target, rawEvent(event));
    }
    void removeObserver(QObject* target);

    // Delivers `event` to its observers on the main thread: before returning when called
    // there, otherwise later through the main queue (and not at all if the emitter is gone by then).
    template <typename E> void performAction(E event, const QVariant& data = {}) {
        performRaw(rawEvent(event), data);
    }

    // Records stored for `event`, counting those whose target went away since the last delivery.
    template <typename E> int observerCount(E event) const { return countRaw(rawEvent(event)); }

private:
    friend class TargetActionWrapper;

    template <typename E> static quint64 rawEvent(E event) {
        static_assert(std::is_enum_v<E>, "events are enumerations");
        return static_cast<quint64>(event);
    }

    void add(QObject* target, TargetActionWrapper::Action action, quint64 event, double delay);
    void removeRaw(QObject* target, quint64 event);
    void performRaw(quint64 event, const QVariant& data);
    int countRaw(quint64 event) const;

    QHash<quint64, QList<TargetActionWrapper>> m_actions;
    std::shared_ptr<int> m_life;
};
