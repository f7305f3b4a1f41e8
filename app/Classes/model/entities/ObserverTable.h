#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>
#include <mutex>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class EntityDescription;
class ObservedObject;

// One observer of a key: a plain function of the object, shared by every object of a class.
struct KeyObserver {
    using Handler = void (*)(ObservedObject& object, const QVariant& oldValue, const QVariant& newValue);

    // Runs for every write that changes the value: also while the object's observers are
    // silenced, and for values merged from another context's save. Otherwise it runs only
    // while they are not silenced and the write is a real change.
    bool everyChange = false;
    Handler handler = nullptr;
};

// The observers of a table laid out by the property indices of one entity, so that a write
// finds its key's observers without looking up a name.
class EntityObservers {
public:
    // The key's observers in the order they were added.
    std::span<const KeyObserver> of(int property) const {
        return {m_observers.data() + m_starts[size_t(property)],
                m_observers.data() + m_starts[size_t(property) + 1]};
    }
    // The property index of the entity's "uniqueID" attribute; -1 without one.
    int uniqueID() const { return m_uniqueID; }
    static int uniqueIDOf(const EntityDescription& entity);

private:
    friend class ObserverTable;

    std::vector<KeyObserver> m_observers;
    // Where each property's observers start in `m_observers`, and where the last ones end.
    std::vector<quint32> m_starts;
    int m_uniqueID = -1;
};

// The key observers of one class of stored objects, built once and shared by all its
// objects: registering closures on each object cost several allocations per record made
// or read. A subclass starts from its base class's table, whose observers of a key run
// before its own.
class ObserverTable {
public:
    ObserverTable() = default;
    // Copies the observers of `base`, for a subclass to add its own.
    ObserverTable(const ObserverTable& base);
    ObserverTable& operator=(const ObserverTable&) = delete;

    // `handler(T& object, oldValue, newValue)` runs only while the observers are not
    // silenced and the write is a real change. It captures nothing: it serves every object.
    template <typename T, typename F> ObserverTable& observe(const QString& key, F handler) {
        return add(key, {false, handlerOf<T>(handler)});
    }
    // `handler` runs for every write that changes the value, silenced or merged too.
    template <typename T, typename F> ObserverTable& observeEveryChange(const QString& key, F handler) {
        return add(key, {true, handlerOf<T>(handler)});
    }
    // Keeps a non-negative revision from going down; a negative one is written as given.
    ObserverTable& observeRevision();

    // The observers laid out for `entity`; made on the first call for it and kept.
    const EntityObservers& forEntity(const EntityDescription& entity) const;

private:
    template <typename T, typename F> static KeyObserver::Handler handlerOf(F) {
        static_assert(std::is_empty_v<F>, "a handler of a whole class captures nothing");
        return [](ObservedObject& object, const QVariant& oldValue, const QVariant& newValue) {
            F{}(static_cast<T&>(object), oldValue, newValue);
        };
    }
    ObserverTable& add(const QString& key, KeyObserver observer);

    std::vector<std::pair<QString, KeyObserver>> m_observers;
    // Contexts of several threads fetch objects of the same class.
    mutable std::mutex m_mutex;
    // By the entity's serial number.
    mutable std::vector<std::pair<quint64, std::unique_ptr<EntityObservers>>> m_laidOut;
};
