#pragma once

#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/ManagedObject.h"
#include "platform/objectstore/ObjectContext.h"

#include <QtCore/QStringList>

#include <optional>

// Small helpers on an object context that the data code uses to create, find, count and
// delete objects. An entity class finds its entity by its name (T::entityName()); objects
// are looked up by their "uniqueID" text. A lookup never fails loudly: an unknown entity
// or a failed fetch gives an empty result.

// Inserts a new object of the entity on the calling thread (the context's own).
ManagedObject* createNewEntity(ObjectContext& context, const QString& entityName);
void deleteEntity(ObjectContext& context, ManagedObject* entity);
// Objects of the entity (sub-entities included) that match; 0 for an unknown entity.
int count(ObjectContext& context, const QString& entityName,
          const std::optional<Predicate>& predicate = std::nullopt);
// Runs the request on the context's thread and waits; empty on failure.
QList<ManagedObject*> fetch(ObjectContext& context, const FetchRequest& request);
QList<ManagedObject*> fetch(ObjectContext& context, const QString& entityName,
                            const std::optional<Predicate>& predicate,
                            const std::optional<QList<SortDescriptor>>& sortDescriptors,
                            std::optional<int> fetchLimit);
QList<ManagedObject*> fetch(ObjectContext& context, const QString& entityName, const Predicate& predicate,
                            std::optional<int> fetchLimit);
// The first object with the identifier, or null.
ManagedObject* fetch(ObjectContext& context, const QString& entityName, const QString& uniqueIdentifier);
// Get-or-create by identifier (every object of the entity when none is given). Duplicates
// are repaired: the one whose identity text sorts last stays, the others are deleted, and
// the repair is logged under `typeName`. The context is not saved.
ManagedObject* fetchSingleton(ObjectContext& context, const QString& entityName, const QString& typeName,
                              const std::optional<QString>& uniqueIdentifier);

namespace ObjectContextConvenience {

template <class T> QList<T*> typed(const QList<ManagedObject*>& objects) {
    QList<T*> list;
    list.reserve(objects.size());
    for (ManagedObject* object : objects) {
        Q_ASSERT(dynamic_cast<T*>(object));
        list.append(static_cast<T*>(object));
    }
    return list;
}

} // namespace ObjectContextConvenience

template <class T> T* createNewEntity(ObjectContext& context) {
    return static_cast<T*>(createNewEntity(context, T::entityName()));
}

template <class T>
int count(ObjectContext& context, const std::optional<Predicate>& predicate = std::nullopt) {
    return count(context, T::entityName(), predicate);
}

template <class T> QList<T*> fetch(ObjectContext& context, const FetchRequest& request) {
    return ObjectContextConvenience::typed<T>(fetch(context, request));
}

template <class T>
QList<T*> fetch(ObjectContext& context, const std::optional<Predicate>& predicate,
                const std::optional<QList<SortDescriptor>>& sortDescriptors, std::optional<int> fetchLimit) {
    return ObjectContextConvenience::typed<T>(
        fetch(context, T::entityName(), predicate, sortDescriptors, fetchLimit));
}

template <class T> T* fetch(ObjectContext& context, const Predicate& predicate) {
    const QList<T*> objects = fetch<T>(context, predicate, std::nullopt, 1);
    return objects.isEmpty() ? nullptr : objects.first();
}

template <class T> T* fetch(ObjectContext& context, const QString& uniqueIdentifier) {
    return static_cast<T*>(fetch(context, T::entityName(), uniqueIdentifier));
}

template <class T> QList<T*> fetch(ObjectContext& context, const QStringList& uniqueIdentifiers) {
    return fetch<T>(
        context, Predicate::compare(QStringLiteral("uniqueID"), Predicate::Operator::in, uniqueIdentifiers),
        std::nullopt, std::nullopt);
}

template <class T> T* fetchSingleton(ObjectContext& context, const std::optional<QString>& uniqueIdentifier) {
    return static_cast<T*>(fetchSingleton(context, T::entityName(), T::entityName(), uniqueIdentifier));
}
