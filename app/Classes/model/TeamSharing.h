#pragma once

#include "app/Classes/model/entities/SourceType.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

class DataModel;
class Project;
class ProjectCategory;

// Hands a local category with its projects, or a single local project, to the team, and
// takes team ones back into the local data. Objects never change their source in place:
// each is copied into the other source under a new identifier and the original is
// deleted, so that both sync paths see a deletion and an insertion. Called on the main
// thread; the work runs on a background task and ends with a full sync.
class TeamSharing {
public:
    // Runs one full sync chain, then the completion.
    using SyncAll = std::function<void(std::function<void()> completion)>;

    TeamSharing(DataModel& model, SyncAll syncAll);
    ~TeamSharing();
    TeamSharing(const TeamSharing&) = delete;
    TeamSharing& operator=(const TeamSharing&) = delete;

    // Each does nothing for an object already in the target source. `completion` runs after
    // the moved objects were saved and the sync has finished; never when the move failed
    // or this object is gone by then. `failed` runs instead when the move was not saved.
    void shareWithTeam(ProjectCategory* category, std::function<void()> completion);
    void unshare(ProjectCategory* category, std::function<void()> completion);
    void shareWithTeam(Project* project, std::function<void()> completion, std::function<void()> failed = {});
    void unshare(Project* project, std::function<void()> completion, std::function<void()> failed = {});

private:
    void move(const std::optional<QString>& categoryID, SourceType target, const QStringList& projectIDs,
              std::function<void()> completion, std::function<void()> failed = {});

    DataModel& m_model;
    SyncAll m_syncAll;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Copies the category (when given) and the projects, in list order, into `target` with
// their tasks, sub-tasks and every record, and deletes the originals: all in one save of
// one background task, so that a project that no longer exists or a failed save leaves
// everything as it was. `completion` learns on the main thread whether the move was saved.
void moveObjects(const std::optional<QString>& categoryID, DataModel& model, SourceType target,
                 const QStringList& projectIDs, std::function<void(bool moved)> completion);
