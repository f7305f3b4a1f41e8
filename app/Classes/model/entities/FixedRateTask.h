#pragma once

#include "app/Classes/model/entities/ATask.h"

// A group of priced items (or, as FixedRateSubTask, one item): price per unit and quantity.
// Its records sit on its due date and carry its note.
class FixedRateTask : public ATask {
    VELT_ENTITY(FixedRateTask)

public:
    // Dated now before anything else runs.
    void awakeFromInsert() override;
    void checkValuesAndRepair() override;

    // The price per unit as money (a plain number without a currency), a missing price as 0;
    // empty when it cannot be formatted.
    QString fixedRateText() const;
    // The quantity as a number, a missing quantity as 0; empty when it cannot be formatted.
    QString quantityText() const;

protected:
    const ObserverTable& observerTable() const override;
};
