#include "app/Classes/scripting/intents/TimerActivityWidgetIntent.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/sync/SyncController.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QPointer>

void TimerActivityWidgetIntent::toggle(DataModel& model, TimeTracker& tracker,
                                       const std::optional<QString>& taskID) {
    ObjectContext* context = model.coreDataCoordinator().viewContext();
    ATask* task = taskID && context ? fetch<ATask>(*context, *taskID) : nullptr;
    if (task && (task->isDeleted() || task->revision() < 0))
        task = nullptr;
    if (model.runningRecords(TaskType::all).isEmpty()) {
        if (!task)
            task = model.lastTrackedTask(TaskType::timed);
        if (task)
            tracker.start(task);
        return;
    }
    if (task)
        tracker.stop(task, Clock::now());
    else
        tracker.stopAll(Clock::now());
}

void TimerActivityWidgetIntent::perform(World& world, std::function<void()> completion) const {
    QPointer<World> guard(&world);
    world.loadStores([guard, taskID = m_taskID, completion = std::move(completion)] {
        if (!guard)
            return;
        toggle(guard->model(), guard->timeTracker(), taskID);
        guard->model().coreDataCoordinator().save([guard, completion] {
            if (!guard)
                return;
            guard->syncController().syncAll([completion] {
                if (completion)
                    completion();
            });
        });
    });
}
