#include "app/Classes/projects/ProjectsMenuRules.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/entities/AData.h"
#include "app/Classes/projects/OutlineObjectKind.h"

#include "Plinth/Localization.h"

namespace {

QString text(const char* key) {
    return localized(QLatin1String(key));
}

} // namespace

ProjectsMenuRules::ProjectsMenuRules(Situation situation) : m_situation(std::move(situation)) {}

bool ProjectsMenuRules::isCompleted() const {
    return m_situation.object && m_situation.object->isCompleted();
}

bool ProjectsMenuRules::showsDashboard() const {
    return isProjectOrCategory(outlineObjectKind(m_situation.object)) &&
           (AccessRights::isLocal(m_situation.object) || m_situation.administrator);
}

ProjectsMenuRules::Look ProjectsMenuRules::contextItemLook(ProjectsMenuItem item) const {
    const OutlineObjectKind kind = outlineObjectKind(m_situation.object);
    const bool hasObject = kind != OutlineObjectKind::none;
    switch (item) {
    case ProjectsMenuItem::addCategory:
    case ProjectsMenuItem::addProject:
    case ProjectsMenuItem::addTask:
    case ProjectsMenuItem::edit:
    case ProjectsMenuItem::duplicate:
    case ProjectsMenuItem::deleteItem:
        return {true, {}, {}};
    case ProjectsMenuItem::addSubtask:
        return {kind == OutlineObjectKind::timedTask || kind == OutlineObjectKind::fixedRateTask, {}, {}};
    case ProjectsMenuItem::notes:
        return {kind != OutlineObjectKind::category && kind != OutlineObjectKind::fixedRateSubtask, {}, {}};
    case ProjectsMenuItem::addTimeRecord:
        return {isTimed(kind), {}, {}};
    case ProjectsMenuItem::addMileageRecord:
        return {kind == OutlineObjectKind::mileageTask, {}, {}};
    case ProjectsMenuItem::showDashboard:
        return {showsDashboard(), {}, {}};
    case ProjectsMenuItem::showTimes:
        return {hasObject, {}, {}};
    case ProjectsMenuItem::archive:
        return {hasObject && isProjectOrCategory(kind), isCompleted(),
                text(isCompleted() ? "ProjectArchived" : "ProjectArchive")};
    case ProjectsMenuItem::complete:
        return {hasObject && !isProjectOrCategory(kind), isCompleted(),
                text(isCompleted() ? "ProjectCompleted" : "ProjectComplete")};
    case ProjectsMenuItem::separator1:
    case ProjectsMenuItem::separator2:
    case ProjectsMenuItem::separator3:
    case ProjectsMenuItem::separator4:
        break;
    }
    return {};
}

bool ProjectsMenuRules::isContextItemEnabled(ProjectsMenuItem item) const {
    AData* object = m_situation.object;
    switch (item) {
    case ProjectsMenuItem::addCategory:
    case ProjectsMenuItem::addProject:
    case ProjectsMenuItem::addTask:
        return !m_situation.showsArchive;
    case ProjectsMenuItem::addSubtask:
        return AccessRights::canAddSubtask(object);
    case ProjectsMenuItem::edit:
    case ProjectsMenuItem::notes:
        return object != nullptr;
    case ProjectsMenuItem::duplicate:
        return AccessRights::canDuplicate(object);
    case ProjectsMenuItem::deleteItem:
        return AccessRights::canDelete(object);
    case ProjectsMenuItem::addTimeRecord:
        return isRecordable(object);
    case ProjectsMenuItem::addMileageRecord:
    case ProjectsMenuItem::showDashboard:
    case ProjectsMenuItem::showTimes:
        return true;
    case ProjectsMenuItem::archive:
    case ProjectsMenuItem::complete:
        return AccessRights::canChangeCompletion(object);
    case ProjectsMenuItem::separator1:
    case ProjectsMenuItem::separator2:
    case ProjectsMenuItem::separator3:
    case ProjectsMenuItem::separator4:
        break;
    }
    return false;
}

ProjectsMenuRules::Look ProjectsMenuRules::mainItemLook(MainMenuItem item) const {
    const OutlineObjectKind kind = outlineObjectKind(m_situation.object);
    switch (item) {
    case MainMenuItem::newCategory:
    case MainMenuItem::newProject:
    case MainMenuItem::newTask:
    case MainMenuItem::newSubtask:
    case MainMenuItem::notes:
    case MainMenuItem::showTimes:
    case MainMenuItem::showDashboard:
        return {true, {}, {}};
    case MainMenuItem::newRecord:
        return {false, {}, {}};
    case MainMenuItem::undo:
    case MainMenuItem::redo:
        return {{}, {}, m_situation.undo.title(item)};
    case MainMenuItem::archive:
        return {isProjectOrCategory(kind), {}, text(isCompleted() ? "ProjectArchived" : "ProjectArchive")};
    case MainMenuItem::complete:
        return {!isProjectOrCategory(kind), {}, text(isCompleted() ? "ProjectCompleted" : "ProjectComplete")};
    case MainMenuItem::addRecord:
        return {true,
                {},
                text(kind == OutlineObjectKind::mileageTask ? "RecordsAddMileageRecord"
                                                            : "RecordsAddTimeRecord")};
    default:
        return {};
    }
}

bool ProjectsMenuRules::isMainItemEnabled(MainMenuItem item) const {
    AData* object = m_situation.object;
    const OutlineObjectKind kind = outlineObjectKind(object);
    switch (item) {
    case MainMenuItem::undo:
    case MainMenuItem::redo:
        return m_situation.undo.isEnabled(item);
    case MainMenuItem::copy:
    case MainMenuItem::duplicate:
        return AccessRights::canDuplicate(object);
    case MainMenuItem::paste:
        return m_situation.clipboardHoldsIdentifiers;
    case MainMenuItem::deleteItem:
        return AccessRights::canDelete(object);
    case MainMenuItem::cut:
        return false;
    case MainMenuItem::edit:
    case MainMenuItem::showTimes:
        return object != nullptr;
    case MainMenuItem::notes:
        return object && kind != OutlineObjectKind::category && kind != OutlineObjectKind::fixedRateSubtask;
    case MainMenuItem::archive:
    case MainMenuItem::complete:
        return AccessRights::canChangeCompletion(object);
    case MainMenuItem::addRecord:
        return isRecordable(object);
    case MainMenuItem::find:
        return true;
    case MainMenuItem::showDashboard:
        return kind == OutlineObjectKind::project &&
               (AccessRights::isLocal(object) || m_situation.administrator);
    default:
        return true;
    }
}

std::optional<bool> ProjectsMenuRules::mainItemCheckMark(MainMenuItem item) const {
    if (item == MainMenuItem::archive || item == MainMenuItem::complete)
        return isCompleted();
    return std::nullopt;
}

bool ProjectsMenuRules::isApplicationItemEnabled(MainMenuItem item) const {
    if (item != MainMenuItem::newSubtask)
        return true;
    const OutlineObjectKind kind = outlineObjectKind(m_situation.object);
    return kind == OutlineObjectKind::timedTask || kind == OutlineObjectKind::fixedRateTask;
}
