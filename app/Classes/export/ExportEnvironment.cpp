#include "app/Classes/export/ExportEnvironment.h"

#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "Plinth/LocaleHelpers.h"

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
    environment.iso8601Date = formatter->iso8601Date;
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
