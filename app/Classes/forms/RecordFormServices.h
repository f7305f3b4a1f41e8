#pragma once

class AnalyticsTracker;
class DataModel;
class TeamMembersModel;
class TimeTracker;

// What the record forms work with besides their elements: the data model they write, the
// time tracker that stops a running record (its event, the menu bar, the save), the team's
// members for the member drop-downs and the usage tracker. Without a tracker a running
// record cannot be stopped from a form; without members the member drop-downs stay empty;
// without a usage tracker nothing is tracked.
struct RecordFormServices {
    DataModel& model;
    TimeTracker* timeTracker = nullptr;
    TeamMembersModel* members = nullptr;
    AnalyticsTracker* analytics = nullptr;
};
