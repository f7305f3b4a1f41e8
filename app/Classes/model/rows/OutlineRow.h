#pragma once

#include "app/Classes/model/rows/EmptyCellData.h"
#include "app/Classes/model/rows/ExpandCellData.h"

#include <variant>

class AData;

// One row of the projects outline: a category, project, task or sub-task, or one of the
// outline's auxiliary rows.
using OutlineRow = std::variant<AData*, ExpandCellData, EmptyCellData>;
