#include "CalendarSyncFixture.h"

#include "platform/calendar/CalendarFile.h"

#include <libical/ical.h>
#include <QtCore/QFile>

namespace {

class CalendarSyncSettingsTest : public CalendarSyncFixture {
protected:
    // An event of this program (or another one, without link) written straight to disk.
    void writeEvent(const QString& folder, const QString& name, const QDateTime& start, bool linked) {
        CalendarEvent event;
        event.identifier = name;
        event.title = name;
        event.url = linked ? QStringLiteral("velt://time_entry/") + name : QString();
        event.startDate = start;
        event.endDate = start.addSecs(3600);
        ASSERT_TRUE(TestSupport::writeFile(folder + QLatin1Char('/') + name + QStringLiteral(".ics"),
                                           CalendarFile::writeEvent(event)));
    }
    QStringList files(const QString& folder) {
        QStringList names = QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files);
        names.sort();
        return names;
    }
};

TEST_F(CalendarSyncSettingsTest, choosingAnAccountMakesTheVeltCalendarAndMirrorsEverything) {
    timeEntry(at(2024, 3, 18, 9), at(2024, 3, 18, 10));
    writeEvent(calendarFolder(), QStringLiteral("old-linked"), at(2024, 1, 10, 9), true);
    writeEvent(calendarFolder(), QStringLiteral("future-linked"), at(2024, 3, 25, 9), true);
    writeEvent(calendarFolder(), QStringLiteral("dentist"), at(2024, 1, 10, 9), false);

    sync->selectCalendar(QStringLiteral("home"));
    const std::optional<QString> chosen = model->localPreferences().calendarSyncCalendarID();
    ASSERT_TRUE(chosen);
    EXPECT_NE(*chosen, QStringLiteral("home"));
    const auto calendar = sync->calendarStore().calendar(*chosen);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->title, QStringLiteral("Velt"));
    EXPECT_EQ(calendar->color, 0x9DD257u);
    EXPECT_EQ(syncEvents, QList<SyncEvent>{SyncEvent::calendarStatusChanged});

    // A full resync follows.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return syncEvents.contains(SyncEvent::syncFinished); }, 10000));
    EXPECT_EQ(sync->calendarStore().eventsFor(*chosen, at(2023, 1, 1), at(2025, 1, 1)).size(), 1);
    // The calendar given up keeps what is not this program's and what lies ahead.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return files(calendarFolder()).size() == 2; }));
    EXPECT_EQ(files(calendarFolder()), QStringList({"dentist.ics", "future-linked.ics"}));
}

TEST_F(CalendarSyncSettingsTest, choosingAnotherCalendarWhileARunIsUnderWayMovesTheEventsThere) {
    timeEntry(at(2024, 3, 18, 9), at(2024, 3, 18, 10));
    timeEntry(at(2024, 3, 19, 9), at(2024, 3, 19, 10));
    runSync();
    const QString other = QStringLiteral("home/other");
    ASSERT_TRUE(TestSupport::writeFile(calendarRoot() + QStringLiteral("/home/other/displayname"), "Other"));

    // The sync chain has just started a run when the user picks the other calendar.
    int completed = 0;
    sync->sync([&] { ++completed; });
    sync->selectCalendar(other);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return completed == 1; }, 10000));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return sync->calendarStore().eventsFor(other, at(2024, 1, 1), at(2025, 1, 1)).size() == 2; },
        10000));
    EXPECT_TRUE(sync->calendarStore().eventsFor(calendarID(), at(2024, 1, 1), at(2025, 1, 1)).isEmpty());
}

TEST_F(CalendarSyncSettingsTest, choosingWhatDoesNotExistLeavesNoCalendar) {
    sync->selectCalendar(QStringLiteral("home/gone"));
    EXPECT_FALSE(model->localPreferences().calendarSyncCalendarID());
    EXPECT_EQ(syncEvents, QList<SyncEvent>{SyncEvent::calendarStatusChanged});

    // An account in which nothing can be created, whoever runs the test.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/sys"), calendarRoot() + QStringLiteral("/locked")));
    syncEvents.clear();
    sync->selectCalendar(QStringLiteral("locked"));
    EXPECT_FALSE(model->localPreferences().calendarSyncCalendarID());
    EXPECT_EQ(syncEvents,
              QList<SyncEvent>({SyncEvent::calendarCreationError, SyncEvent::calendarStatusChanged}));
}

TEST_F(CalendarSyncSettingsTest, refusedAccessSwitchesTheSyncOff) {
    timeEntry(at(2024, 3, 19, 9), at(2024, 3, 19, 10));
    EXPECT_TRUE(sync->hasPendingChanges());
    // A root that is a file cannot be used.
    QDir(calendarRoot()).removeRecursively();
    ASSERT_TRUE(TestSupport::writeFile(calendarRoot(), "not a folder"));
    sync->setEnabled(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return syncEvents.contains(SyncEvent::calendarAccessError); }));
    EXPECT_EQ(syncEvents,
              QList<SyncEvent>({SyncEvent::calendarStatusChanged, SyncEvent::calendarAccessError}));
    EXPECT_FALSE(model->localPreferences().enableCalendarSync());
    EXPECT_FALSE(model->localPreferences().calendarSyncCalendarID());
    EXPECT_FALSE(sync->hasPendingChanges());
    EXPECT_TRUE(sync->changeTracker().isEmpty());
}

TEST_F(CalendarSyncSettingsTest, duplicatesAreRemovedYearByYearAndTheNextRunTakesTheRest) {
    auto* record = timeEntry(at(2024, 3, 21, 9), at(2024, 3, 21, 10));
    runSync();
    // Pairs of one link ten months ago and tomorrow; the second file of each pair goes.
    writeEvent(calendarFolder(), QStringLiteral("a-may"), at(2023, 5, 10, 9), true);
    QFile::copy(calendarFolder() + QStringLiteral("/a-may.ics"),
                calendarFolder() + QStringLiteral("/b-may.ics"));
    CalendarEvent copy = *eventOf(record);
    copy.identifier = QStringLiteral("zz-copy");
    copy.fileName.clear();
    copy.original.clear();
    sync->calendarStore().saveEvent(copy);

    sync->deduplicateEvents();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !files(calendarFolder()).contains("b-may.ics"); }));
    EXPECT_TRUE(files(calendarFolder()).contains("a-may.ics"));
    EXPECT_EQ(sync->calendarStore().eventsFor(calendarID(), at(2024, 3, 21), at(2024, 3, 22)).size(), 2);
    runSync();
    EXPECT_EQ(sync->calendarStore().eventsFor(calendarID(), at(2024, 3, 21), at(2024, 3, 22)).size(), 1);
}

TEST_F(CalendarSyncSettingsTest, theWrittenCalendarReadsInLibicalAndASecondStore) {
    Clock::setNowForTesting(at(2024, 4, 2, 12));
    timeEntry(at(2024, 3, 31, 1, 30), at(2024, 3, 31, 3, 30), QStringLiteral("across the change"));
    absence(NonWorkingRecord::Subtype::vacation, at(2024, 2, 28), at(2024, 3, 1, 23, 59));
    runSync();
    const QList<CalendarEvent> written = events();
    ASSERT_EQ(written.size(), 2);
    sync.reset();

    CalendarStore second(calendarRoot());
    second.requestAccess();
    const QList<CalendarEvent> read = second.eventsFor(calendarID(), at(2024, 1, 1), at(2024, 5, 1));
    ASSERT_EQ(read.size(), 2);
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].title, written[i].title);
        EXPECT_EQ(read[i].url, written[i].url);
        EXPECT_EQ(read[i].startDate, written[i].startDate);
        EXPECT_EQ(read[i].endDate, written[i].endDate);
        EXPECT_EQ(read[i].isAllDay, written[i].isAllDay);

        const QByteArray file = TestSupport::readFile(calendarFolder() + QLatin1Char('/') + read[i].fileName);
        icalcomponent* root = icalparser_parse_string(file.constData());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(icalrestriction_check(root), 1) << file.toStdString();
        icalcomponent* event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const icaltimetype end = icalcomponent_get_dtend(event);
        if (read[i].isAllDay) {
            // 28 February to 1 March of a leap year: three days.
            EXPECT_TRUE(start.is_date);
            EXPECT_EQ(QDate(start.year, start.month, start.day), QDate(2024, 2, 28));
            EXPECT_EQ(QDate(end.year, end.month, end.day), QDate(2024, 3, 2));
        } else {
            // 01:30 CET to 03:30 CEST is one hour, read with the file's own zone.
            EXPECT_STREQ(icaltimezone_get_tzid(const_cast<icaltimezone*>(start.zone)), "Europe/Berlin");
            EXPECT_EQ(icaltime_as_timet_with_zone(end, end.zone) -
                          icaltime_as_timet_with_zone(start, start.zone),
                      3600);
            EXPECT_STREQ(icalcomponent_get_description(event), "across the change");
        }
        icalcomponent_free(root);
    }
}

} // namespace
