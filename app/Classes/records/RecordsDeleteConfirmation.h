#pragma once

#include "app/Classes/controls/DeleteQuestion.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>

class ATaskRecord;
class DataModel;
class RecordsActions;

// The warning before records are deleted from the records screen, and the deletion as one
// undo step once the user agrees.
class RecordsDeleteConfirmation {
public:
    using Question = DeleteQuestion;
    using Ask = DeleteQuestion::Ask;

    // Asks with the foundation's alert unless another way is given.
    RecordsDeleteConfirmation(DataModel& model, RecordsActions& actions, Ask ask = {});
    ~RecordsDeleteConfirmation();

    void setAsk(Ask ask);

    // The question for deleting `count` records.
    static Question question(qsizetype count);

    // Asks about the records, counted as they will be deleted, and returns at once; whatever
    // was deleted meanwhile is left out when the user agrees. Nothing for no records.
    void deleteWithConfirmation(const QList<ATaskRecord*>& records);

private:
    DataModel& m_model;
    RecordsActions& m_actions;
    Ask m_ask;
    // Held weakly by pending questions: an answer after the screen is gone deletes nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
