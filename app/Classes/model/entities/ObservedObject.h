#pragma once

#include "platform/objectstore/ManagedObject.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class EntityObservers;
class ObserverTable;

// Base of the program's stored objects. It runs the key observers of the object's class,
// keeps a switch that silences them while the object's own code or a copy of values
// writes, and the change test every observer runs first.
class ObservedObject : public ManagedObject {
public:
    bool ignoreObservers() const { return m_ignoreObservers; }
    void setIgnoreObservers(bool ignore) { m_ignoreObservers = ignore; }
    // Starts the observers of the object's class: writes before run none. Later calls
    // change nothing.
    void setupObservers();

    // The object has unsaved changes and a "uniqueID" that is set.
    bool canTrackChanges() const;
    // Whether an observed write is a real change: only while changes can be tracked, and
    // only when the values differ (a missing value differs from a present one).
    bool hasValueChanged(const QVariant& oldValue, const QVariant& newValue) const;

    // Both objects local or both of the team: their "source" values are both unset, or both
    // set and equal.
    bool hasSameSource(const ObservedObject* other) const;
    // Every attribute that has a value, except the given ones; no relationships, no caches.
    QVariantMap attributeValues(const QStringList& exceptKeys = {}) const;
    // Writes the values of keys the entity has, with the observers silenced, then repairs.
    void applyValues(const QVariantMap& values);
    // Copies this object's attribute values onto `target`, in each object's own context.
    void copyValues(ObservedObject* target, const QStringList& exceptKeys = {}) const;
    // The value read in the object's own context; none without a context or property.
    QVariant contextSafeValue(const QString& key) const;

    template <typename T> std::optional<T> optionalValue(const QString& key) const {
        const QVariant stored = value(key);
        if (!stored.isValid())
            return std::nullopt;
        return stored.value<T>();
    }
    qint64 intValue(const QString& key, qint64 missing = 0) const;
    double doubleValue(const QString& key, double missing = 0) const;
    bool boolValue(const QString& key, bool missing = false) const;
    QString stringValue(const QString& key) const;
    std::optional<QDateTime> dateValue(const QString& key) const;

    // Runs `write` with the object's observers silenced.
    void writeSilently(const std::function<void()>& write);
    // Fills a new object that nothing observes yet: the class's observers of its attributes
    // hold still while `fill` writes, then run once for each attribute whose value it
    // changed, from the value before the fill to the one after, as for one write of each.
    // Relationships announce their changes as they happen: their other ends are seen.
    void fillQuietly(const std::function<void()>& fill);

    // Sync: the attribute and relationship names whose change is worth sending; none here.
    virtual QStringList relevantKeys() const;
    // Whether one of the keys (those a save wrote) is among `relevantKeys()`.
    bool hasRelevantChanges(const QStringList& changedKeys) const;
    // The sync dictionary of the object; empty here.
    virtual QJsonObject toDict() const;
    // Applies the keys of an incoming dictionary; relationships and the observers are the
    // caller's business. Does nothing here.
    virtual void updateFromDict(const QJsonObject& dict);

protected:
    // The key observers of the object's class, one table for all its objects; none here.
    virtual const ObserverTable& observerTable() const;
    void keyWritten(int property, const QVariant& oldValue, const QVariant& newValue) override;
    // Writes the value only where the key holds none; `make` runs only then.
    void setIfMissing(const QString& key, const QVariant& value);
    void setIfMissingWith(const QString& key, const std::function<QVariant()>& make);

private:
    // While `fillQuietly` runs: each attribute written, with its value before the fill.
    using HeldChanges = std::vector<std::pair<int, QVariant>>;

    // The changes `fillQuietly` holds for this object; none outside a fill.
    HeldChanges* heldChanges() const;

    // First, in the padding the base leaves at its end: a record is one of very many.
    bool m_ignoreObservers = false;
    // Null until the observers are set up.
    const EntityObservers* m_keyObservers = nullptr;
};

// A new globally unique identifier text.
QString newUniqueIdentifier();
