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
    void setupObservers() override;
};
