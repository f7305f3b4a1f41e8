#pragma once

#include "app/Classes/model/entities/ATaskRecord.h"

// An absence of one member or of all of them ("ALL_USERS"); it has no task.
class NonWorkingRecord : public ATaskRecord {
    VELT_ENTITY(NonWorkingRecord)

public:
    void checkValuesAndRepair() override;
};
