#pragma once

#include "app/Classes/model/rows/OutlineRow.h"

#include <QtCore/QList>

class DataModel;
class ObjectContext;

// Dragging rows of the projects outline: only in the custom order, never out of the
// archive, and a drop moves only the rows of the target's own kind.
class ProjectsDragRules {
public:
    ProjectsDragRules() = delete;

    // The synced sort preference is the custom order.
    static bool isDragEnabled(ObjectContext& context);
    // A category, project, task or sub-task that is not archived, nor a completed task of
    // an archived project.
    static bool canDrag(const QList<OutlineRow>& rows, qsizetype row);
    // Moves the dragged rows that hold an object of the target's entity, renumbers the outline
    // and saves after 5.0 s. Whether anything was dropped: nothing is without dragged rows
    // or with a target that is no object.
    static bool moveRows(DataModel& model, const QList<OutlineRow>& rows, const QList<qsizetype>& draggedRows,
                         qsizetype targetRow);
};
