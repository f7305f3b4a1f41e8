#include "app/Classes/statistics/AbsenceColors.h"

QColor absenceColor(NonWorkingRecord::Subtype subtype) {
    switch (subtype) {
    case NonWorkingRecord::Subtype::vacation:
        return QColor(0xFFB400);
    case NonWorkingRecord::Subtype::sick:
        return QColor(0x87C124);
    case NonWorkingRecord::Subtype::other:
    case NonWorkingRecord::Subtype::publicHoliday:
    case NonWorkingRecord::Subtype::overtimeCompensation:
    case NonWorkingRecord::Subtype::specialLeave:
        break;
    }
    return QColor(0x7CE8DD);
}

NonWorkingRecord::Subtype chartedSubtype(std::optional<qint64> rawValue) {
    if (!rawValue)
        return NonWorkingRecord::Subtype::vacation;
    return NonWorkingRecord::subtypeFromRawValue(*rawValue).value_or(NonWorkingRecord::Subtype::vacation);
}
