#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

class DataModel;
class NonWorkingRecord;
class TeamMember;

// How long people are expected to work on a day or over days, and how much absence falls
// into a range: for the given team members, or for the local user when none are given. A
// member's figures are kept under "ID_LOCAL_USER" when it is the signed-in user, else under
// its id. Reads through the calling thread's object context; holds no lock.
class WorkingTimesModel {
public:
    explicit WorkingTimesModel(DataModel& model);

    // Expected seconds on the date's day per member key. Without members: the local user's,
    // from the synced preferences' working times valid at the date.
    QMap<QString, double> workingTimesByMember(const QDateTime& date, const QList<TeamMember>& members);
    // The sum over the members.
    double expectedWorkingTime(const QDateTime& date, const QList<TeamMember>& members);
    // Every day from `from`'s to `to`'s counts once; an end on an earlier day gives 0.
    double expectedWorkingTime(const QDateTime& from, const QDateTime& to, const QList<TeamMember>& members);
    // The days of the range with expected time.
    double workingDays(const QDateTime& from, const QDateTime& to, const QList<TeamMember>& members);
    // Absence seconds (or days) of the members from the start of `from`'s day to the end of
    // `to`'s. Without members, the local user's own.
    double nonWorkingTime(const QDateTime& from, const QDateTime& to, const QList<TeamMember>& members);
    double nonWorkingDays(const QDateTime& from, const QDateTime& to, const QList<TeamMember>& members);
    // The absence seconds of each day from `from`'s to `to`'s, as nonWorkingTime() gives them
    // for that day alone, by the day's noon; from one fetch.
    QMap<QDateTime, double> nonWorkingTimesByDay(const QDateTime& from, const QDateTime& to,
                                                 const QList<TeamMember>& members);
    // The first absence on the date's day of the member, or of anyone without a member.
    NonWorkingRecord* nonWorkingRecord(const QDateTime& on, const std::optional<TeamMember>& member);

private:
    struct Absence {
        double time = 0;
        double days = 0;
    };
    Absence absence(const QDateTime& from, const QDateTime& to, const QList<TeamMember>& members);

    DataModel& m_model;
};
