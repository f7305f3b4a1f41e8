#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

class ATask;

// What a record's `roundedDuration` and `revenue` give, worked out from its stored values
// by its entity's rules: for sums over many records read without being made.
struct RecordFigures {
    double roundedDuration = 0;
    double revenue = 0;

    // A running record (no end) counts up to now; `task` is the record's own task.
    static RecordFigures of(const QString& entityName, const std::optional<QDateTime>& start,
                            const std::optional<QDateTime>& end, double traveledDistance, const ATask* task);
};
