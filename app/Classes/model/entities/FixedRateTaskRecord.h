#pragma once

#include "app/Classes/model/entities/ATaskRecord.h"

// A fixed-rate item's booking: earns its task's price times quantity, never running.
class FixedRateTaskRecord : public ATaskRecord {
    VELT_ENTITY(FixedRateTaskRecord)

public:
    void awakeFromInsert() override;
    void checkValuesAndRepair() override;
    double revenue() const override;
    // The same rule, for records of `task` read without being made.
    static double revenueOf(const ATask* task);
};
