#pragma once

#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/model/WorkingTimesModel.h"

#include <QtCore/QHash>

// A per-day memo of expected and absence seconds for a fixed list of members (the local user
// when empty), for code that asks about the same day many times. A day is computed when it
// is first asked and never again, whatever changes later. Used from one thread at a time.
class WorkingTimesCache {
public:
    WorkingTimesCache(DataModel& model, QList<TeamMember> members);

    double expectedWorkingTime(const QDateTime& date);
    double nonWorkingTime(const QDateTime& date);
    // Computes the absence time of every day from `from`'s to `to`'s not yet known, with one
    // fetch, for code that is about to ask about most of them.
    void preloadNonWorkingTimes(const QDateTime& from, const QDateTime& to);

private:
    // The day as "yyyyMMdd" in local time.
    static QString dayKey(const QDateTime& date);

    QHash<QString, double> m_workingTimes;
    QHash<QString, double> m_nonWorkingTimes;
    WorkingTimesModel m_workingTimesModel;
    QList<TeamMember> m_members;
};
