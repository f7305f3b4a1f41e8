#include "app/Classes/teamscreen/TeamFormSupport.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/NamedColors.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormViewFactoryProtocoll.h"

namespace TeamFormSupport {

RGBColor formColor(const QString& name) {
    const QColor color = NamedColors::named(name);
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

std::shared_ptr<FormElementHintText> makeErrorHint(const FormViewFactoryProtocoll& factory) {
    std::shared_ptr<FormElementHintText> hint = factory.hintText();
    hint->setTextColor(formColor(QStringLiteral("formWarningColor")));
    hint->setAlignment(Qt::AlignLeft);
    hint->setHidden(true);
    return hint;
}

void showError(FormElementHintText& hint, const QString& key) {
    hint.setValue(localized(key));
    hint.setHidden(false);
}

void showTeams(FormElementDropDown& dropDown, const QList<TeamAPILoginResponse::Team>& teams) {
    dropDown.removeAllItems();
    dropDown.addItem(FormItem(localized(QStringLiteral("TeamLoginSelectTeam")), QString(), false));
    dropDown.addSeparator();
    for (const TeamAPILoginResponse::Team& team : teams)
        dropDown.addItem(FormItem(team.name, team.id));
    dropDown.setSelectedIndex(0);
}

std::optional<QString> chosenTeamID(const FormElementDropDown& dropDown) {
    const std::optional<QString> value = dropDown.selectedValue();
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

void track(AnalyticsTracker* tracker, const QStringList& path) {
    if (tracker)
        tracker->track(path, std::nullopt, 0, true);
}

} // namespace TeamFormSupport
