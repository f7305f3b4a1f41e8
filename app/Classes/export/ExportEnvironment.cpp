#include "app/Classes/export/ExportEnvironment.h"

#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "Plinth/LocaleHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int exactFractionDigits = 6;

// With the currency when one is set, else as a plain number.
QString moneyText(const DecimalFormatter& currency, const DecimalFormatter& number, double value) {
    const std::optional<QString> text =
        currency.currencyCode().isEmpty() ? number.string(value) : currency.string(value);
    return text.value_or(QString());
}

} // namespace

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
    environment.exactNumber = environment.number;
    environment.exactCurrency = currency;
    for (DecimalFormatter* exact : {&environment.exactNumber, &environment.exactCurrency})
        exact->setMaximumFractionDigits(std::max(exact->maximumFractionDigits(), exactFractionDigits));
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
    return moneyText(currency, number, value);
}

QString ExportEnvironment::rateText(double value) const {
    return moneyText(exactCurrency, exactNumber, value);
}

namespace {

// Writes `value` in `width` decimal digits, zeros in front.
char* writeDigits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// "Z" for a zero offset, else "+hh:mm" or "-hh:mm", seconds of the offset dropped.
char* writeOffset(char* out, int offset) {
    if (offset == 0) {
        *out++ = 'Z';
        return out;
    }
    const int minutes = std::abs(offset) / 60;
    *out++ = offset < 0 ? '-' : '+';
    out = writeDigits(out, minutes / 60, 2);
    *out++ = ':';
    return writeDigits(out, minutes % 60, 2);
}

} // namespace

char* ExportEnvironment::writeIso8601(char* out, const QDateTime& date) {
    return writeIso8601(out, date.toLocalTime(), date.toMSecsSinceEpoch());
}

char* ExportEnvironment::writeIso8601(char* out, const QDateTime& local, qint64 msecsSinceEpoch) {
    const QDate day = local.date();
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    if (year < 1000 || year > 9999)
        return nullptr;
    const QTime time = local.time();
    // The offset from the local fields rather than asked of the date, which converts the
    // time again: an export writes two of these per row.
    constexpr qint64 julianDayOfEpoch = 2440588;
    const qint64 localMSecs =
        (day.toJulianDay() - julianDayOfEpoch) * 86'400'000 + time.msecsSinceStartOfDay();
    const auto offset = int((localMSecs - msecsSinceEpoch) / 1000);
    out = writeDigits(out, year, 4);
    *out++ = '-';
    out = writeDigits(out, month, 2);
    *out++ = '-';
    out = writeDigits(out, dayOfMonth, 2);
    *out++ = 'T';
    out = writeDigits(out, time.hour(), 2);
    *out++ = ':';
    out = writeDigits(out, time.minute(), 2);
    *out++ = ':';
    out = writeDigits(out, time.second(), 2);
    return writeOffset(out, offset);
}

QString ExportEnvironment::iso8601Text(const QDateTime& date) {
    char text[kIso8601Room];
    if (const char* end = writeIso8601(text, date))
        return QString::fromLatin1(text, end - text);
    // Years of other lengths take the date's own pattern formatting.
    const QDateTime local = date.toLocalTime();
    char offset[8];
    const char* offsetEnd = writeOffset(offset, local.offsetFromUtc());
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           QLatin1String(offset, offsetEnd - offset);
}
