#pragma once

#include "app/Classes/model/entities/NonWorkingRecord.h"

#include <QtGui/QColor>

#include <optional>

// The chart colour of each kind of absence: vacation and sickness have their own, every
// other kind shares one. Fully opaque.
QColor absenceColor(NonWorkingRecord::Subtype subtype);
// The kind an absence is charted as: a stored number that is missing or names no kind
// counts as vacation.
NonWorkingRecord::Subtype chartedSubtype(std::optional<qint64> rawValue);
