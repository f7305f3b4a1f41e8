#include "app/Classes/model/WorkingTimesCache.h"

WorkingTimesCache::WorkingTimesCache(DataModel& model, QList<TeamMember> members)
    : m_workingTimesModel(model), m_members(std::move(members)) {}

double WorkingTimesCache::expectedWorkingTime(const QDateTime& date) {
    const QString key = dayKey(date);
    if (!m_workingTimes.contains(key))
        m_workingTimes.insert(key, m_workingTimesModel.expectedWorkingTime(date, m_members));
    return m_workingTimes.value(key);
}

double WorkingTimesCache::nonWorkingTime(const QDateTime& date) {
    const QString key = dayKey(date);
    if (!m_nonWorkingTimes.contains(key))
        m_nonWorkingTimes.insert(key, m_workingTimesModel.nonWorkingTime(date, date, m_members));
    return m_nonWorkingTimes.value(key);
}

QString WorkingTimesCache::dayKey(const QDateTime& date) {
    return date.toLocalTime().toString(QStringLiteral("yyyyMMdd"));
}

void WorkingTimesCache::preloadNonWorkingTimes(const QDateTime& from, const QDateTime& to) {
    const QMap<QDateTime, double> byDay = m_workingTimesModel.nonWorkingTimesByDay(from, to, m_members);
    for (auto day = byDay.cbegin(); day != byDay.cend(); ++day) {
        const QString key = dayKey(day.key());
        if (!m_nonWorkingTimes.contains(key))
            m_nonWorkingTimes.insert(key, day.value());
    }
}
