// A rebuild of every reminder over a store of 100 projects with 20 timed tasks each, every
// task due in a month with a planned time and budget, every project with plans of its own,
// 20,000 time entries of the last 40 days and five timers running; every kind switched on.

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/shell/LocalPreferences.h"
#include "app/Classes/team/TeamSession.h"
#include "app/Classes/tracking/AlertPresenter.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "app/SharedClasses/NotificationController.h"
#include "app/SharedClasses/ReminderController.h"

#include "platform/notify/NotificationCenter.h"
#include "platform/session/DockTile.h"
#include "platform/session/UserActivityMonitor.h"
#include "Plinth/Clock.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

namespace {

constexpr int kProjects = 100;
constexpr int kTasksPerProject = 20;
constexpr int kRecords = 20000;
constexpr int kRunning = 5;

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

// Permission as the desktop gives it, without the round trip to its service.
void authorised(std::function<void(const NotificationSettings&)> completion) {
    completion({NotificationAuthorizationStatus::authorized, NotificationAlertStyle::banner});
}

// The store, the tracker and the settings, built once for all benchmarks.
struct Setup {
    Setup() {
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        Clock::setNowForTesting(QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
        const UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
        model = std::make_unique<DataModel>(std::make_shared<LocalPreferences>(defaults),
                                            std::make_shared<TeamSession>(defaults));
        model->coreDataCoordinator().setupCoreDataStack({});
        tracker = std::make_unique<TimeTracker>(*model, model->teamSession(), activity, dock, alerts);

        LocalPreferences& settings = model->localPreferences();
        settings.setReminderDeadlines(true);
        settings.setReminderBudgets(true);
        settings.setReminderStartTracking(QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
        settings.setReminderEndTracking(true);
        settings.setReminderMissingRecords(QDateTime(QDate(2024, 1, 1), QTime(17, 0)));
        settings.setReminderBreakAfter(7200);
        settings.setReminderLunchBreak(QDateTime(QDate(2024, 1, 1), QTime(12, 30)));

        QList<TimedTask*> tasks;
        for (int p = 0; p < kProjects; ++p) {
            Project* project = model->createProject(SourceType::local);
            project->setValue(QStringLiteral("name"), QStringLiteral("Project %1").arg(p));
            project->setValue(QStringLiteral("plannedDuration"), 400 * 3600);
            project->setValue(QStringLiteral("plannedBudget"), 40000);
            for (int t = 0; t < kTasksPerProject; ++t) {
                auto* task = static_cast<TimedTask*>(model->createTask(project, TaskType::timed));
                task->setValue(QStringLiteral("name"), QStringLiteral("Task %1-%2").arg(p).arg(t));
                task->setValue(QStringLiteral("dueDate"), Clock::now().addDays(20 + t));
                task->setValue(QStringLiteral("hourlyRate"), 100);
                task->setValue(QStringLiteral("plannedDuration"), 20 * 3600);
                tasks.append(task);
            }
        }
        const QDateTime first = Clock::now().addDays(-40);
        for (int r = 0; r < kRecords; ++r) {
            TimedTaskRecord* record = model->createTimedTaskRecord(tasks.at((r * 7) % tasks.size()));
            const QDateTime start = first.addSecs(qint64(r) * 170);
            record->setValue(QStringLiteral("timeStart"), start);
            if (r + kRunning < kRecords)
                record->setValue(QStringLiteral("timeEnd"), start.addSecs(150));
        }
        bool saved = false;
        model->coreDataCoordinator().save(0, [&] { saved = true; });
        while (!saved)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    QTemporaryDir folder;
    NoActivity activity;
    NoDockTile dock;
    NoAlerts alerts;
    std::unique_ptr<DataModel> model;
    std::unique_ptr<TimeTracker> tracker;
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void rebuild(ReminderController& controller) {
    bool done = false;
    controller.updateReminders([&] { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The rebuild that follows a timer start: the plan warnings were judged already.
void BM_Rebuild(benchmark::State& state) {
    ReminderController controller(*setup().model, *setup().tracker, authorised);
    rebuild(controller);
    for (auto _ : state)
        rebuild(controller);
    state.counters["requests"] = double(controller.pendingIdentifiers().size());
    state.counters["pending"] = double(NotificationController::center().pendingRequestIdentifiers().size());
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

// The first rebuild of a controller, or the one after a timer stopped: every running
// timer's plans are judged as well.
void BM_RebuildJudgingWarnings(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ReminderController controller(*setup().model, *setup().tracker, authorised);
        state.ResumeTiming();
        rebuild(controller);
    }
}
BENCHMARK(BM_RebuildJudgingWarnings)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
