#include "app/Classes/model/entities/NonWorkingRecord.h"

void NonWorkingRecord::checkValuesAndRepair() {
    ATaskRecord::checkValuesAndRepair();
    if (!value(QStringLiteral("subtype")).isValid())
        setValue(QStringLiteral("subtype"), 0);
}
