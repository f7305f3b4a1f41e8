#pragma once

#include "../../model/DataModelFixture.h"

#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/sync/calendar/CalendarChangeTracker.h"
#include "app/Classes/sync/calendar/CalendarSync.h"

#include "platform/calendar/CalendarDatabase.h"
#include "Plinth/Calendar/CalendarStore.h"

#include <QtCore/QDir>

// A calendar sync on a data model (Berlin, now Wednesday 20 March 2024, 12:00), with the
// calendar root in the test's data folder holding the account "home" with the calendar
// "work", switched on and pointed at that calendar. Records go to the task Design of the
// project Acme. The engine's events are collected in order.
class CalendarSyncFixture : public DataModelFixture {
protected:
    using SyncEvent = CalendarSync::Event;

    void SetUp() override {
        DataModelFixture::SetUp();
        ASSERT_TRUE(TestSupport::writeFile(calendarFolder() + QStringLiteral("/displayname"), "Work"));
        sync = std::make_unique<CalendarSync>(*model);
        for (SyncEvent event : {SyncEvent::syncStarted, SyncEvent::syncUpdated, SyncEvent::syncFinished,
                                SyncEvent::calendarStatusChanged, SyncEvent::calendarCreationError,
                                SyncEvent::calendarAccessError}) {
            sync->addObserver(
                &receiver,
                [this, event](EventProtocol*, const QVariant& data) {
                    syncEvents.append(event);
                    syncData.append(data);
                },
                event);
        }
        sync->setEnabled(true);
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return syncEvents.contains(SyncEvent::calendarStatusChanged); }));
        model->localPreferences().setCalendarSyncCalendarID(calendarID());
        syncEvents.clear();
        syncData.clear();
        project = model->createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), QStringLiteral("Acme"));
        task = static_cast<TimedTask*>(model->createTask(project, TaskType::timed));
        task->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        ASSERT_TRUE(view->save());
    }
    void TearDown() override {
        sync.reset();
        DataModelFixture::TearDown();
    }

    static QString calendarID() { return QStringLiteral("home/work"); }
    static QString calendarRoot() { return CalendarDatabase::defaultRootFolder(); }
    static QString calendarFolder() { return calendarRoot() + QStringLiteral("/home/work"); }

    // A finished record of the task (or of `on`), saved.
    TimedTaskRecord* timeEntry(const QDateTime& start, const QDateTime& end, const QString& note = {},
                               TimedTask* on = nullptr) {
        auto* record = model->createTimedTaskRecord(on ? on : task);
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end);
        record->setValue(QStringLiteral("note"), note);
        EXPECT_TRUE(view->save());
        return record;
    }
    NonWorkingRecord* absence(NonWorkingRecord::Subtype subtype, const QDateTime& start, const QDateTime& end,
                              const QString& note = {}) {
        auto* record = static_cast<NonWorkingRecord*>(view->insertObject(NonWorkingRecord::entityName()));
        record->setValue(QStringLiteral("subtype"), qint64(subtype));
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end);
        record->setValue(QStringLiteral("note"), note);
        EXPECT_TRUE(view->save());
        return record;
    }

    // One sync call, waited for; answers how often its completion ran.
    int runSync() {
        int completed = 0;
        sync->sync([&] { ++completed; });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return completed > 0; }, 30000));
        TestSupport::spinFor(10);
        return completed;
    }

    // The calendar as the engine's store sees it now, over the widest window.
    QList<CalendarEvent> events() {
        return sync->calendarStore().eventsFor(calendarID(), at(2019, 1, 1), at(2027, 1, 1));
    }
    std::optional<CalendarEvent> eventOf(const ATaskRecord* record) {
        for (const CalendarEvent& event : events()) {
            if (event.url == QStringLiteral("velt://time_entry/") + record->uniqueID())
                return event;
        }
        return std::nullopt;
    }
    // Another calendar program changing an event later than everything so far.
    void editInCalendar(CalendarEvent event, const std::function<void(CalendarEvent&)>& edit) {
        Clock::advanceForTesting(120);
        edit(event);
        sync->calendarStore().saveEvent(event);
    }
    std::unique_ptr<CalendarSync> sync;
    QList<SyncEvent> syncEvents;
    QList<QVariant> syncData;
    Project* project = nullptr;
    TimedTask* task = nullptr;
};
