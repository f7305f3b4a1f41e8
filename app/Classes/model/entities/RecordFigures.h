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

// The rules of one task's records, read from the task once for the many records of it that
// a sum reads: `figures` gives what `RecordFigures::of` gives for that task.
class RecordRules {
public:
    explicit RecordRules(const ATask* task);

    RecordFigures figures(const QString& entityName, const std::optional<QDateTime>& start,
                          const std::optional<QDateTime>& end, double traveledDistance) const;

private:
    double m_step = 60;
    qint64 m_method = 0;
    double m_hourlyRate = 0;
    double m_kilometerRate = 0;
    bool m_mileage = false;
    double m_fixedRevenue = 0;
};
