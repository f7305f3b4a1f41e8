#pragma once

#include "app/Classes/model/entities/ObservedObject.h"
#include "app/Classes/settings/HistoricWorkingTime.h"
#include "app/Classes/settings/WorkingTime.h"

// The settings every device of one user shares, in exactly one object with the fixed
// identifier `uniqueIdentifier()`, got through fetchSingleton.
class Preferences : public ObservedObject {
    VELT_ENTITY(Preferences)

public:
    using HistoricWorkingTime = ::HistoricWorkingTime;

    static QString uniqueIdentifier() { return QStringLiteral("VELT_PREFERENCES_UNIQUE_IDENTIFIER"); }
    // The one object of the context, made when missing.
    static Preferences* fetch(ObjectContext& context);

    void awakeFromInsert() override;
    void awakeFromFetch() override;
    void checkValuesAndRepair() override;

    QStringList relevantKeys() const override;
    QJsonObject toDict() const override;
    void updateFromDict(const QJsonObject& dict) override;

    // The working times valid at the date: the history entry that starts latest among
    // those holding it (both ends count), else the current ones.
    virtual WorkingTime workingTimes(const QDateTime& date);
    // The decoded history, latest start first; decoded once per change of the text.
    QList<HistoricWorkingTime> historicWorkingTimeEntries() const;

    // The decoded history shared by every instance of the process.
    static QList<HistoricWorkingTime> historicWorkingTimeCache();
    static void setHistoricWorkingTimeCache(const QList<HistoricWorkingTime>& entries);

protected:
    // Empties the history cache when `historicWorkingTimes` really changes.
    const ObserverTable& observerTable() const override;
};
