#pragma once

#include <QtCore/QtGlobal>

// The one criterion by which the whole outline is sorted (the synced `sortOption`).
enum class ProjectSortOption : int {
    name = 0,
    dueDate = 1,
    creationDate = 2,
    // Open before completed (latest completion first), then the order set by dragging.
    custom = 3,
};

// The direction of the main key (the synced `sortDirection`); `custom` ignores it.
enum class ProjectSortDirection : int {
    ascending = 0,
    descending = 1,
};

// Any other stored value, and an unset one, sorts by name.
inline ProjectSortOption projectSortOptionFromRawValue(qint64 rawValue) {
    return rawValue >= 1 && rawValue <= 3 ? ProjectSortOption(rawValue) : ProjectSortOption::name;
}

// Only 1 is descending.
inline ProjectSortDirection projectSortDirectionFromRawValue(qint64 rawValue) {
    return rawValue == 1 ? ProjectSortDirection::descending : ProjectSortDirection::ascending;
}
