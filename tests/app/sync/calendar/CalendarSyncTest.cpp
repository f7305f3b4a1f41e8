#include "CalendarSyncFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/sync/calendar/CalendarSyncOperation.h"

#include "platform/calendar/CalendarFile.h"
#include "platform/dispatch/OperationQueue.h"

#include <libical/ical.h>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

namespace {

class CalendarSyncTest : public CalendarSyncFixture {
protected:
    QStringList titles() {
        QStringList list;
        for (const CalendarEvent& event : events())
            list << event.title + (event.isAllDay ? QStringLiteral(" [all day]") : QString());
        list.sort();
        return list;
    }
    int count(SyncEvent event) const { return int(syncEvents.count(event)); }
};

TEST_F(CalendarSyncTest, mirrorsFinishedRecordsOfEveryKindButFixedRateItems) {
    auto* logo = model->createTimedSubTask(task, QStringLiteral("Logo"));
    auto* loose = static_cast<TimedTask*>(model->createTask(project, TaskType::timed));
    loose->setValue(QStringLiteral("name"), QStringLiteral("Loose"));
    loose->setToOne(QStringLiteral("relatedProject"), nullptr);
    auto* trips = static_cast<MileageTask*>(model->createTask(project, TaskType::mileage));
    trips->setValue(QStringLiteral("name"), QStringLiteral("Trips"));
    auto* items = static_cast<FixedRateTask*>(model->createTask(project, TaskType::fixedRate));
    items->setValue(QStringLiteral("name"), QStringLiteral("Items"));
    model->createFixedRateSubTask(items, QStringLiteral("Licence"));
    ASSERT_TRUE(view->save());

    timeEntry(at(2024, 3, 18, 9), at(2024, 3, 18, 10), {}, logo);
    timeEntry(at(2024, 3, 18, 11), at(2024, 3, 18, 12), {}, loose);
    auto* trip = model->createMileageTaskRecord(trips);
    trip->setValue(QStringLiteral("timeStart"), at(2024, 3, 19, 8));
    trip->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 9));
    absence(NonWorkingRecord::Subtype::sick, at(2024, 3, 11, 9), at(2024, 3, 11, 17), QStringLiteral("flu"));
    absence(NonWorkingRecord::Subtype::other, at(2024, 3, 12, 9), at(2024, 3, 12, 17));
    // Monday 00:00 to Wednesday 23:59.
    absence(NonWorkingRecord::Subtype::vacation, at(2024, 3, 4), at(2024, 3, 6, 23, 59));
    auto* running = model->createTimedTaskRecord(task);
    ASSERT_TRUE(view->save());

    EXPECT_EQ(runSync(), 1);
    const QString sick = NonWorkingRecord::title(NonWorkingRecord::Subtype::sick);
    const QString other = NonWorkingRecord::title(NonWorkingRecord::Subtype::other);
    const QString vacation = NonWorkingRecord::title(NonWorkingRecord::Subtype::vacation);
    QStringList expected{"Design: Logo (Acme)", "Loose (-)", "Trips (Acme)",
                         sick + " flu",         other,       vacation + " [all day]"};
    expected.sort();
    EXPECT_EQ(titles(), expected);
    EXPECT_FALSE(sync->hasPendingChanges());
    EXPECT_EQ(sync->lastSyncDate(), Clock::now());
    ASSERT_FALSE(syncEvents.isEmpty());
    EXPECT_EQ(syncEvents.first(), SyncEvent::syncStarted);
    EXPECT_EQ(syncEvents.last(), SyncEvent::syncFinished);
    EXPECT_EQ(count(SyncEvent::syncStarted), 1);

    // Timed events follow the system's zone; all-day events have none.
    for (const CalendarEvent& event : events()) {
        EXPECT_EQ(event.timeZone, event.isAllDay ? QByteArray() : QByteArray("Europe/Berlin"))
            << event.title.toStdString();
        EXPECT_EQ(event.availability, CalendarEvent::Availability::busy);
    }

    // Stopping the timer is a change the next run mirrors.
    running->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 12, 30));
    ASSERT_TRUE(view->save());
    runSync();
    EXPECT_TRUE(eventOf(running));
}

TEST_F(CalendarSyncTest, onlyRecordsOverlappingTheTwoWayWindowAreReconciled) {
    auto* old = timeEntry(at(2023, 12, 19, 9), at(2023, 12, 19, 10));
    auto* later = timeEntry(at(2024, 3, 28, 9), at(2024, 3, 28, 10));
    auto* soon = timeEntry(at(2024, 3, 26, 9), at(2024, 3, 26, 10));
    const QDateTime oldStamp = *old->dateValue(QStringLiteral("lastModified"));
    const QDateTime laterStamp = *later->dateValue(QStringLiteral("lastModified"));
    // An event left from a record deleted 200 days ago: only a full resync looks that far.
    CalendarEvent orphan = *sync->calendarStore().createEvent(calendarID());
    orphan.url = QStringLiteral("velt://time_entry/deleted-long-ago");
    orphan.startDate = at(2023, 9, 1, 9);
    orphan.endDate = at(2023, 9, 1, 10);
    sync->calendarStore().saveEvent(orphan);
    runSync();
    EXPECT_EQ(events().size(), 2);
    // The tracker ignores records older than 90 days; a full resync's marking does not.
    sync->startLeechSync();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return count(SyncEvent::syncFinished) == 2; }, 10000));
    EXPECT_FALSE(eventOf(old));
    EXPECT_FALSE(eventOf(later));
    EXPECT_TRUE(eventOf(soon));
    EXPECT_EQ(events().size(), 1);
    // A record that gets no event is not stamped as changed in the future.
    EXPECT_EQ(*old->dateValue(QStringLiteral("lastModified")), oldStamp);
    EXPECT_EQ(*later->dateValue(QStringLiteral("lastModified")), laterStamp);
}

TEST_F(CalendarSyncTest, aBacklogRunsInBatchesOf500WithOneCompletion) {
    for (int i = 0; i < 1200; ++i) {
        auto* record = model->createTimedTaskRecord(task);
        record->setValue(QStringLiteral("timeStart"), at(2024, 3, 1).addSecs(i * 600));
        record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 1).addSecs(i * 600 + 300));
    }
    ASSERT_TRUE(view->save());
    EXPECT_TRUE(sync->hasPendingChanges());

    EXPECT_EQ(runSync(), 1);
    EXPECT_EQ(events().size(), 1200);
    EXPECT_EQ(count(SyncEvent::syncStarted), 3);
    EXPECT_EQ(count(SyncEvent::syncFinished), 1);
    EXPECT_EQ(syncEvents.last(), SyncEvent::syncFinished);
    // Progress keeps growing across the follow-up runs.
    double last = 0;
    for (qsizetype i = 0; i < syncEvents.size(); ++i) {
        if (syncEvents[i] != SyncEvent::syncUpdated)
            continue;
        EXPECT_GT(syncData[i].toDouble(), last);
        last = syncData[i].toDouble();
    }
    EXPECT_FALSE(sync->hasPendingChanges());
}

TEST_F(CalendarSyncTest, theNewerSideWinsBeyondAMinuteAndWhiteSpace) {
    struct Case {
        const char* sentence;
        std::function<void(CalendarEvent&)> edit;
        qint64 expectedStartShift;
        QString expectedNote;
    };
    const std::vector<Case> cases{
        {"moved by 30 s in the calendar is no change",
         [](CalendarEvent& e) { e.startDate = e.startDate.addSecs(30); }, 0, QStringLiteral("brief")},
        {"moved by 120 s in the calendar, later than the record",
         [](CalendarEvent& e) { e.startDate = e.startDate.addSecs(120); }, 120, QStringLiteral("brief")},
        {"blanks around the notes are no change",
         [](CalendarEvent& e) { e.notes = QStringLiteral("  brief \n"); }, 0, QStringLiteral("brief")},
        {"new notes from the calendar", [](CalendarEvent& e) { e.notes = QStringLiteral("call notes"); }, 0,
         QStringLiteral("call notes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto* record = timeEntry(at(2024, 3, 19, 9), at(2024, 3, 19, 10), QStringLiteral("brief"));
        runSync();
        const auto mirrored = eventOf(record);
        ASSERT_TRUE(mirrored);
        editInCalendar(*mirrored, c.edit);
        runSync();
        EXPECT_EQ(at(2024, 3, 19, 9).secsTo(*record->timeStart()), c.expectedStartShift);
        EXPECT_EQ(record->stringValue(QStringLiteral("note")), c.expectedNote);
        // The pair is at rest: a further run leaves the event alone.
        const QDateTime written = eventOf(record)->lastModifiedDate;
        Clock::advanceForTesting(60);
        runSync();
        EXPECT_EQ(eventOf(record)->lastModifiedDate, written);
        EXPECT_LE(std::abs(eventOf(record)->startDate.secsTo(*record->timeStart())), 60);
    }
}

TEST_F(CalendarSyncTest, aRecordWithAPendingChangeOverwritesANewerEvent) {
    auto* record = timeEntry(at(2024, 3, 19, 9), at(2024, 3, 19, 10), QStringLiteral("brief"));
    runSync();
    editInCalendar(*eventOf(record), [](CalendarEvent& e) {
        e.startDate = e.startDate.addSecs(-3600);
        e.title = QStringLiteral("Renamed in the calendar");
    });
    record->setValue(QStringLiteral("note"), QStringLiteral("changed here"));
    ASSERT_TRUE(view->save());
    runSync();
    const auto event = eventOf(record);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->startDate, at(2024, 3, 19, 9));
    EXPECT_EQ(event->notes, QStringLiteral("changed here"));
    EXPECT_EQ(event->title, QStringLiteral("Design (Acme)"));
}

TEST_F(CalendarSyncTest, aPendingChangeIsNotTakenBackByAnOlderCopyOfItsEvent) {
    auto* record = timeEntry(at(2024, 3, 19, 9), at(2024, 3, 19, 10), QStringLiteral("brief"));
    runSync();
    // A second copy of the event, as another computer syncing into the same calendar
    // writes it, saved after the first one.
    Clock::advanceForTesting(120);
    CalendarEvent copy = *eventOf(record);
    copy.identifier = QStringLiteral("zz-copy");
    copy.fileName.clear();
    copy.original.clear();
    sync->calendarStore().saveEvent(copy);
    Clock::advanceForTesting(120);
    record->setValue(QStringLiteral("note"), QStringLiteral("changed here"));
    ASSERT_TRUE(view->save());

    runSync();
    EXPECT_EQ(record->stringValue(QStringLiteral("note")), QStringLiteral("changed here"));
    const QList<CalendarEvent> all = events();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().notes, QStringLiteral("changed here"));
}

TEST_F(CalendarSyncTest, anEventThatDoesNotSayWhenItChangedLosesAgainstItsRecord) {
    auto* record = timeEntry(at(2024, 3, 19, 9), at(2024, 3, 19, 10));
    runSync();
    // Another program replaces the event by its own copy, two hours later and without
    // LAST-MODIFIED, long after the record changed.
    sync->calendarStore().deleteCalendarEvent(*eventOf(record));
    CalendarEvent foreign;
    foreign.identifier = QStringLiteral("foreign-copy");
    foreign.url = QStringLiteral("velt://time_entry/") + record->uniqueID();
    foreign.startDate = at(2024, 3, 19, 11);
    foreign.endDate = at(2024, 3, 19, 12);
    QString file = QString::fromUtf8(CalendarFile::writeEvent(foreign));
    file.remove(QRegularExpression(QStringLiteral("LAST-MODIFIED:[0-9TZ]+\\r\\n")));
    ASSERT_TRUE(
        TestSupport::writeFile(calendarFolder() + QStringLiteral("/foreign-copy.ics"), file.toUtf8()));
    ASSERT_FALSE(eventOf(record)->lastModifiedDate.isValid());
    Clock::advanceForTesting(86'400);

    runSync();
    EXPECT_EQ(*record->timeStart(), at(2024, 3, 19, 9));
    EXPECT_EQ(eventOf(record)->startDate, at(2024, 3, 19, 9));
}

TEST_F(CalendarSyncTest, editsInTheCalendarComeBackAndTheTitleIsTheProgramsOwn) {
    auto* record = timeEntry(at(2024, 3, 19, 9), at(2024, 3, 19, 10));
    runSync();
    editInCalendar(*eventOf(record), [](CalendarEvent& e) { e.title = QStringLiteral("Only the title"); });
    runSync();
    EXPECT_EQ(*record->timeStart(), at(2024, 3, 19, 9));
    EXPECT_EQ(eventOf(record)->title, QStringLiteral("Only the title"));

    editInCalendar(*eventOf(record), [](CalendarEvent& e) {
        e.startDate = at(2024, 3, 19, 8);
        e.endDate = at(2024, 3, 19, 11);
    });
    runSync();
    EXPECT_EQ(*record->timeStart(), at(2024, 3, 19, 8));
    EXPECT_EQ(*record->timeEnd(), at(2024, 3, 19, 11));
    // Taking the times was a change of the record, written back once, title included.
    EXPECT_EQ(count(SyncEvent::syncStarted), 4);
    EXPECT_EQ(eventOf(record)->title, QStringLiteral("Design (Acme)"));
}

TEST_F(CalendarSyncTest, entriesInTheHourThatTheChangeBackRepeatsStayWhereTheyAre) {
    Clock::setNowForTesting(at(2024, 10, 28, 12));
    const auto utc = [](int hour, int minute) {
        return QDateTime(QDate(2024, 10, 27), QTime(hour, minute), QTimeZone::utc());
    };
    // 02:30 summer time and 02:30 winter time, both on the clock as 02:30.
    for (const QDateTime& start : {utc(0, 30), utc(1, 30)}) {
        SCOPED_TRACE(start.toString(Qt::ISODate).toStdString());
        auto* record = timeEntry(start, start.addSecs(2700));
        runSync();
        const QDateTime written = eventOf(record)->lastModifiedDate;
        Clock::advanceForTesting(60);
        runSync();
        const auto event = eventOf(record);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->startDate, start);
        EXPECT_EQ(*record->timeStart(), start);
        EXPECT_EQ(event->lastModifiedDate, written);
    }
}

TEST_F(CalendarSyncTest, allDayAbsencesMoveAsWholeDays) {
    // Monday 4 to Wednesday 6 March; the calendar moves it to Wednesday 13 to Friday 15.
    auto* vacation = absence(NonWorkingRecord::Subtype::vacation, at(2024, 3, 4), at(2024, 3, 6, 23, 59));
    auto* short_ = absence(NonWorkingRecord::Subtype::vacation, at(2024, 3, 7, 9), at(2024, 3, 7, 13));
    runSync();
    EXPECT_TRUE(eventOf(vacation)->isAllDay);
    EXPECT_FALSE(eventOf(short_)->isAllDay);
    editInCalendar(*eventOf(vacation), [](CalendarEvent& e) {
        e.startDate = at(2024, 3, 13);
        e.endDate = at(2024, 3, 16);
    });
    runSync();
    EXPECT_EQ(*vacation->timeStart(), at(2024, 3, 13));
    // The end of the day before the calendar's end.
    EXPECT_EQ(*vacation->timeEnd(), at(2024, 3, 15, 23, 59, 59));
    const auto event = eventOf(vacation);
    EXPECT_EQ(event->startDate, at(2024, 3, 13));
    EXPECT_EQ(event->endDate, at(2024, 3, 16));
}

TEST_F(CalendarSyncTest, deletionsOnEitherSide) {
    auto* kept = timeEntry(at(2024, 3, 18, 9), at(2024, 3, 18, 10));
    auto* gone = timeEntry(at(2024, 3, 18, 11), at(2024, 3, 18, 12));
    auto* doubled = timeEntry(at(2024, 3, 18, 13), at(2024, 3, 18, 14));
    runSync();
    // Copies of two links, and an event this program did not make.
    for (ATaskRecord* record : {static_cast<ATaskRecord*>(gone), static_cast<ATaskRecord*>(doubled)}) {
        CalendarEvent copy = *eventOf(record);
        copy.identifier = QStringLiteral("zz-copy-") + record->uniqueID();
        copy.fileName.clear();
        copy.original.clear();
        sync->calendarStore().saveEvent(copy);
    }
    CalendarEvent foreign = *sync->calendarStore().createEvent(calendarID());
    foreign.title = QStringLiteral("Dentist");
    foreign.startDate = at(2024, 3, 18, 15);
    foreign.endDate = at(2024, 3, 18, 16);
    sync->calendarStore().saveEvent(foreign);
    sync->calendarStore().deleteCalendarEvent(*eventOf(kept));

    model->deleteRecords({gone}, true);
    ASSERT_TRUE(view->save());
    runSync();
    QStringList left;
    for (const CalendarEvent& event : events())
        left << event.title;
    left.sort();
    // The deleted record's two events are gone, one of the doubled link stays, the record
    // whose event was deleted in the calendar keeps its record and gets no new event.
    EXPECT_EQ(left, QStringList({"Dentist", "Design (Acme)"}));
    EXPECT_TRUE(eventOf(doubled));
    EXPECT_FALSE(kept->isDeleted());
    EXPECT_EQ(*kept->timeStart(), at(2024, 3, 18, 9));
}

TEST_F(CalendarSyncTest, aRecordMovedFromLongAgoIntoTheWindowTakesItsEventAlong) {
    auto* record = timeEntry(at(2024, 1, 2, 9), at(2024, 1, 2, 10));
    runSync();
    ASSERT_TRUE(eventOf(record));
    // Three weeks on, the event lies more than 90 days back when the entry moves to today.
    Clock::setNowForTesting(at(2024, 4, 10, 12));
    record->setValue(QStringLiteral("timeStart"), at(2024, 4, 10, 9));
    record->setValue(QStringLiteral("timeEnd"), at(2024, 4, 10, 10));
    ASSERT_TRUE(view->save());

    runSync();
    const QList<CalendarEvent> all = events();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().url, QStringLiteral("velt://time_entry/") + record->uniqueID());
    EXPECT_EQ(all.first().startDate, at(2024, 4, 10, 9));
    EXPECT_EQ(all.first().endDate, at(2024, 4, 10, 10));
}

TEST_F(CalendarSyncTest, aRecordMovedOutOfTheWindowTakesItsEventAlong) {
    struct Case {
        const char* sentence;
        QDateTime start;
        // A second copy of the event, as another computer syncing into the same calendar
        // writes it.
        bool copied;
    };
    const std::vector<Case> cases{
        {"moved 120 days back", at(2023, 11, 21, 9), false},
        {"moved two weeks ahead", at(2024, 4, 3, 9), false},
        {"moved 120 days back with a copy of its event", at(2023, 11, 21, 9), true},
        {"moved two weeks ahead with a copy of its event", at(2024, 4, 3, 9), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto* record = timeEntry(at(2024, 3, 19, 9), at(2024, 3, 19, 10));
        runSync();
        ASSERT_TRUE(eventOf(record));
        if (c.copied) {
            CalendarEvent copy = *eventOf(record);
            copy.identifier = QStringLiteral("zz-copy-") + record->uniqueID();
            copy.fileName.clear();
            copy.original.clear();
            sync->calendarStore().saveEvent(copy);
        }
        record->setValue(QStringLiteral("timeStart"), c.start);
        record->setValue(QStringLiteral("timeEnd"), c.start.addSecs(3600));
        ASSERT_TRUE(view->save());

        runSync();
        // No event of the record is left where it was.
        QList<CalendarEvent> linked;
        for (const CalendarEvent& event : events()) {
            if (event.url == QStringLiteral("velt://time_entry/") + record->uniqueID())
                linked << event;
        }
        EXPECT_EQ(linked.size(), 1);
        for (const CalendarEvent& event : linked) {
            EXPECT_EQ(event.startDate, c.start);
            EXPECT_EQ(event.endDate, c.start.addSecs(3600));
        }
    }
}

TEST_F(CalendarSyncTest, noRunWithoutACalendarAndNoSecondRunWhileOneIsUnderWay) {
    timeEntry(at(2024, 3, 18, 9), at(2024, 3, 18, 10));
    int first = 0;
    int second = 0;
    sync->sync([&] { ++first; });
    sync->sync([&] { ++second; });
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first == 1; }));
    EXPECT_EQ(count(SyncEvent::syncStarted), 1);

    syncEvents.clear();
    QDir(calendarFolder()).removeRecursively();
    EXPECT_EQ(runSync(), 1);
    EXPECT_TRUE(sync->syncAborted());
    EXPECT_TRUE(syncEvents.isEmpty());
    model->localPreferences().setCalendarSyncCalendarID(std::nullopt);
    EXPECT_EQ(runSync(), 1);
    EXPECT_TRUE(sync->syncAborted());
    EXPECT_TRUE(syncEvents.isEmpty());
}

TEST_F(CalendarSyncTest, theChainStepFinishesWithTheRun) {
    timeEntry(at(2024, 3, 18, 9), at(2024, 3, 18, 10));
    OperationQueue queue(QStringLiteral("chain"));
    queue.setMaxConcurrentOperationCount(1);
    auto step = std::make_shared<CalendarSyncOperation>(*sync);
    queue.addOperation(step);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return step->isFinished(); }, 10000));
    EXPECT_EQ(count(SyncEvent::syncFinished), 1);
    EXPECT_EQ(events().size(), 1);
}

} // namespace
