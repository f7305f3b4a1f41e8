#include "app/Classes/projects/ProjectsActions.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/projects/OutlineObjectKind.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"

#include <QtCore/QSet>

#include <algorithm>

namespace {

constexpr double kOutlineSaveDelay = 5.0;

// Only the objects the signed-in member may change this way.
QList<AData*> allowed(const QList<AData*>& items, bool (*right)(const ManagedObject*)) {
    QList<AData*> kept;
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept),
                 [&](AData* item) { return right(item); });
    return kept;
}

} // namespace

ProjectsActions::ProjectsActions(DataModel& model, TimeTracker& timeTracker)
    : m_model(model), m_timeTracker(timeTracker) {}

AData* ProjectsActions::objectAt(const QList<OutlineRow>& rows, qsizetype row) {
    if (row < 0 || row >= rows.size())
        return nullptr;
    AData* const* object = std::get_if<AData*>(&rows[row]);
    return object ? *object : nullptr;
}

QList<AData*> ProjectsActions::items(const QList<OutlineRow>& rows, QList<qsizetype> selectedRows,
                                     qsizetype row) {
    std::sort(selectedRows.begin(), selectedRows.end());
    QList<AData*> list;
    for (qsizetype selected : selectedRows) {
        if (AData* object = objectAt(rows, selected))
            list.append(object);
    }
    if (AData* object = objectAt(rows, row); object && !list.contains(object))
        list.append(object);
    return list;
}

void ProjectsActions::duplicate(const QList<AData*>& items) {
    const QList<AData*> copied = allowed(items, &AccessRights::canDuplicate);
    if (copied.isEmpty())
        return;
    m_model.beginUndoGroup(localized(QStringLiteral("ProjectDuplicate")));
    for (AData* item : copied) {
        switch (outlineObjectKind(item)) {
        case OutlineObjectKind::none:
            break;
        case OutlineObjectKind::category:
            m_model.duplicateCategory(static_cast<ProjectCategory*>(item));
            break;
        case OutlineObjectKind::project: {
            // A source this version does not know is not copied into one it does.
            const QVariant raw = item->value(QStringLiteral("source"));
            if (const std::optional<SourceType> source =
                    sourceTypeFromRawValue(raw.isValid() ? raw.toLongLong() : 0))
                m_model.duplicateProject(static_cast<Project*>(item), *source);
            break;
        }
        default:
            m_model.duplicateTask(static_cast<ATask*>(item));
            break;
        }
    }
    m_model.endUndoGroup();
}

void ProjectsActions::deleteObjects(const QList<AData*>& items, const QString& undoActionName) {
    const QList<AData*> deleted = allowed(items, &AccessRights::canDelete);
    if (deleted.isEmpty())
        return;
    m_model.beginUndoGroup(undoActionName);
    m_model.deleteObjects(QList<ManagedObject*>(deleted.begin(), deleted.end()), false);
    m_model.endUndoGroup();
}

void ProjectsActions::toggleCompletion(AData* rowObject, const QList<AData*>& items, bool archive) {
    const QList<AData*> changed = allowed(items, &AccessRights::canChangeCompletion);
    if (changed.isEmpty())
        return;
    const bool reopen = rowObject && rowObject->isCompleted();
    m_model.beginUndoGroup(
        localized(archive ? QStringLiteral("ProjectArchive") : QStringLiteral("ProjectComplete")));
    for (AData* item : changed)
        item->setCompleted(!reopen);
    m_model.applySortOrder();
    m_model.performAction(DataModel::Event::projectsTasksChanged);
    m_model.coreDataCoordinator().save(kOutlineSaveDelay);
    m_model.endUndoGroup();
    m_model.performAction(DataModel::Event::projectTaskCompletedChanged,
                          rowObject ? QVariant::fromValue(static_cast<ManagedObject*>(rowObject))
                                    : QVariant());
}

QStringList ProjectsActions::collectTaskIDs(const QList<AData*>& items) {
    QStringList ids;
    QSet<QString> seen;
    const auto add = [&](const AData* object) {
        const QString id = object->uniqueID();
        if (!id.isEmpty() && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    };
    for (const AData* item : items) {
        for (const AData* below : item->descendants())
            add(below);
        for (const AData* above : item->hierarchy())
            add(above);
    }
    return ids;
}

std::optional<ProjectsActions::RowAction> ProjectsActions::leadingRowAction(const AData* object) {
    const OutlineObjectKind kind = outlineObjectKind(object);
    if (kind == OutlineObjectKind::none || kind == OutlineObjectKind::category ||
        !AccessRights::canChangeCompletion(object))
        return std::nullopt;
    const bool completed = object->isCompleted();
    if (kind == OutlineObjectKind::project)
        return RowAction{ProjectsMenuItem::archive, completed ? QStringLiteral("CellUnArchiveIconTemplate")
                                                              : QStringLiteral("CellArchiveIconTemplate")};
    return RowAction{ProjectsMenuItem::complete, completed ? QStringLiteral("CellUnCompleteIconTemplate")
                                                           : QStringLiteral("CellCompleteIconTemplate")};
}

std::optional<ProjectsActions::RowAction> ProjectsActions::trailingRowAction(const AData* object) {
    if (!object || !AccessRights::canDelete(object))
        return std::nullopt;
    return RowAction{ProjectsMenuItem::deleteItem, QStringLiteral("CellDeleteIconTemplate")};
}

bool ProjectsActions::toggleOpen(AData* object) {
    const OutlineObjectKind kind = outlineObjectKind(object);
    if (isProjectOrCategory(kind) || (isTask(kind) && static_cast<ATask*>(object)->hasSubtasks())) {
        object->setOpen(!object->isOpen());
        return true;
    }
    return false;
}

bool ProjectsActions::setOpen(AData* object, bool open) {
    if (!object)
        return false;
    object->setOpen(open);
    return true;
}

void ProjectsActions::toggleTimer(AData* object) {
    if (!isTimed(outlineObjectKind(object)))
        return;
    auto* task = static_cast<ATask*>(object);
    if (task->hasActiveRecord()) {
        m_model.beginUndoGroup(localized(QStringLiteral("ProjectContextInteractionStopTimer")));
        m_timeTracker.stop(task, Clock::now());
        m_model.endUndoGroup();
    } else if (!task->hasSubtasks()) {
        m_model.beginUndoGroup(localized(QStringLiteral("ProjectContextInteractionStartTimer")));
        m_timeTracker.start(task);
        m_model.endUndoGroup();
    }
}
