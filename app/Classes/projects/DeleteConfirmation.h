#pragma once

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
    struct Question {
        QString title;
        QString iconName;
        QString message;
        QString deleteButton;
        QString cancelButton;
    };
    // Puts the question to the user; `answer` gets true for the delete button.
    using Ask = std::function<void(const Question& question, std::function<void(bool confirmed)> answer)>;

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
