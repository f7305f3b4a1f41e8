#include "app/Classes/projects/forms/ShareQuestion.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/AlertUI.h"

void askWithAlert(const ShareQuestion& question, std::function<void(bool ok)> answer) {
    AlertUI::showAlert(question.title, question.iconName, question.message,
                       localized(QStringLiteral("okButtonTitle")),
                       localized(QStringLiteral("cancelButtonTitle")), std::move(answer));
}
