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
    environment.day = formatter->day;
    environment.currency = currency;
    environment.duration = *formatter->duration;
    environment.percentage = *formatter->percentage;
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

QString ExportEnvironment::currencyText(double value) const {
    const std::optional<QString> text =
        currency.currencyCode().isEmpty() ? number.string(value) : currency.string(value);
    return text.value_or(QString());
}

namespace {

// Appends `value` in `width` decimal digits, zeros in front.
void appendDigits(QString& text, int value, int width) {
    QChar digits[4];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = QLatin1Char(char('0' + value % 10));
        value /= 10;
    }
    text.append(digits, width);
}

} // namespace

QString ExportEnvironment::iso8601Text(const QDateTime& date) {
    const QDateTime local = date.toLocalTime();
    const QDate day = local.date();
    // Four-digit years written by hand: an export writes two of these per row, and the
    // date's own pattern formatting is many times slower. Other years take the slow road.
    QString text;
    if (day.year() >= 1000 && day.year() <= 9999) {
        const QTime time = local.time();
        text.reserve(25);
        appendDigits(text, day.year(), 4);
        text += QLatin1Char('-');
        appendDigits(text, day.month(), 2);
        text += QLatin1Char('-');
        appendDigits(text, day.day(), 2);
        text += QLatin1Char('T');
        appendDigits(text, time.hour(), 2);
        text += QLatin1Char(':');
        appendDigits(text, time.minute(), 2);
        text += QLatin1Char(':');
        appendDigits(text, time.second(), 2);
    } else {
        text = local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    }
    const int offset = local.offsetFromUtc();
    if (offset == 0)
        return text + QLatin1Char('Z');
    const int minutes = std::abs(offset) / 60;
    text += offset < 0 ? QLatin1Char('-') : QLatin1Char('+');
    appendDigits(text, minutes / 60, 2);
    text += QLatin1Char(':');
    appendDigits(text, minutes % 60, 2);
    return text;
}
