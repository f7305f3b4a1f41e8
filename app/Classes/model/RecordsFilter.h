#pragma once

#include "app/Classes/model/team/TeamMember.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <optional>

enum class TaskRecordBillingState : int;

// What the records list shows: the period and the selections that narrow its records, as
// the records filter holds them at the moment of a build.
struct RecordsFilter {
    // Both ends count.
    QDateTime startDate;
    QDateTime endDate;
    // Identifiers of tasks, or of categories, projects and parent tasks standing for all
    // of their tasks and sub-tasks when none of those is among them; none (or empty) for
    // every task.
    std::optional<QStringList> selectedTaskIDs;
    std::optional<bool> billable;
    std::optional<TaskRecordBillingState> billingState;
    std::optional<QString> notesSearchTerm;
    // The member whose records are shown: the signed-in one in the assigned view, else the
    // one chosen; none for everybody.
    std::optional<TeamMember> selectedMember;
    // The members whose working time counts: the shown one, else the whole team.
    QList<TeamMember> selectedMembers;

    bool selectsTasks() const { return selectedTaskIDs && !selectedTaskIDs->isEmpty(); }
};
