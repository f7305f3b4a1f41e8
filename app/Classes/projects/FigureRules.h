#pragma once

#include "app/Classes/model/entities/DataFilter.h"

#include <QtCore/QString>

class AData;
class LocalPreferences;

// The rules that every figure of the projects screen shares: which filter a figure counts
// under, whose share it shows and how numbers become text.
namespace FigureRules {

// Completed tasks count unless the filter or the per-device setting leaves them out.
DataFilter withCompletedRule(const DataFilter& filter, const LocalPreferences& preferences);
// The object's current recurrence period in place of the range; a filter's own range stays
// for an object that does not recur. Taken after the completed-tasks rule.
DataFilter itemFilter(const AData* object, const DataFilter& filter);
// A team object seen by a signed-in member in the member view, or by one who is no
// administrator, shows the user's own share.
bool usesMemberScope(const AData* object, const DataFilter& filter);

QString durationText(double seconds);
QString moneyText(double amount);
// Time or money, as the per-device setting shows figures.
QString figureText(double value, bool revenue);
// "%1 of %2": the user's own share and the total.
QString meVsTeam(const QString& mine, const QString& total);
// Whole percent, halves away from zero, with "%".
QString percentText(double fraction);
// Every decimal digit in its superscript form; other characters unchanged.
QString superscriptDigits(const QString& text);
// The name, a blank and the count in superscript digits.
QString titleWithCount(const QString& name, qsizetype count);
// A ring cannot show a value that is no number or below 0: such a value draws it empty.
double ringValue(double value);

} // namespace FigureRules
