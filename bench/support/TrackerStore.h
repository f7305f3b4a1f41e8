#pragma once

// The store that the benchmarks of the time tracker's neighbours work on: 100 projects with
// 20 timed tasks each and 20,000 time entries of the last 40 days, the last ones still
// running, saved into a temporary data folder; now is pinned to Wednesday 20 March 2024,
// 12:00. A tracker runs over it with silent desktop services.

#include "EventWait.h"
#include "LargeStore.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/tracking/AlertPresenter.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "platform/session/DockTile.h"
#include "platform/session/UserActivityMonitor.h"
#include "Plinth/Clock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <functional>

class NoActivity : public UserActivityMonitor {
public:
    std::optional<double> secondsSinceLastInput() override { return 0; }
};
class NoDockTile : public DockTile {
public:
    void setBadgeLabel(const std::optional<QString>&) override {}
};
class NoAlerts : public AlertPresenter {
public:
    void showAlert(const QString&, const QString&, const QString&, const QString&) override {}
};

struct TrackerStore {
    static constexpr int kProjects = 100;
    static constexpr int kTasksPerProject = 20;
    static constexpr int kRecords = 20000;

    // `shape` gives each project and task more values: the project with its index and no
    // task, then each of its tasks with the task's index.
    explicit TrackerStore(int running, const std::function<void(Project*, TimedTask*, int)>& shape = {}) {
        Clock::setNowForTesting(QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
        model = LargeStore::openModel(folder.path());
        tracker = std::make_unique<TimeTracker>(*model, model->teamSession(), activity, dock, alerts);

        QList<TimedTask*> tasks;
        for (int p = 0; p < kProjects; ++p) {
            Project* project = model->createProject(SourceType::local);
            project->setValue(QStringLiteral("name"), QStringLiteral("Project %1").arg(p));
            if (shape)
                shape(project, nullptr, p);
            for (int t = 0; t < kTasksPerProject; ++t) {
                auto* task = static_cast<TimedTask*>(model->createTask(project, TaskType::timed));
                task->setValue(QStringLiteral("name"), QStringLiteral("Task %1-%2").arg(p).arg(t));
                if (shape)
                    shape(project, task, t);
                tasks.append(task);
            }
        }
        const QDateTime first = Clock::now().addDays(-40);
        for (int r = 0; r < kRecords; ++r) {
            TimedTaskRecord* record = model->createTimedTaskRecord(tasks.at((r * 7) % tasks.size()));
            const QDateTime start = first.addSecs(qint64(r) * 170);
            record->setValue(QStringLiteral("timeStart"), start);
            if (r + running < kRecords)
                record->setValue(QStringLiteral("timeEnd"), start.addSecs(150));
        }
        bool saved = false;
        model->coreDataCoordinator().save(0, [&] { saved = true; });
        runEventsUntil([&] { return saved; });
    }

    QTemporaryDir folder;
    NoActivity activity;
    NoDockTile dock;
    NoAlerts alerts;
    std::unique_ptr<DataModel> model;
    std::unique_ptr<TimeTracker> tracker;
};
