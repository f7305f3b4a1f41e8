#include "app/Classes/projects/DeleteConfirmation.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/projects/OutlineObjectKind.h"
#include "app/Classes/projects/ProjectsActions.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"

#include <algorithm>
#include <iterator>

namespace {

QString text(const char* key) {
    return localized(QLatin1String(key));
}

// The texts of a kind: pronoun key, type word key, warning key; all empty for no kind.
struct KindTexts {
    const char* pronoun;
    const char* typeWord;
    const char* info;
};

KindTexts kindTexts(OutlineObjectKind kind) {
    switch (kind) {
    case OutlineObjectKind::project:
        return {"PronounProject", "project", "deleteWarningInfoProject"};
    case OutlineObjectKind::timedTask:
    case OutlineObjectKind::timedSubtask:
        return {"PronounTask", "task", "deleteWarningInfoTimedTask"};
    case OutlineObjectKind::mileageTask:
        return {"PronounTask", "task", "deleteWarningInfoMileageTask"};
    case OutlineObjectKind::fixedRateTask:
    case OutlineObjectKind::fixedRateSubtask:
        return {"PronounTask", "task", "deleteWarningInfoFixedRateTask"};
    case OutlineObjectKind::category:
        return {"PronounCategory", "category", "deleteWarningInfoCategory"};
    case OutlineObjectKind::none:
        break;
    }
    return {nullptr, nullptr, nullptr};
}

// Every sub-task counts, completed and archived ones too: they all go with the task.
QString subtaskNote(const AData& object) {
    const auto* task = dynamic_cast<const ATask*>(&object);
    if (!task)
        return {};
    DataFilter everything = DataFilter::unfiltered();
    const qsizetype count = task->sortedSubtasks(everything).size();
    if (count == 0)
        return {};
    return text("deleteSubTasksInfo").arg(count) + QStringLiteral("\n\n");
}

} // namespace

DeleteConfirmation::DeleteConfirmation(DataModel& model, ProjectsActions& actions, Ask ask)
    : m_model(model), m_actions(actions), m_ask(DeleteQuestion::orAlert(std::move(ask))) {}

DeleteConfirmation::~DeleteConfirmation() = default;

void DeleteConfirmation::setAsk(Ask ask) {
    m_ask = DeleteQuestion::orAlert(std::move(ask));
}

DeleteConfirmation::Question DeleteConfirmation::questionFor(const AData& object) {
    Question question{
        {}, QStringLiteral("DeleteIcon"), {}, text("deleteButtonTitle"), text("cancelButtonTitle")};
    const OutlineObjectKind kind = outlineObjectKind(&object);
    const KindTexts texts = kindTexts(kind);
    if (!texts.info)
        return question;
    question.title = text("deleteWarningText").arg(text(texts.pronoun), text(texts.typeWord), object.name());
    question.message =
        (isTask(kind) && kind != OutlineObjectKind::mileageTask ? subtaskNote(object) : QString()) +
        text(texts.info);
    return question;
}

DeleteConfirmation::Question DeleteConfirmation::questionForSeveral(qsizetype count) {
    return {text("deleteWarningTextShort"), QStringLiteral("DeleteIcon"),
            text("deleteWarningProjectsText").arg(count), text("deleteButtonTitle"),
            text("cancelButtonTitle")};
}

QString DeleteConfirmation::undoActionName(const AData& object) {
    return text("ProjectDelete") + QStringLiteral(" '") + object.name() + QLatin1Char('\'');
}

void DeleteConfirmation::deleteWithConfirmation(const QList<AData*>& selected) {
    // The question counts and names only what the deletion will take: the objects the
    // signed-in member may not delete stay.
    QList<AData*> items;
    std::copy_if(selected.begin(), selected.end(), std::back_inserter(items),
                 [](const AData* item) { return AccessRights::canDelete(item); });
    if (items.isEmpty())
        return;
    const Question question =
        items.size() == 1 ? questionFor(*items.first()) : questionForSeveral(items.size());
    const QString undoName = items.size() == 1 ? undoActionName(*items.first()) : text("ProjectDelete");
    // The objects are found again by identifier when the answer comes: a sync may have
    // deleted some of them while the question was open.
    QStringList identifiers;
    for (const AData* item : items)
        identifiers.append(item->uniqueID());
    std::weak_ptr<bool> alive = m_alive;
    m_ask(question, [this, alive, identifiers, undoName](bool confirmed) {
        if (!confirmed || alive.expired())
            return;
        ObjectContext* context = m_model.coreDataCoordinator().viewContext();
        if (!context)
            return;
        QList<AData*> found;
        for (AData* object : fetch<AData>(*context, identifiers)) {
            if (!object->isDeleted())
                found.append(object);
        }
        m_actions.deleteObjects(found, undoName);
    });
}
