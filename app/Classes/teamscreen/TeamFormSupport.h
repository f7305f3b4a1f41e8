#pragma once

#include "app/Classes/team/TeamAPILoginResponse.h"
#include "Plinth/RGBColor.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class AnalyticsTracker;
class FormElementDropDown;
class FormElementHintText;
class FormViewFactoryProtocoll;

// What the team's dialogs share.
namespace TeamFormSupport {

// A named colour of the application as a form colour (pink when the name is missing).
RGBColor formColor(const QString& name);
// The hidden, left-aligned error line that heads every team dialog.
std::shared_ptr<FormElementHintText> makeErrorHint(const FormViewFactoryProtocoll& factory);
void showError(FormElementHintText& hint, const QString& key);
// Rebuilds the team choice: a placeholder without value, a separator, then one entry per
// team in the server's order; the placeholder is chosen.
void showTeams(FormElementDropDown& dropDown, const QList<TeamAPILoginResponse::Team>& teams);
// The chosen team's id; none without a choice or for the placeholder.
std::optional<QString> chosenTeamID(const FormElementDropDown& dropDown);
// Records the dialog's topic and outcome, every time.
void track(AnalyticsTracker* tracker, const QStringList& path);

} // namespace TeamFormSupport
