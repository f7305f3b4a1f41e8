#include "app/Classes/export/ExportEnvironment.h"

#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "Plinth/LocaleHelpers.h"

#include <cstdlib>

ExportEnvironment ExportEnvironment::current(ObjectContext& context) {
    ExportEnvironment environment;
    if (const TeamMemberList* members = ModelEnvironment::membersModel())
        environment.members = members->members();
    // Without the shared formatters (a plug-in run before start-up ends), the default ones.
    WorldFormatter fallback;
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    if (!formatter) {
        fallback.configure(std::nullopt, std::nullopt, std::nullopt);
        formatter = &fallback;
    }
    environment.number = *formatter->number;
    const DecimalFormatter& currency = *formatter->internalCurrencyFormatter;
    environment.moneyFractionDigits = currency.currencyCode().isEmpty()
                                          ? formatter->number->maximumFractionDigits()
                                          : currency.maximumFractionDigits();
    environment.date = formatter->date;
    environment.time = formatter->time;
    if (Preferences* preferences = Preferences::fetch(context)) {
        environment.currencyCode = preferences->stringValue(QStringLiteral("currencyCode"));
        const qint64 timeFormat = preferences->intValue(QStringLiteral("timeFormat"));
        environment.showWorkingDays = timeFormat == 2 || timeFormat == 3;
        const double length = preferences->doubleValue(QStringLiteral("workingDayLengthSeconds"), 28800);
        if (length > 0)
            environment.workingDayLengthSeconds = length;
    }
    environment.metricDistances = LocaleHelpers::useMetricDistances();
    return environment;
}

QString ExportEnvironment::iso8601Text(const QDateTime& date) {
    const QDateTime local = date.toLocalTime();
    QString text = local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    const int offset = local.offsetFromUtc();
    if (offset == 0)
        return text + QLatin1Char('Z');
    const int minutes = std::abs(offset) / 60;
    text += offset < 0 ? QLatin1Char('-') : QLatin1Char('+');
    text += QStringLiteral("%1:%2")
                .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text;
}
