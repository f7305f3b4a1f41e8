#pragma once

#include "platform/objectstore/Predicate.h"
#include "platform/objectstore/SortDescriptor.h"

#include <optional>

// What to fetch: objects of an entity (and the entities below it), matching the predicate,
// in the order of the sort descriptors, at most `fetchLimit` of them (0: all).
struct FetchRequest {
    QString entityName;
    std::optional<Predicate> predicate;
    QList<SortDescriptor> sortDescriptors;
    int fetchLimit = 0;
    bool includesSubentities = true;

    explicit FetchRequest(const QString& entity = {}) : entityName(entity) {}
};
