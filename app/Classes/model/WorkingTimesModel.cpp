#include "app/Classes/model/WorkingTimesModel.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/team/TeamMember.h"

#include "Plinth/Date.h"

namespace {

QStringList memberKeys(const QList<TeamMember>& members) {
    QStringList keys;
    for (const TeamMember& member : members)
        keys.append(NonWorkingRecord::memberKey(member));
    return keys;
}

// The local user as a member: it selects the local user's share of an absence of all users.
TeamMember localUser() {
    return TeamMember({}, {}, {}, {}, TeamMember::ActiveState::active, TeamMember::Role::user, std::nullopt,
                      {}, {}, true, {});
}

} // namespace

WorkingTimesModel::WorkingTimesModel(DataModel& model) : m_model(model) {}

QMap<QString, double> WorkingTimesModel::workingTimesByMember(const QDateTime& date,
                                                              const QList<TeamMember>& members) {
    QMap<QString, double> byMember;
    if (members.isEmpty()) {
        ObjectContext* context = m_model.coreDataCoordinator().context();
        Preferences* preferences = context ? Preferences::fetch(*context) : nullptr;
        byMember.insert(ATaskRecord::localUserID(),
                        preferences ? preferences->workingTimes(date).hours(date) : 0);
        return byMember;
    }
    for (const TeamMember& member : members)
        byMember.insert(NonWorkingRecord::memberKey(member), member.workingTimes(date).hours(date));
    return byMember;
}

double WorkingTimesModel::expectedWorkingTime(const QDateTime& date, const QList<TeamMember>& members) {
    double total = 0;
    for (double seconds : workingTimesByMember(date, members))
        total += seconds;
    return total;
}

double WorkingTimesModel::expectedWorkingTime(const QDateTime& from, const QDateTime& to,
                                              const QList<TeamMember>& members) {
    double total = 0;
    Date::loopDays(from, to, [&](const QDateTime& noon) { total += expectedWorkingTime(noon, members); });
    return total;
}

double WorkingTimesModel::workingDays(const QDateTime& from, const QDateTime& to,
                                      const QList<TeamMember>& members) {
    double days = 0;
    Date::loopDays(from, to, [&](const QDateTime& noon) {
        if (expectedWorkingTime(noon, members) > 0)
            ++days;
    });
    return days;
}

double WorkingTimesModel::nonWorkingTime(const QDateTime& from, const QDateTime& to,
                                         const QList<TeamMember>& members) {
    return absence(from, to, members).time;
}

double WorkingTimesModel::nonWorkingDays(const QDateTime& from, const QDateTime& to,
                                         const QList<TeamMember>& members) {
    return absence(from, to, members).days;
}

WorkingTimesModel::Absence WorkingTimesModel::absence(const QDateTime& from, const QDateTime& to,
                                                      const QList<TeamMember>& members) {
    const QDateTime start = Date::startOfDay(from);
    const QDateTime end = Date::endOfDay(to);
    // An empty list of user ids would fetch everybody's absences, and a record for all users
    // would count every member's share: without members only the local user's count.
    const QList<TeamMember> counted = members.isEmpty() ? QList<TeamMember>{localUser()} : members;
    Absence total;
    for (NonWorkingRecord* record : m_model.nonWorkingRecords(start, end, memberKeys(counted))) {
        const NonWorkingRecord::Totals share = record->total(start, end, counted);
        total.time += share.time;
        total.days += share.days;
    }
    return total;
}

QMap<QDateTime, double> WorkingTimesModel::nonWorkingTimesByDay(const QDateTime& from, const QDateTime& to,
                                                                const QList<TeamMember>& members) {
    const QList<TeamMember> counted = members.isEmpty() ? QList<TeamMember>{localUser()} : members;
    const QList<NonWorkingRecord*> records =
        m_model.nonWorkingRecords(Date::startOfDay(from), Date::endOfDay(to), memberKeys(counted));
    QMap<QDateTime, double> byDay;
    Date::loopDays(from, to, [&](const QDateTime& noon) {
        const QDateTime start = Date::startOfDay(noon);
        const QDateTime end = Date::endOfDay(noon);
        double time = 0;
        for (NonWorkingRecord* record : records) {
            // What the fetch of this day alone would have found.
            const std::optional<QDateTime> recordStart = record->timeStart();
            const std::optional<QDateTime> recordEnd = record->timeEnd();
            if (recordStart && recordEnd && *recordStart <= end && *recordEnd >= start)
                time += record->total(start, end, counted).time;
        }
        byDay.insert(noon, time);
    });
    return byDay;
}

NonWorkingRecord* WorkingTimesModel::nonWorkingRecord(const QDateTime& on,
                                                      const std::optional<TeamMember>& member) {
    const QStringList keys = member ? QStringList{NonWorkingRecord::memberKey(*member)} : QStringList();
    const QList<NonWorkingRecord*> records =
        m_model.nonWorkingRecords(Date::startOfDay(on), Date::endOfDay(on), keys);
    return records.isEmpty() ? nullptr : records.first();
}
