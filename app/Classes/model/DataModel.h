#pragma once

#include "app/Classes/model/entities/DataFilter.h"
#include "app/Classes/model/entities/RGBColor.h"
#include "app/Classes/model/ProjectSortOption.h"
#include "app/Classes/model/rows/OutlineRow.h"
#include "app/Classes/model/rows/RecordGroup.h"
#include "Plinth/EventProtocol.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

class AData;
class ATask;
class ATaskRecord;
class CoreDataCoordinator;
class FixedRateSubTask;
class FixedRateTask;
class FixedRateTaskRecord;
class LocalPreferences;
class ManagedObject;
class MileageTask;
class MileageTaskRecord;
class NonWorkingRecord;
class ObjectContext;
class Project;
class ProjectCategory;
class SortDescriptor;
class StoredRow;
class TeamMember;
class TeamMemberFetcher;
class TeamSession;
class TimedSubTask;
class TimedTask;
class TimedTaskRecord;
class WorkingTimesCache;
struct RecordsFilter;
enum class TaskRecordBillingState : int;

// The one way into the stored data: owns the store coordinator, relays its errors, drops
// the totals caches of objects that other contexts saved, and groups user actions for
// undo on the view context.
class DataModel : public EventProtocol {
public:
    enum class Event : quint64 {
        projectsTasksChanged = 0,
        projectTaskCompletedChanged = 1,
        // Data: none, or the record concerned.
        taskRecordChanged = 2,
        preferencesChanged = 3,
        // Data: the StoreError the coordinator reported.
        databaseError = 4,
        // Fired by the importers. Data: their progress.
        databaseImporting = 5,
        databaseImportingDone = 6,
        databaseImportingCancelled = 7,
    };

    // Both are held for the life of the model. The store is not loaded here.
    DataModel(std::shared_ptr<LocalPreferences> localPreferences, std::shared_ptr<TeamSession> teamSession);
    ~DataModel() override;

    CoreDataCoordinator& coreDataCoordinator() const;
    LocalPreferences& localPreferences() const;
    TeamSession& teamSession() const;
    ObjectContext* backgroundContext() const;

    // Opens a group on the view context's undo manager unless one is open; groups do not nest.
    void beginUndoGroup(const std::optional<QString>& actionName = std::nullopt);
    // Closes the group and switches registration off again.
    void endUndoGroup();
    void removeAllUndoActions();
    // The Edit menu's titles ("Undo Rename", localised); empty when there is nothing to undo
    // (redo), none without the program's undo manager.
    std::optional<QString> undoMenuItemTitle() const;
    std::optional<QString> redoMenuItemTitle() const;
    // Undo (redo) the last group, save it at once and announce `projectsTasksChanged`; nothing
    // without one.
    void undo();
    void redo();

    // Brings data written by older versions into today's shape, once per start after the
    // store has loaded: on the background context, the steps of version 7 and the team
    // member's refresh (through `client`, when a member is signed in) while the recorded
    // version is lower, the structural steps always. `completion` runs on the main thread
    // after the save; the current version is recorded only when the save succeeded.
    void migrateDataIfNeeded(std::function<void()> completion = {}, TeamMemberFetcher* client = nullptr);
    // The steps, in the context of the calling thread.
    void migrateProjectRounding();
    void migrateHourlyRateFlags();
    void migrateRoundingFlags();
    void migrateRecordsOfTasksWithSubtasks();
    // Every record of a stand-alone fixed-rate task becomes an item of its project's group.
    void convertFixedRateTasks();
    // Signs the refreshed member in and takes over its working times; none does nothing.
    void applyRefreshedTeamMember(const std::optional<TeamMember>& member);

    // Queries and changes below work in the coordinator's context of the calling thread;
    // queries answer an empty list when a fetch fails or the store is not loaded.

    // Live projects by sort index; the due window applies when both ends are given.
    QList<Project*> projects(const DataFilter& filter, bool uncategorizedOnly,
                             const std::optional<QDateTime>& dueFrom = std::nullopt,
                             const std::optional<QDateTime>& dueTo = std::nullopt);
    // Live categories by sort index.
    QList<ProjectCategory*> categories(const DataFilter& filter);
    struct TaskSearch {
        QStringList categoryIDs;
        QStringList projectIDs;
        std::optional<QString> name;
        // 0 any, 1 open only, anything else completed only.
        int completion = 0;
        std::optional<QDateTime> dueFrom;
        std::optional<QDateTime> dueTo;
        std::optional<bool> billable;
        TaskType type = TaskType::all;
    };
    // Live tasks and sub-tasks by sort index; fixed-rate ones drop out of a due window.
    QList<ATask*> searchTasks(const TaskSearch& search);

    // The projects outline as rows, top to bottom: categories, projects, tasks and sub-tasks
    // below open parents. With `groupCompleted` an expand row stands where a parent's first
    // completed child would, summing them; a parent that hides its completed children lists
    // only that row. `showPlaceholders` adds the rows that explain an empty place;
    // `topLevelOnly` keeps the projects without category and the categories.
    QList<OutlineRow> outlineItems(const DataFilter& filter, bool topLevelOnly, bool showPlaceholders,
                                   bool groupCompleted);

    // Moves the object of row `fromIndex` to the drop at row `toIndex`: at most its sort index
    // and one parent change, within one source and as the access rights allow. Siblings are
    // renumbered only where the move would give two of them one sort index. Not saved.
    static void moveData(const QList<OutlineRow>& dataList, qsizetype fromIndex, qsizetype toIndex);
    // A timed sub-task becomes a task of the project, or a task without sub-tasks a sub-task
    // of the timed task, with its values and time entries; the old one is deleted through
    // deleteObjects(). Any other pair is left alone.
    void convertTask(TimedTask* task, AData* target);

    // Renumbers the whole outline by the synced sort preference; writes only what differs.
    void applySortOrder();
    static QList<SortDescriptor> sortDescriptors(ProjectSortOption option, bool descending);
    // Absent (or not a date) first, then the later date first; equal dates are equal.
    static int compareCompletionDates(const QVariant& first, const QVariant& second);

    // The palette colour after the newest category's (or project's); the first otherwise.
    RGBColor nextColor(bool forCategory);
    // Saves after 1.0 s.
    ProjectCategory* createCategory(const QString& name, SourceType source);
    // First among the projects; not saved.
    Project* createProject(SourceType source);
    // What a timed task made in a project starts with: the project's hourly rate and rounding,
    // each the device's default where the project has none (or there is no project), and
    // billable. Every value follows the project until it is set on the task itself.
    struct NewTimedTaskValues {
        double hourlyRate = 0;
        qint64 roundingMinutes = 1;
        qint64 roundingMethod = 1;
        bool billable = true;
    };
    // The one rule for a new timed task: `createTask` gives a task these values, the task form
    // shows them for a task still to be made, and an import sets only what its file says.
    NewTimedTaskValues newTimedTaskValues(const Project* project) const;
    // First among the project's tasks; `all` makes a timed task, with the values of
    // `newTimedTaskValues`. Not saved.
    ATask* createTask(Project* project, TaskType type);
    // Stops the parent's own running timer first (announced as `taskRecordChanged`) and
    // takes its rate, rounding, billable flag and source. Saves after 1.0 s.
    TimedSubTask* createTimedSubTask(TimedTask* parent, const QString& name);
    // An item with its one record; not saved.
    FixedRateSubTask* createFixedRateSubTask(FixedRateTask* parent, const QString& name);
    // Writes the values of a record being made, before anything sees it.
    using RecordFill = std::function<void(ATaskRecord* record)>;
    // The running record of a timer start; not saved, not announced. `fill` gives it its
    // values before it joins the task: the record's observers run once for each value it
    // changed, and the task hears of the record once, with those values.
    TimedTaskRecord* createTimedTaskRecord(TimedTask* task, const RecordFill& fill = {});
    MileageTaskRecord* createMileageTaskRecord(MileageTask* task, const RecordFill& fill = {});
    FixedRateTaskRecord* createFixedRateTaskRecord(FixedRateTask* task);
    // A time entry to a timed task or a trip to a mileage task; between local and team
    // data the record is replaced by a copy with a new identifier. Any other pair is left.
    ATaskRecord* moveRecord(ATaskRecord* record, ATask* target);
    // Unless silent: renumbers the outline, announces it and saves after 5.0 s.
    void deleteObjects(const QList<ManagedObject*>& objects, bool silent);
    // A fixed-rate record goes with its item when the item holds nothing else. Unless
    // silent: saves after 1.0 s and announces `taskRecordChanged`.
    void deleteRecords(const QList<ATaskRecord*>& records, bool silent);
    // Everything but the synced preferences, with an empty undo stack; the caller saves. The
    // stored rows are not read into objects. False, with nothing deleted, when the store
    // could not be read.
    bool deleteAllData();
    // Every total is rebuilt when next read.
    void resetAllCaches();

    // Copies named "<name> (<count>)", renumbered, announced and saved after 5.0 s. None
    // for a category without a name or a task without a project.
    ProjectCategory* duplicateCategory(ProjectCategory* category);
    // With its tasks and timed sub-tasks, open and without records.
    Project* duplicateProject(Project* project, SourceType source);
    ATask* duplicateTask(ATask* task);
    // An unbilled copy (an absence keeps every value); neither saved nor announced.
    ATaskRecord* duplicateRecord(ATaskRecord* record);

    struct RecordQuery {
        // Both ends count; only the start of a record is compared.
        QDateTime from;
        QDateTime to;
        QStringList taskIDs;
        // Adds the identifiers of everything below these objects.
        QList<AData*> parents;
        TaskType type = TaskType::all;
        std::optional<int> limit;
        bool ascending = true;
        std::optional<TaskRecordBillingState> billingState;
        std::optional<bool> billable;
        std::optional<QString> searchTerm;
        std::optional<QString> userID;
        // Team records only when assigned to the signed-in member or never synced.
        bool teamScoped = false;
    };
    // Records on live tasks, by start, end and their task's sort index.
    QList<ATaskRecord*> records(const RecordQuery& query);
    // The objects of the calling thread's context that a selection of identifiers names as
    // parents: a category, project or parent task, unless something below it is selected
    // too. The task chooser ticks the parents of every row it ticks, and those stand for
    // the rows ticked below them alone.
    QList<AData*> selectedParents(const QStringList& identifiers);
    // What `records` finds, without its limit, read as the values of `keys` with each
    // record's task, in no particular order: the lines of many records without making
    // objects of them. False when the store could not be read.
    bool readRecords(const RecordQuery& query, const QStringList& keys,
                     const std::function<void(const ATask& task, const StoredRow& row)>& each);
    // The local user's running records on live tasks, oldest first.
    QList<ATaskRecord*> runningRecords(TaskType type);
    // The task of the local user's latest record of the last 30 days.
    ATask* lastTrackedTask(TaskType type);
    // Recently tracked, else recently created open tasks without sub-tasks, in outline order.
    QList<ATask*> recentTasks(TaskType type, int limit, int days);
    // Absences overlapping the period, of the members (every member when none is given)
    // and of all users.
    QList<NonWorkingRecord*> nonWorkingRecords(const QDateTime& from, const QDateTime& to,
                                               const QStringList& userIDs,
                                               const std::optional<QString>& searchTerm = std::nullopt);

    // The records screen's list for the filter and the layout preferences: group headers,
    // each followed by its records, absence days and placeholders; one `noRecords`
    // placeholder when there is nothing to show. Each listed record points back to its group.
    QList<RecordsListRow> recordsListEntries(const RecordsFilter& filter);
    // The groups of a build by key: "yyyyMMdd" of the day in the day layout, the category
    // and project (and task) names in the others.
    using RecordGroupTable = QHash<QString, std::shared_ptr<RecordGroup>>;
    // Adds the absence days of the period, unless the filter selects tasks or billing.
    void addNonWorkingEntries(RecordGroupTable& groups, const RecordsFilter& filter,
                              WorkingTimesCache& workingTimes);
    // Day layout, with the build's cache of the filter's members: a `missingRecord`
    // placeholder in every day group short of its expected time, and a group of one for
    // every working day up to today that has no rows; nothing while the filter narrows the
    // records.
    void addGapEntries(RecordGroupTable& groups, const RecordsFilter& filter,
                       WorkingTimesCache& workingTimes);
    // Seconds the shown member (or the local user) is expected to work on the date's day
    // less the local user's records in the group; may be 0 or less.
    double suggestedMissingTime(const QDateTime& on, const RecordGroup& group, const RecordsFilter& filter);

private:
    struct OutlineBuild;
    // The projects, each followed by what is listed below it.
    void appendOutlineProjects(const QList<Project*>& projects, OutlineBuild& build);
    // After deleting or duplicating outline objects: renumbers the outline, announces it
    // and saves after 5.0 s.
    void finishOutlineChange();
    // Held weakly by queued work, which does nothing once the model is gone.
    std::weak_ptr<bool> lifetime() const;
    void relayDatabaseError(const QVariant& error);
    void backgroundSaveMerged(const QVariant& objects);

    struct Private;
    std::unique_ptr<Private> d;
};
