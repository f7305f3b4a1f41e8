#pragma once

#include "app/Classes/model/rows/OutlineRow.h"
#include "app/Classes/projects/ProjectsMenuItem.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class AData;
class DataModel;
class TimeTracker;

// The projects screen's commands on outline objects, without windows: each change the user
// makes is one undo step, announced and saved as the data model does it. Objects the
// signed-in member may not change are left out of a command on several objects.
class ProjectsActions {
public:
    // A row's own action from one edge: its command and its picture.
    struct RowAction {
        ProjectsMenuItem command;
        QString imageName;
    };

    ProjectsActions(DataModel& model, TimeTracker& timeTracker);

    // The outline object at `row`; none for a row outside the list or a row of another kind.
    static AData* objectAt(const QList<OutlineRow>& rows, qsizetype row);
    // The objects of the selected rows in row order, followed by the row's object when it is
    // not among them: what a command on several objects acts on.
    static QList<AData*> items(const QList<OutlineRow>& rows, QList<qsizetype> selectedRows, qsizetype row);

    // Categories, projects and tasks copied in one step named "ProjectDuplicate"; nothing
    // without items.
    void duplicate(const QList<AData*>& items);
    // The items deleted in one step of the given name, announced and saved.
    void deleteObjects(const QList<AData*>& items, const QString& undoActionName);
    // Archive (for categories and projects) or complete: the row's object decides for all
    // items: a completed object reopens them, any other completes them. One step named
    // "ProjectArchive" or "ProjectComplete", announced and saved after 5.0 s.
    void toggleCompletion(AData* rowObject, const QList<AData*>& items, bool archive);
    // The identifiers of the items, of everything below them and of their ancestors, each
    // once: what the records list shows for them.
    static QStringList collectTaskIDs(const QList<AData*>& items);

    // Archive or reopen a project, complete or reopen a task, as the user may; none for a
    // category.
    static std::optional<RowAction> leadingRowAction(const AData* object);
    // Delete, as the user may.
    static std::optional<RowAction> trailingRowAction(const AData* object);

    // Enter: opens or closes a category, a project or a task with sub-tasks. Whether the
    // outline changed.
    static bool toggleOpen(AData* object);
    // The arrow keys.
    static bool setOpen(AData* object, bool open);
    // The space bar: stops the running timer of a timed task or sub-task, or starts one on
    // a timed task without sub-tasks; one step each. Other objects: nothing.
    void toggleTimer(AData* object);

private:
    DataModel& m_model;
    TimeTracker& m_timeTracker;
};
