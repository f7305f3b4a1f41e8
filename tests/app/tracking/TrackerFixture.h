#pragma once

#include "../model/DataModelFixture.h"

#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/tracking/AlertPresenter.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "app/SharedClasses/NotificationController.h"
#include "platform/session/DockTile.h"
#include "platform/session/UserActivityMonitor.h"

// The user's idle time as the test sets it, and sleep and wake when the test says so.
class FakeActivity : public UserActivityMonitor {
public:
    std::optional<double> secondsSinceLastInput() override { return idleSeconds; }
    std::optional<double> idleSeconds = 0;
};

class RecordingDockTile : public DockTile {
public:
    void setBadgeLabel(const std::optional<QString>& label) override { labels.append(label); }
    QList<std::optional<QString>> labels;
};

class RecordingAlerts : public AlertPresenter {
public:
    void showAlert(const QString& title, const QString& iconName, const QString& message,
                   const QString& buttonTitle) override {
        shown.append(QStringList{title, iconName, message, buttonTitle});
    }
    QList<QStringList> shown;
};

// A tracker over the data model of DataModelFixture (now is Wednesday 20 March 2024,
// 12:00 in Berlin), several timers allowed, with the project Web holding the timed task Design, recording the
// tracker's events with the record each one carried.
class TrackerFixture : public DataModelFixture {
protected:
    using TrackerEvent = TimeTracker::Event;

    void SetUp() override {
        DataModelFixture::SetUp();
        NotificationController::resetForTesting();
        model->localPreferences().setNoteDialogOption(3);
        tracker = std::make_unique<TimeTracker>(*model, model->teamSession(), activity, dock, alerts);
        for (TrackerEvent event :
             {TrackerEvent::started, TrackerEvent::stopped, TrackerEvent::tick, TrackerEvent::timeoutDetected,
              TrackerEvent::showNotePopup, TrackerEvent::timeoutCleared, TrackerEvent::startedNotLoggedIn}) {
            tracker->addObserver(
                &receiver,
                [this, event](EventProtocol*, const QVariant& data) {
                    trackerEvents.append({event, record(data)});
                },
                event);
        }
        // Several timers may run unless a test says otherwise.
        preferences()->setValue(QStringLiteral("allowMultipleTimers"), true);
        web = project("Web");
        design = timed(web, "Design");
        events.clear();
        eventData.clear();
    }
    void TearDown() override {
        tracker.reset();
        NotificationController::resetForTesting();
        DataModelFixture::TearDown();
    }

    static ATaskRecord* record(const QVariant& data) {
        return dynamic_cast<ATaskRecord*>(data.value<ManagedObject*>());
    }

    Project* project(const char* name, std::optional<int> trackingMode = std::nullopt) {
        Project* made = model->createProject(SourceType::local);
        made->setValue(QStringLiteral("name"), QLatin1String(name));
        if (trackingMode)
            made->setValue(QStringLiteral("trackingMode"), *trackingMode);
        return made;
    }
    TimedTask* timed(Project* in, const char* name) {
        auto* task = static_cast<TimedTask*>(model->createTask(in, TaskType::timed));
        task->setValue(QStringLiteral("name"), QLatin1String(name));
        return task;
    }
    // A record of the local user on `task`, finished after `seconds` unless none.
    TimedTaskRecord* entry(ATask* task, const QDateTime& start, std::optional<qint64> seconds) {
        auto* made = model->createTimedTaskRecord(static_cast<TimedTask*>(task));
        made->setValue(QStringLiteral("timeStart"), start);
        if (seconds)
            made->setValue(QStringLiteral("timeEnd"), start.addSecs(*seconds));
        return made;
    }
    Preferences* preferences() { return Preferences::fetch(*view); }

    // The tracker's events since the last call, by name.
    QList<TrackerEvent> takeTrackerEvents() {
        QList<TrackerEvent> names;
        for (const auto& [event, data] : std::as_const(trackerEvents))
            names.append(event);
        trackerEvents.clear();
        return names;
    }
    ATaskRecord* runningRecordOf(ATask* task) {
        task->updatedCache();
        return task->cache().activeRecord;
    }

    FakeActivity activity;
    RecordingDockTile dock;
    RecordingAlerts alerts;
    std::unique_ptr<TimeTracker> tracker;
    QList<std::pair<TrackerEvent, ATaskRecord*>> trackerEvents;
    Project* web = nullptr;
    TimedTask* design = nullptr;
};
