// A rebuild of every reminder over a store of 100 projects with 20 timed tasks each, every
// task due in a few weeks with a planned time and budget, every project with plans of its
// own, 20,000 time entries of the last 40 days and five timers running; every kind switched
// on.

#include "../support/EventWait.h"
#include "../support/TrackerStore.h"
#include "app/Classes/reminders/ReminderController.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/SharedClasses/NotificationController.h"

#include "platform/notify/NotificationCenter.h"

#include <benchmark/benchmark.h>

namespace {

// Permission as the desktop gives it, without the round trip to its service.
void authorised(std::function<void(const NotificationSettings&)> completion) {
    completion({NotificationAuthorizationStatus::authorized, NotificationAlertStyle::banner});
}

// Every task due in three to six weeks with 20 h planned at 100 an hour, every project
// with plans of its own.
void planned(Project* project, TimedTask* task, int index) {
    if (!task) {
        project->setValue(QStringLiteral("plannedDuration"), 400 * 3600);
        project->setValue(QStringLiteral("plannedBudget"), 40000);
        return;
    }
    task->setValue(QStringLiteral("dueDate"), Clock::now().addDays(20 + index));
    task->setValue(QStringLiteral("hourlyRate"), 100);
    task->setValue(QStringLiteral("plannedDuration"), 20 * 3600);
}

// The store with five timers running and every kind of reminder switched on, built once
// for all benchmarks.
struct Setup {
    Setup() {
        LocalPreferences& settings = store.model->localPreferences();
        settings.setReminderDeadlines(true);
        settings.setReminderBudgets(true);
        settings.setReminderStartTracking(QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
        settings.setReminderEndTracking(true);
        settings.setReminderMissingRecords(QDateTime(QDate(2024, 1, 1), QTime(17, 0)));
        settings.setReminderBreakAfter(7200);
        settings.setReminderLunchBreak(QDateTime(QDate(2024, 1, 1), QTime(12, 30)));
    }

    TrackerStore store{5, planned};
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void rebuild(ReminderController& controller) {
    bool done = false;
    controller.updateReminders([&] { done = true; });
    runEventsUntil([&] { return done; });
}

// The rebuild that follows a timer start: the plan warnings were judged already.
void BM_Rebuild(benchmark::State& state) {
    ReminderController controller(*setup().store.model, *setup().store.tracker, authorised);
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
        ReminderController controller(*setup().store.model, *setup().store.tracker, authorised);
        state.ResumeTiming();
        rebuild(controller);
    }
}
BENCHMARK(BM_RebuildJudgingWarnings)->Unit(benchmark::kMillisecond);

} // namespace
