#pragma once

#include "platform/objectstore/Predicate.h"
#include "platform/objectstore/SortDescriptor.h"

#include <QtCore/QStringList>

#include <optional>

// What to fetch: objects of an entity (and the entities below it), matching the predicate,
// in the order of the sort descriptors, at most `fetchLimit` of them (0: all).
struct FetchRequest {
    QString entityName;
    std::optional<Predicate> predicate;
    QList<SortDescriptor> sortDescriptors;
    int fetchLimit = 0;
    bool includesSubentities = true;
    // To-one key paths ("relatedTask.relatedProject") that the caller follows from every
    // result: the objects along them are read with one query per step, not one each.
    QStringList relationshipKeyPathsForPrefetching;

    explicit FetchRequest(const QString& entity = {}) : entityName(entity) {}
};
