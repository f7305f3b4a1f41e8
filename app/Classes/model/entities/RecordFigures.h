#pragma once

#include <QtCore/QString>

#include <optional>

class ATask;

// What a record's `roundedDuration` and `revenue` give, worked out from its stored values
// by its entity's rules: for sums over many records read without being made.
struct RecordFigures {
    double roundedDuration = 0;
    double revenue = 0;
};

// The rules of one task's records, read from the task once for the many records of it that
// a sum reads.
class RecordRules {
public:
    // `task` is the records' own task.
    explicit RecordRules(const ATask* task);

    // From the record's start and end in milliseconds since the epoch: a running record (no
    // end) counts up to now.
    RecordFigures figures(const QString& entityName, std::optional<qint64> start, std::optional<qint64> end,
                          double traveledDistance) const;

private:
    double m_step = 60;
    qint64 m_method = 0;
    double m_hourlyRate = 0;
    double m_kilometerRate = 0;
    bool m_mileage = false;
    double m_fixedRevenue = 0;
};
