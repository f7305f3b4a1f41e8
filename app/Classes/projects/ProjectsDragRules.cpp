#include "app/Classes/projects/ProjectsDragRules.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/ProjectSortOption.h"
#include "app/Classes/projects/ProjectsActions.h"

#include "platform/objectstore/EntityDescription.h"

#include <algorithm>

namespace {

constexpr double kOutlineSaveDelay = 5.0;

} // namespace

bool ProjectsDragRules::isDragEnabled(ObjectContext& context) {
    const Preferences* preferences = Preferences::fetch(context);
    const QVariant option = preferences ? preferences->value(QStringLiteral("sortOption")) : QVariant();
    return option.isValid() && option.toLongLong() == qint64(ProjectSortOption::custom);
}

bool ProjectsDragRules::canDrag(const QList<OutlineRow>& rows, qsizetype row) {
    const AData* object = ProjectsActions::objectAt(rows, row);
    if (!object)
        return false;
    if (dynamic_cast<const Project*>(object))
        return !object->isCompleted();
    if (const auto* task = dynamic_cast<const ATask*>(object)) {
        const Project* project = task->project();
        return !(task->isCompleted() && project && project->isCompleted());
    }
    return true;
}

bool ProjectsDragRules::moveRows(DataModel& model, const QList<OutlineRow>& rows,
                                 const QList<qsizetype>& draggedRows, qsizetype targetRow) {
    const AData* target = ProjectsActions::objectAt(rows, targetRow);
    if (draggedRows.isEmpty() || !target)
        return false;
    // The dragged rows land together in their order: below the target when the first of them
    // lay above it, else above it. A dragged target stays, with the rows before it landing
    // above it and those after it below. Each row lands right beside the target, so the rows
    // landing below go from the last one up.
    QList<qsizetype> order = draggedRows;
    std::sort(order.begin(), order.end());
    const bool targetDragged = order.contains(targetRow);
    const bool belowTarget = order.first() < targetRow;
    QList<qsizetype> above;
    QList<qsizetype> below;
    for (qsizetype row : std::as_const(order)) {
        if (row == targetRow)
            continue;
        if (targetDragged ? row > targetRow : belowTarget)
            below.prepend(row);
        else
            above.append(row);
    }
    const auto moveBeside = [&](qsizetype row, bool landsBelow) {
        const AData* dragged = ProjectsActions::objectAt(rows, row);
        if (!dragged || dragged->entity().name() != target->entity().name())
            return;
        // The two rows alone, the dragged one on the side of the target it lands on.
        if (landsBelow)
            DataModel::moveData({rows[row], rows[targetRow]}, 0, 1);
        else
            DataModel::moveData({rows[targetRow], rows[row]}, 1, 0);
    };
    for (qsizetype row : std::as_const(above))
        moveBeside(row, false);
    for (qsizetype row : std::as_const(below))
        moveBeside(row, true);
    model.applySortOrder();
    model.coreDataCoordinator().save(kOutlineSaveDelay);
    return true;
}
