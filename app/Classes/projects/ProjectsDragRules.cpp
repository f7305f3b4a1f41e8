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
    // Each row dragged down lands just below the target, above the rows that landed there
    // before it: those go from the last one up, so that the rows keep their order.
    QList<qsizetype> order = draggedRows;
    const auto draggedDown =
        std::stable_partition(order.begin(), order.end(), [&](qsizetype row) { return row < targetRow; });
    std::reverse(order.begin(), draggedDown);
    for (qsizetype row : std::as_const(order)) {
        const AData* dragged = ProjectsActions::objectAt(rows, row);
        if (dragged && dragged->entity().name() == target->entity().name())
            DataModel::moveData(rows, row, targetRow);
    }
    model.applySortOrder();
    model.coreDataCoordinator().save(kOutlineSaveDelay);
    return true;
}
