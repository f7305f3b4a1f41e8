#pragma once

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecordCache.h"

class TeamMember;

// An absence of one member or of all of them ("ALL_USERS"); it has no task. It keeps, per
// member and covered day, how much expected working time it takes away: computed once
// after each change of its span or member and stored in `localCacheData`.
class NonWorkingRecord : public ATaskRecord {
    VELT_ENTITY(NonWorkingRecord)

public:
    using Cache = NonWorkingRecordCache;

    enum class Subtype : int {
        vacation = 0,
        sick = 1,
        other = 2,
        publicHoliday = 3,
        overtimeCompensation = 4,
        specialLeave = 5,
    };
    // None for any other raw value.
    static std::optional<Subtype> subtypeFromRawValue(qint64 rawValue);
    static QString title(Subtype subtype);
    // The user id under which a member's absences are kept: "ID_LOCAL_USER" for the
    // signed-in user, else the member's id.
    static QString memberKey(const TeamMember& member);

    struct Totals {
        double time = 0;
        double days = 0;
    };

    void checkValuesAndRepair() override;
    void invalidateCache() override;
    // The span from start to end; 0 without an end.
    double roundedDuration() const override;

    Cache& cache() { return m_cache; }
    bool cacheLoaded() const { return m_cacheLoaded; }
    // Reads the stored cache once, rebuilds it when stale and stores it.
    void updatedCache();
    // The absence time and day fractions of the members' shares (for an "ALL_USERS"
    // record; a record of one member always answers its own), restricted to the days from
    // `from`'s to `to`'s when both are given.
    Totals total(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
                 const QList<TeamMember>& members);
    bool isAbsent(const QDateTime& on, const QList<TeamMember>& members);
    // The date's day among the absence days, counting from 1; 0 outside the record.
    int dayIndex(const QDateTime& of, const QList<TeamMember>& members);
    int dayCount(const QList<TeamMember>& members);
    // "Day 2/5" on a day of a multi-day absence; else its length in days, or as a duration
    // for overtime compensation; empty without both times.
    QString durationText(const std::optional<QDateTime>& on, const QList<TeamMember>& members);

protected:
    // Drops the cache on every change of the span or the member, whoever writes it.
    const ObserverTable& observerTable() const override;

private:
    QList<const Cache::Total*> selectedTotals(const QList<TeamMember>& members);
    Cache::Total computeTotal(const QString& memberKey, const QList<TeamMember>& team) const;
    bool spans(const QDateTime& noon) const;

    Cache m_cache;
    bool m_cacheLoaded = false;
};
