#include "app/Classes/controls/DeleteQuestion.h"

#include "PlinthWidgets/AlertUI.h"

DeleteQuestion::Ask DeleteQuestion::orAlert(Ask ask) {
    if (ask)
        return ask;
    return [](const DeleteQuestion& question, std::function<void(bool)> answer) {
        AlertUI::showAlert(question.title, question.iconName, question.message, question.deleteButton,
                           question.cancelButton, std::move(answer));
    };
}
