#include "app/Classes/shell/PlaceholderForm.h"

#include "Plinth/Localization.h"
#include "VellumWidgets/FormViewFactory.h"

PlaceholderForm::PlaceholderForm(const QString& title)
    : Form(std::nullopt, FormViewFactory::shared(), 320, 0.5) {
    showState(title, localized(QStringLiteral("FeatureComesLater")));
}
