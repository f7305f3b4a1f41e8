#pragma once

#include "app/Classes/controls/RecordRowStyle.h"

#include <QtCore/QList>

#include <optional>

class ATaskRecord;
class LocalPreferences;
class TeamMember;
class TeamSession;
struct NonWorkingDayCellData;
struct RecordGroup;

// The columns of the three kinds of records rows, from the column bits of the settings.
struct RecordColumnLists {
    QList<RecordCellConfiguration> record;
    QList<RecordCellConfiguration> group;
    QList<RecordCellConfiguration> nonWorking;
};

// Decides how a row of the records list looks: a record, a group header or one day of an
// absence. Reads the records, the per-device settings and the signed-in member afresh on
// every call; changes no data. Fills only the columns the row's list has.
class RecordRowStyleBuilder {
public:
    // The column bits: 1 main, 2 team member, 4 note, 8 billing state, 16 times, 32
    // duration or revenue, 64 revenue.
    enum Column : qint64 {
        mainColumn = 1,
        memberColumn = 2,
        noteColumn = 4,
        stateColumn = 8,
        timeColumn = 16,
        durationColumn = 32,
        revenueColumn = 64,
    };

    RecordRowStyleBuilder(const LocalPreferences& preferences, const TeamSession& teamSession);

    // The member column only for a signed-in administrator; the main column always.
    static RecordColumnLists columnLists(qint64 columns, bool isAdmin);
    RecordColumnLists columnLists() const;

    // None for a record without a start, a task or a group: its row keeps what it showed.
    std::optional<RecordRowStyle> recordStyle(const ATaskRecord& record,
                                              const QList<RecordCellConfiguration>& configurations,
                                              const QList<TeamMember>& members) const;
    // `selectedMembers` are the records filter's: the members whose absence days count.
    RecordRowStyle nonWorkingStyle(const NonWorkingDayCellData& day,
                                   const QList<RecordCellConfiguration>& configurations,
                                   const QList<TeamMember>& members,
                                   const QList<TeamMember>& selectedMembers) const;
    RecordRowStyle groupStyle(const RecordGroup& group,
                              const QList<RecordCellConfiguration>& configurations) const;

    // The member whose id is the record's user id, the member of this device counting as
    // "ID_LOCAL_USER"; none without a user id or a match.
    static std::optional<TeamMember> teamMember(const ATaskRecord& record, const QList<TeamMember>& members);

private:
    bool isAdmin() const;

    const LocalPreferences& m_preferences;
    const TeamSession& m_teamSession;
};
