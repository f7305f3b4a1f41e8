#include "app/Classes/projects/FigureRules.h"

#include "app/Classes/model/entities/AData.h"
#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"

#include <cmath>

namespace FigureRules {

DataFilter withCompletedRule(const DataFilter& filter, const LocalPreferences& preferences) {
    DataFilter copy = filter;
    if (!copy.hideCompletedTasks)
        copy.hideCompletedTasks = !preferences.projectsIncludeCompleted();
    return copy;
}

DataFilter itemFilter(const AData* object, const DataFilter& filter) {
    if (!object->isRecurring())
        return filter;
    const DataFilter period = object->recurrenceFilter(filter);
    return period.dateRange ? period : filter;
}

bool usesMemberScope(const AData* object, const DataFilter& filter) {
    if (!object || object->source() != qint64(SourceType::team))
        return false;
    const TeamSession* session = ModelEnvironment::teamSession();
    if (!session || !session->member())
        return false;
    return filter.adminViewMode == AdminViewMode::assigned ||
           session->member()->role() != TeamMember::Role::admin;
}

QString durationText(double seconds) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter ? formatter->duration->stringFrom(seconds, true) : QString();
}

QString moneyText(double amount) {
    return formatCurrency(amount);
}

QString figureText(double value, bool revenue) {
    return revenue ? moneyText(value) : durationText(value);
}

QString meVsTeam(const QString& mine, const QString& total) {
    return localized(QStringLiteral("CellMeVsTeam")).arg(mine, total);
}

QString percentText(double fraction) {
    // std::round takes halves away from zero.
    return QString::number(qint64(std::round(fraction * 100.0))) + QLatin1Char('%');
}

QString superscriptDigits(const QString& text) {
    static const char16_t digits[] = {u'\u2070', u'\u00B9', u'\u00B2', u'\u00B3', u'\u2074',
                                      u'\u2075', u'\u2076', u'\u2077', u'\u2078', u'\u2079'};
    QString result;
    result.reserve(text.size());
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        result.append(code >= u'0' && code <= u'9' ? QChar(digits[code - u'0']) : character);
    }
    return result;
}

QString titleWithCount(const QString& name, qsizetype count) {
    return name + QLatin1Char(' ') + superscriptDigits(QString::number(count));
}

double ringValue(double value) {
    return std::isnan(value) || value < 0 ? 0 : value;
}

} // namespace FigureRules
