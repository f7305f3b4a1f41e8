#include "app/Classes/model/entities/Preferences.h"

#include "app/Classes/model/entities/ObserverTable.h"
#include "app/Classes/model/SyncDictionary.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/LocaleHelpers.h"

#include <QtCore/QLocale>

#include <mutex>

namespace {

std::mutex g_cacheMutex;
QList<HistoricWorkingTime> g_historyCache;

QVariant localeCurrencyCode() {
    const QString code = LocaleHelpers::regionLocale().currencySymbol(QLocale::CurrencyIsoCode);
    return code.isEmpty() ? QVariant() : QVariant(code);
}

} // namespace

Preferences* Preferences::fetch(ObjectContext& context) {
    return fetchSingleton<Preferences>(context, uniqueIdentifier());
}

void Preferences::awakeFromInsert() {
    ObservedObject::awakeFromInsert();
    setValue(QStringLiteral("currencyCode"), localeCurrencyCode());
    checkValuesAndRepair();
    setupObservers();
}

void Preferences::awakeFromFetch() {
    ObservedObject::awakeFromFetch();
    checkValuesAndRepair();
    setupObservers();
}

void Preferences::checkValuesAndRepair() {
    setIfMissing(QStringLiteral("uniqueID"), uniqueIdentifier());
    setIfMissing(QStringLiteral("allowMultipleTimers"), false);
    const QVariant currency = localeCurrencyCode();
    setIfMissing(QStringLiteral("currencyCode"), currency.isValid() ? currency : QString());
    setIfMissing(QStringLiteral("timeFormat"), 0);
    setIfMissing(QStringLiteral("workingDayLengthSeconds"), 28800.0);
    setIfMissing(QStringLiteral("sortOption"), 0);
    setIfMissing(QStringLiteral("source"), 0);
    setIfMissing(QStringLiteral("workingTimes"), QString());
    setIfMissing(QStringLiteral("minRecordSeconds"), 0.0);
    setIfMissing(QStringLiteral("sortDirection"), 0);
    setIfMissing(QStringLiteral("historicWorkingTimes"), QString());
}

const ObserverTable& Preferences::observerTable() const {
    static const ObserverTable table = ObserverTable().observe<Preferences>(
        QStringLiteral("historicWorkingTimes"),
        [](Preferences&, const QVariant&, const QVariant&) { setHistoricWorkingTimeCache({}); });
    return table;
}

WorkingTime Preferences::workingTimes(const QDateTime& date) {
    for (const HistoricWorkingTime& entry : historicWorkingTimeEntries()) {
        if (date < entry.from || entry.to < date)
            continue;
        return WorkingTime(entry.workingTimes);
    }
    return WorkingTime(stringValue(QStringLiteral("workingTimes")));
}

QList<HistoricWorkingTime> Preferences::historicWorkingTimeEntries() const {
    QList<HistoricWorkingTime> cached = historicWorkingTimeCache();
    if (!cached.isEmpty())
        return cached;
    // Decoding and sorting (latest start first, stable) is the stored form's own rule.
    const QList<HistoricWorkingTime> entries =
        HistoricWorkingTime::decodeStored(stringValue(QStringLiteral("historicWorkingTimes")));
    setHistoricWorkingTimeCache(entries);
    return entries;
}

QList<HistoricWorkingTime> Preferences::historicWorkingTimeCache() {
    std::lock_guard lock(g_cacheMutex);
    return g_historyCache;
}

void Preferences::setHistoricWorkingTimeCache(const QList<HistoricWorkingTime>& entries) {
    std::lock_guard lock(g_cacheMutex);
    g_historyCache = entries;
}

namespace {

using Form = SyncKey::Form;

// In the order in which a dictionary is applied; no revision and no parent.
constexpr SyncKey kPreferencesKeys[] = {
    {"allow_multiple_timers", "allowMultipleTimers", Form::boolean},
    {"currency_code", "currencyCode", Form::text},
    {"sort_option", "sortOption", Form::integer},
    {"time_format", "timeFormat", Form::integer},
    {"working_day_length_seconds", "workingDayLengthSeconds", Form::real},
    {"working_times", "workingTimes", Form::text},
    {"min_record_seconds", "minRecordSeconds", Form::number},
    {"sort_direction", "sortDirection", Form::number},
    {"historic_working_times", "historicWorkingTimes", Form::text},
};

} // namespace

QStringList Preferences::relevantKeys() const {
    return {QStringLiteral("allowMultipleTimers"),
            QStringLiteral("currencyCode"),
            QStringLiteral("sortOption"),
            QStringLiteral("timeFormat"),
            QStringLiteral("workingDayLengthSeconds"),
            QStringLiteral("workingTimes"),
            QStringLiteral("minRecordSeconds"),
            QStringLiteral("sortDirection"),
            QStringLiteral("historicWorkingTimes")};
}

QJsonObject Preferences::toDict() const {
    return SyncDictionary::write(*this, kPreferencesKeys);
}

void Preferences::updateFromDict(const QJsonObject& dict) {
    SyncDictionary::apply(*this, dict, kPreferencesKeys);
}
