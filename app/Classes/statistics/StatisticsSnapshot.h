#pragma once

#include "app/Classes/charts/DateGroupingMode.h"
#include "app/Classes/model/RecordsFilter.h"
#include "app/Classes/model/team/TeamMember.h"

#include "Plinth/DateCalendar.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

struct StatsRecord;

// Everything an operation reads of the main thread's objects, copied there when the
// operation starts: the filter, the settings, the team and the calendar of the keys.
struct StatisticsSnapshot {
    RecordsFilter filter;
    DateGroupingMode dateGroupingMode = DateGroupingMode::day;
    // 0 category, 1 project, 2 task, 3 sub-task.
    int recordGrouping = 1;
    bool showRevenue = false;
    // The administrator's view mode is "assigned".
    bool assignedView = false;
    // The signed-in team member, if any.
    std::optional<TeamMember> sessionMember;
    // The team as last fetched; empty without a team.
    QList<TeamMember> teamMembers;
    DateCalendar calendar;
    // The display settings of the duration texts.
    bool showWorkingDays = false;
    double workingDayLengthSeconds = 28800;
    bool showDurationInPercent = false;
    // The named colour "textStateNeutral" of the current appearance.
    QColor neutralColor;

    // The member whose records the statistics show; none for everybody.
    std::optional<TeamMember> resolvedMember() const { return filter.selectedMember; }
    bool sessionIsAdmin() const;

    // "yyyyMMdd" of the date's day.
    QString dayKey(const QDateTime& date) const;
    // The key of the grouping unit holding the date: the day, the week as the week-based
    // year and week ("202501" for 30 December 2024 where weeks start on Monday), or the month.
    QString unitKey(const QDateTime& date) const;
    // Whole grouping units from the period's start to its end after the first one.
    qint64 numberOfUnits() const;
    // The record's key part for the grouping setting, after its unit key with `withDate`;
    // empty without a start.
    QString groupingKey(const StatsRecord& record, bool withDate) const;

    // By the whole days from start to end: up to 31 days, 32 to 93 weeks, beyond months.
    static DateGroupingMode groupingMode(const QDateTime& start, const QDateTime& end);
};
