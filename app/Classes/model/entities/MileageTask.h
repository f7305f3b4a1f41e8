#pragma once

#include "app/Classes/model/entities/ATask.h"

// A task whose records are trips, paid at a rate per kilometre; distances in metres.
class MileageTask : public ATask {
    VELT_ENTITY(MileageTask)

public:
    void checkValuesAndRepair() override;
    // The metres of its trips: all of them, or only the local user's.
    double totalDistance(bool onlyLocalUser) const;

protected:
    const ObserverTable& observerTable() const override;
};
