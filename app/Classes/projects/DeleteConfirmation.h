#pragma once

#include "app/Classes/controls/DeleteQuestion.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>

class AData;
class DataModel;
class ProjectsActions;

// The warning before categories, projects and tasks are deleted from the projects screen:
// its texts by the kind of object, and the deletion as one undo step once the user agrees.
class DeleteConfirmation {
public:
    using Question = DeleteQuestion;
    using Ask = DeleteQuestion::Ask;

    // Asks with the foundation's alert unless another way is given.
    DeleteConfirmation(DataModel& model, ProjectsActions& actions, Ask ask = {});
    ~DeleteConfirmation();

    void setAsk(Ask ask);

    static Question questionFor(const AData& object);
    static Question questionForSeveral(qsizetype count);
    // "ProjectDelete" followed by the object's name in apostrophes.
    static QString undoActionName(const AData& object);

    // The objects the signed-in member may delete: one, with the warning of its kind;
    // several, with the warning for several; none, nothing. Returns at once; whatever was
    // deleted meanwhile is left out when the user agrees.
    void deleteWithConfirmation(const QList<AData*>& selected);

private:
    DataModel& m_model;
    ProjectsActions& m_actions;
    Ask m_ask;
    // Held weakly by pending questions: an answer after the screen is gone deletes nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
