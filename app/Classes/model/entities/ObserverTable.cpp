#include "app/Classes/model/entities/ObserverTable.h"

#include "app/Classes/model/entities/ObservedObject.h"

#include "platform/objectstore/EntityDescription.h"

#include <algorithm>

int EntityObservers::uniqueIDOf(const EntityDescription& entity) {
    const int index = entity.indexOf(QStringLiteral("uniqueID"));
    return index >= 0 && entity.properties()[size_t(index)].isAttribute() ? index : -1;
}

ObserverTable::ObserverTable(const ObserverTable& base) : m_observers(base.m_observers) {}

ObserverTable& ObserverTable::add(const QString& key, KeyObserver observer) {
    m_observers.emplace_back(key, observer);
    return *this;
}

ObserverTable& ObserverTable::observeRevision() {
    return add(QStringLiteral("revision"),
               {false, [](ObservedObject& object, const QVariant& oldValue, const QVariant& newValue) {
                    if (!oldValue.isValid() || !newValue.isValid() || newValue.toLongLong() < 0)
                        return;
                    const qint64 kept = std::max(oldValue.toLongLong(), newValue.toLongLong());
                    object.writeSilently([&] { object.setValue(QStringLiteral("revision"), kept); });
                }});
}

const EntityObservers& ObserverTable::forEntity(const EntityDescription& entity) const {
    const std::lock_guard lock(m_mutex);
    // The latest model's entities are the ones asked for.
    for (auto it = m_laidOut.rbegin(); it != m_laidOut.rend(); ++it) {
        if (it->first == entity.serial())
            return *it->second;
    }
    auto laidOut = std::make_unique<EntityObservers>();
    laidOut->m_uniqueID = EntityObservers::uniqueIDOf(entity);
    const size_t count = entity.properties().size();
    std::vector<int> properties;
    properties.reserve(m_observers.size());
    for (const auto& [key, observer] : m_observers) {
        const int index = entity.indexOf(key);
        Q_ASSERT_X(index >= 0, "ObserverTable::forEntity", qPrintable(key));
        properties.push_back(index);
    }
    laidOut->m_starts.reserve(count + 1);
    for (size_t property = 0; property < count; ++property) {
        laidOut->m_starts.push_back(quint32(laidOut->m_observers.size()));
        for (size_t i = 0; i < m_observers.size(); ++i) {
            if (properties[i] == int(property))
                laidOut->m_observers.push_back(m_observers[i].second);
        }
    }
    laidOut->m_starts.push_back(quint32(laidOut->m_observers.size()));
    m_laidOut.emplace_back(entity.serial(), std::move(laidOut));
    return *m_laidOut.back().second;
}
