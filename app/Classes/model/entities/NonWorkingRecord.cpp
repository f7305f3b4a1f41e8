#include "app/Classes/model/entities/NonWorkingRecord.h"

#include "app/Classes/model/entities/ObserverTable.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Date.h"
#include "Plinth/DecimalFormatter.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"

#include <QtCore/QSet>

#include <algorithm>

namespace {

QList<TeamMember> teamMembers() {
    TeamMemberList* model = ModelEnvironment::membersModel();
    return model ? model->members() : QList<TeamMember>();
}

} // namespace

std::optional<NonWorkingRecord::Subtype> NonWorkingRecord::subtypeFromRawValue(qint64 rawValue) {
    if (rawValue >= 0 && rawValue <= 5)
        return Subtype(rawValue);
    return std::nullopt;
}

QString NonWorkingRecord::memberKey(const TeamMember& member) {
    return member.isMe() ? localUserID() : member.id();
}

QString NonWorkingRecord::title(Subtype subtype) {
    switch (subtype) {
    case Subtype::vacation:
        return localized(QStringLiteral("NonWorkingRecordTypeVacation"));
    case Subtype::sick:
        return localized(QStringLiteral("NonWorkingRecordTypeSick"));
    case Subtype::other:
        return localized(QStringLiteral("NonWorkingRecordTypeOther"));
    case Subtype::publicHoliday:
        return localized(QStringLiteral("NonWorkingRecordTypePublicHoliday"));
    case Subtype::overtimeCompensation:
        return localized(QStringLiteral("NonWorkingRecordTypeOvertimeCompensation"));
    case Subtype::specialLeave:
        return localized(QStringLiteral("NonWorkingRecordSpecialLeave"));
    }
    return {};
}

void NonWorkingRecord::checkValuesAndRepair() {
    ATaskRecord::checkValuesAndRepair();
    if (!value(QStringLiteral("subtype")).isValid())
        setValue(QStringLiteral("subtype"), 0);
}

const ObserverTable& NonWorkingRecord::observerTable() const {
    // Not only through the change test: the sync dictionaries, imports and value copies
    // write with the observers silenced, and merges of other contexts' saves are no
    // changes of this context, yet any of them moves the days the cache split.
    static const ObserverTable table = [] {
        ObserverTable observers;
        for (const char* key : {"userID", "timeStart", "timeEnd"})
            observers.observeEveryChange<NonWorkingRecord>(
                QLatin1String(key),
                [](NonWorkingRecord& record, const QVariant&, const QVariant&) { record.invalidateCache(); });
        return observers;
    }();
    return table;
}

void NonWorkingRecord::invalidateCache() {
    ATaskRecord::invalidateCache();
    m_cache = Cache();
}

double NonWorkingRecord::roundedDuration() const {
    const std::optional<QDateTime> start = timeStart();
    const std::optional<QDateTime> end = timeEnd();
    if (!start || !end)
        return 0;
    return double(end->toMSecsSinceEpoch() - start->toMSecsSinceEpoch()) / 1000.0;
}

void NonWorkingRecord::updatedCache() {
    if (!m_cacheLoaded) {
        m_cacheLoaded = true;
        m_cache = JSONHelper::decode<Cache>(value(QStringLiteral("localCacheData")).toByteArray())
                      .value_or(Cache());
    }
    if (m_cache.cacheFresh)
        return;
    const std::optional<QDateTime> start = timeStart();
    const std::optional<QDateTime> end = timeEnd();
    if (start && end) {
        const QList<TeamMember> team = teamMembers();
        QStringList keys{userID()};
        if (userID() == allUsersID()) {
            keys.clear();
            for (const TeamMember& member : team)
                keys.append(memberKey(member));
            if (keys.isEmpty())
                keys.append(localUserID());
        }
        m_cache.totalsPerMember.clear();
        for (const QString& key : std::as_const(keys))
            m_cache.totalsPerMember.append(computeTotal(key, team));
        m_cache.cacheFresh = true;
    }
    const std::optional<QByteArray> encoded = JSONHelper::encode(std::optional<Cache>(m_cache));
    setValue(QStringLiteral("localCacheData"), encoded ? QVariant(*encoded) : QVariant());
}

NonWorkingRecordCache::Total NonWorkingRecord::computeTotal(const QString& key,
                                                            const QList<TeamMember>& team) const {
    const auto member = std::find_if(
        team.cbegin(), team.cend(), [&](const TeamMember& candidate) { return memberKey(candidate) == key; });
    Preferences* preferences = member == team.cend() && context() ? Preferences::fetch(*context()) : nullptr;
    const double length = roundedDuration();
    Cache::Total total{key, {}};
    Date::loopDays(*timeStart(), *timeEnd(), [&](const QDateTime& day) {
        const WorkingTime definition = member != team.cend() ? member->workingTimes(day)
                                       : preferences         ? preferences->workingTimes(day)
                                                             : WorkingTime();
        const double expected = definition.hours(day);
        if (expected <= 0)
            return;
        const double time = std::min(length, expected);
        const double days = std::min(time / (expected + 1e-16), 1.0);
        total.days.append({time, days, day, day.toLocalTime().toString(QStringLiteral("yyyyMMdd"))});
    });
    return total;
}

QList<const NonWorkingRecordCache::Total*>
NonWorkingRecord::selectedTotals(const QList<TeamMember>& members) {
    updatedCache();
    QSet<QString> keys{userID()};
    if (userID() == allUsersID()) {
        keys.clear();
        for (const TeamMember& member : members)
            keys.insert(memberKey(member));
    }
    QList<const Cache::Total*> selected;
    for (const Cache::Total& total : std::as_const(m_cache.totalsPerMember)) {
        if (members.isEmpty() || keys.contains(total.userID))
            selected.append(&total);
    }
    return selected;
}

NonWorkingRecord::Totals NonWorkingRecord::total(const std::optional<QDateTime>& from,
                                                 const std::optional<QDateTime>& to,
                                                 const QList<TeamMember>& members) {
    const bool bounded = from && to;
    const QDateTime lower = bounded ? Date::startOfDay(*from) : QDateTime();
    const QDateTime upper = bounded ? Date::endOfDay(*to) : QDateTime();
    Totals totals;
    for (const Cache::Total* total : selectedTotals(members)) {
        for (const Cache::DayTotal& day : total->days) {
            if (bounded && !(lower < day.date && day.date < upper))
                continue;
            totals.time += day.time;
            totals.days += day.days;
        }
    }
    return totals;
}

bool NonWorkingRecord::spans(const QDateTime& noon) const {
    const std::optional<QDateTime> start = timeStart();
    const std::optional<QDateTime> end = timeEnd();
    return start && end && Date::startOfDay(*start) < noon && noon < Date::endOfDay(*end);
}

bool NonWorkingRecord::isAbsent(const QDateTime& on, const QList<TeamMember>& members) {
    const QDateTime noon = Date::midOfDay(on);
    return spans(noon) && total(noon, noon, members).time > 0;
}

int NonWorkingRecord::dayIndex(const QDateTime& of, const QList<TeamMember>& members) {
    if (!spans(Date::midOfDay(of)))
        return 0;
    QDateTime cursor = Date::midOfDay(*timeStart());
    const QDateTime limit = std::min(Date::endOfDay(*timeEnd()), Date::endOfDay(of));
    int index = 0;
    while (cursor < limit) {
        if (total(cursor, cursor, members).time > 0)
            ++index;
        cursor = Date::dateByAddingInterval(cursor, Date::DurationInterval::day, 1);
    }
    return index;
}

int NonWorkingRecord::dayCount(const QList<TeamMember>& members) {
    QSet<QString> stamps;
    for (const Cache::Total* total : selectedTotals(members)) {
        for (const Cache::DayTotal& day : total->days)
            stamps.insert(day.dateStamp);
    }
    return int(stamps.size());
}

QString NonWorkingRecord::durationText(const std::optional<QDateTime>& on, const QList<TeamMember>& members) {
    const std::optional<QDateTime> start = timeStart();
    const std::optional<QDateTime> end = timeEnd();
    if (!start || !end)
        return {};
    const bool sameDay = Date::isSameDayDate(*start, *end);
    if (!sameDay && on) {
        return localized(QStringLiteral("Day")) + QLatin1Char(' ') + QString::number(dayIndex(*on, members)) +
               QLatin1Char('/') + QString::number(dayCount(members));
    }
    Totals totals = total(std::nullopt, std::nullopt, members);
    if (sameDay)
        totals.days = std::min(totals.days, 1.0);
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    if (intValue(QStringLiteral("subtype")) == qint64(Subtype::overtimeCompensation))
        return formatter ? formatter->duration->stringFrom(totals.time, true) : QString();
    if (totals.days == 1.0)
        return QStringLiteral("1 ") + localized(QStringLiteral("DaySingle"));
    const QString number =
        formatter ? formatter->percentage->string(totals.days).value_or(QString()) : QString();
    return number + QLatin1Char(' ') + localized(QStringLiteral("Days"));
}
