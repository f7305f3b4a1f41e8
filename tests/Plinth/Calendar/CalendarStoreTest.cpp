#include "Plinth/Calendar/CalendarStore.h"

#include "platform/calendar/CalendarFile.h"
#include "Plinth/Clock.h"
#include "Plinth/ErrorLogCapture.h"
#include "support/CalendarFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using TestSupport::spinFor;
using TestSupport::waitUntil;
using TestSupport::writeFile;

// A calendar root with the account "home" holding the calendar "work", and an account without calendars.
class CalendarStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        writeFile(path(QStringLiteral("home/work/displayname")), "Work\n");
        writeFile(path(QStringLiteral("home/work/color")), "#FF8800FF\n");
        QDir().mkpath(path(QStringLiteral("empty")));
    }

    QString root() const { return m_root.path(); }
    QString path(const QString& relative) const { return QDir(m_root.path()).filePath(relative); }
    QStringList eventFiles() const {
        return QDir(path(QStringLiteral("home/work"))).entryList({QStringLiteral("*.ics")}, QDir::Files);
    }

    // Another program replacing a file the way sync tools do: write beside it, then rename over it.
    void writeAsOtherProgram(const QString& relative, const QByteArray& bytes) const {
        const QString temporary = path(relative) + QStringLiteral(".tmp~");
        writeFile(temporary, bytes);
        QFile::remove(path(relative));
        QFile::rename(temporary, path(relative));
    }

    // Another program rewriting a file in place and putting its modification time back, as
    // a write within one tick of the file system's clock leaves it.
    void rewriteInPlace(const QString& relative, const QByteArray& bytes) const {
        const QByteArray name = QFile::encodeName(path(relative));
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    }

    // The store trusts what it read only from files that had not changed for two seconds
    // by then; older files are skipped while they show no change.
    static void letTheFilesSettle() { spinFor(2100); }

    static QByteArray eventText(const char* uid, const char* summary, const char* start) {
        return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:") +
               uid + "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" + start +
               "\r\nDURATION:PT1H\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }

    TestSupport::TimeZoneGuard m_zone{"Europe/Berlin"};
    QTemporaryDir m_root;
};

const QDateTime RangeStart(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
const QDateTime RangeEnd(QDate(2024, 4, 1), QTime(0, 0), QTimeZone::utc());

TEST_F(CalendarStoreTest, beforeAccessReadsAreEmptyAndWritesDoNothing) {
    ErrorLogCapture log;
    CalendarStore store(root());
    bool answered = false;
    store.eventsFor(QStringLiteral("home/work"), RangeStart, RangeEnd,
                    [&](const QList<CalendarEvent>& events) { answered = events.isEmpty(); });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(store.eventsFor(QStringLiteral("home/work"), RangeStart, RangeEnd).isEmpty());
    EXPECT_FALSE(store.calendar(QStringLiteral("home/work")));
    EXPECT_FALSE(store.createEvent(QStringLiteral("home/work")));
    EXPECT_TRUE(store.availableCalendarsAndSources().isEmpty());

    CalendarEvent event;
    event.identifier = QStringLiteral("x");
    event.calendarIdentifier = QStringLiteral("home/work");
    store.saveEvent(event);
    store.deleteCalendarEvent(event);
    store.deleteCalendar(QStringLiteral("home/work"));
    store.refresh();
    spinFor(1300);
    EXPECT_TRUE(eventFiles().isEmpty());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("home/work"))).isDir());
    EXPECT_TRUE(log.entries().isEmpty());
}

TEST_F(CalendarStoreTest, accessIsGrantedOnceTheRootExistsAndIsWritable) {
    CalendarStore store(root());
    EXPECT_FALSE(store.hasNotDeterminedAuthStatus());
    EXPECT_TRUE(store.isAuthenticated());
    EXPECT_TRUE(store.requestAccess());
}

TEST_F(CalendarStoreTest, askingForAccessCreatesAMissingRoot) {
    // A new user has no calendar folder yet; asking is the only way to get one from the program.
    CalendarStore missing(path(QStringLiteral("new/calendars")));
    EXPECT_TRUE(missing.hasNotDeterminedAuthStatus());
    EXPECT_FALSE(missing.isAuthenticated());
    std::optional<bool> granted;
    missing.requestAccess([&](bool answer) { granted = answer; });
    EXPECT_FALSE(granted);
    ASSERT_TRUE(waitUntil([&] { return granted.has_value(); }));
    EXPECT_TRUE(*granted);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("new/calendars"))).isDir());
    EXPECT_TRUE(missing.isAuthenticated());
    EXPECT_TRUE(missing.availableCalendarsAndSources().isEmpty());

    // A file where the root or one of its folders should be is left as it is.
    writeFile(path(QStringLiteral("file")), "x");
    CalendarStore blocked(path(QStringLiteral("file")));
    EXPECT_FALSE(blocked.requestAccess());
    CalendarStore beneath(path(QStringLiteral("file/calendars")));
    EXPECT_FALSE(beneath.requestAccess());
    EXPECT_EQ(TestSupport::readFile(path(QStringLiteral("file"))), "x");
}

TEST_F(CalendarStoreTest, listsEachAccountBeforeItsCalendars) {
    CalendarStore store(root());
    store.requestAccess();
    const auto entries = store.availableCalendarsAndSources();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].kind, CalendarStore::CalendarSource::Kind::Source);
    EXPECT_EQ(entries[0].source.identifier, QStringLiteral("empty"));
    EXPECT_EQ(entries[1].kind, CalendarStore::CalendarSource::Kind::Source);
    EXPECT_EQ(entries[1].source.identifier, QStringLiteral("home"));
    EXPECT_EQ(entries[2].kind, CalendarStore::CalendarSource::Kind::Calendar);
    EXPECT_EQ(entries[2].calendar.title, QStringLiteral("Work"));
    EXPECT_EQ(entries[2].calendar.color, 0xFF8800u);
    EXPECT_EQ(entries[2].calendar.calendarIdentifier, QStringLiteral("home/work"));
}

TEST_F(CalendarStoreTest, writtenCalendarReadsBackInAnotherStoreAndInLibical) {
    QString eventId;
    QString calendarId;
    const QDateTime start(QDate(2024, 3, 12), QTime(9, 30), QTimeZone::utc());
    {
        CalendarStore store(root());
        ASSERT_TRUE(store.requestAccess());
        const auto created = store.createCalendar({QStringLiteral("home"), QStringLiteral("home")},
                                                  QStringLiteral("Billing"), 0x336699);
        ASSERT_TRUE(created);
        calendarId = created->calendarIdentifier;
        auto event = store.createEvent(calendarId);
        ASSERT_TRUE(event);
        eventId = event->identifier;
        event->title = QStringLiteral("Client call");
        event->notes = QStringLiteral("Line one\nline two");
        event->startDate = start;
        event->endDate = start.addSecs(45 * 60);
        store.saveEvent(*event);
        // The deferred commit runs on its own; destroying the store afterwards changes nothing.
        ASSERT_TRUE(waitUntil([&] {
            return QFile::exists(QDir(path(calendarId)).filePath(eventId + QStringLiteral(".ics")));
        }));
    }

    CalendarStore second(root());
    second.requestAccess();
    ASSERT_TRUE(second.calendar(calendarId));
    EXPECT_EQ(second.calendar(calendarId)->title, QStringLiteral("Billing"));
    EXPECT_EQ(second.calendar(calendarId)->color, 0x336699u);
    const QList<CalendarEvent> events = second.eventsFor(calendarId, RangeStart, RangeEnd);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].identifier, eventId);
    EXPECT_EQ(events[0].title, QStringLiteral("Client call"));
    EXPECT_EQ(events[0].notes, QStringLiteral("Line one\nline two"));
    EXPECT_EQ(events[0].startDate, start);
    EXPECT_EQ(events[0].endDate, start.addSecs(45 * 60));

    const QByteArray file =
        TestSupport::readFile(QDir(path(calendarId)).filePath(eventId + QStringLiteral(".ics")));
    icalcomponent* parsed = icalparser_parse_string(file.constData());
    ASSERT_NE(parsed, nullptr);
    icalcomponent* vevent = icalcomponent_get_first_component(parsed, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(vevent, nullptr);
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_uid(vevent)), eventId);
    EXPECT_STREQ(icalcomponent_get_summary(vevent), "Client call");
    EXPECT_EQ(icaltime_as_timet(icalcomponent_get_dtstart(vevent)), time_t(start.toSecsSinceEpoch()));
    icalcomponent_free(parsed);

    // Outside the range, nothing.
    EXPECT_TRUE(second.eventsFor(calendarId, RangeEnd, RangeEnd.addDays(30)).isEmpty());
}

TEST_F(CalendarStoreTest, aBurstOfWritesEndsInOneCommitOneSecondAfterTheLast) {
    CalendarStore store(root());
    store.requestAccess();
    auto first = store.createEvent(QStringLiteral("home/work"));
    auto second = store.createEvent(QStringLiteral("home/work"));
    first->startDate = second->startDate = QDateTime(QDate(2024, 3, 5), QTime(8, 0), QTimeZone::utc());
    first->endDate = second->endDate = first->startDate.addSecs(3600);

    store.saveEvent(*first);
    spinFor(500);
    store.saveEvent(*second);
    // Waiting changes are visible to the store's own reads before they reach the disk.
    EXPECT_EQ(store.eventsFor(QStringLiteral("home/work"), RangeStart, RangeEnd).size(), 2);
    // 1.1 s after the first save its commit would have run, had the second not pushed it back.
    spinFor(600);
    EXPECT_TRUE(eventFiles().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return eventFiles().size() == 2; }));
}

TEST_F(CalendarStoreTest, deletingAnEventRemovesItsFileAndUnknownEventsAreLogged) {
    ErrorLogCapture log;
    writeFile(path(QStringLiteral("home/work/foreign.ics")),
              eventText("foreign", "Theirs", "20240310T100000Z"));
    CalendarStore store(root());
    store.requestAccess();
    const auto events = store.eventsFor(QStringLiteral("home/work"), RangeStart, RangeEnd);
    ASSERT_EQ(events.size(), 1);
    store.deleteCalendarEvent(events[0]);
    store.deleteCalendarEvent(events[0]);
    ASSERT_TRUE(waitUntil([&] { return eventFiles().isEmpty(); }));
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_TRUE(log.entries()[0].contains(QStringLiteral("deleteCalendarEvent:")))
        << log.entries()[0].toStdString();
    EXPECT_TRUE(log.entries()[0].contains(QStringLiteral(": Error deleting Event: ")))
        << log.entries()[0].toStdString();
}

TEST_F(CalendarStoreTest, aFailedSaveIsLoggedAndTheOthersAreStillCommitted) {
    ErrorLogCapture log;
    CalendarStore store(root());
    store.requestAccess();
    auto good = store.createEvent(QStringLiteral("home/work"));
    good->startDate = good->endDate = QDateTime(QDate(2024, 3, 5), QTime(8, 0), QTimeZone::utc());
    CalendarEvent orphan = *good;
    orphan.identifier = QStringLiteral("orphan");
    orphan.calendarIdentifier = QStringLiteral("home/gone");
    store.saveEvent(*good);
    store.saveEvent(orphan);
    ASSERT_TRUE(waitUntil([&] { return eventFiles().size() == 1; }));
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_TRUE(log.entries()[0].contains(QStringLiteral(": Error saving Event: ")))
        << log.entries()[0].toStdString();
}

TEST_F(CalendarStoreTest, destroyingTheStoreWritesWaitingChanges) {
    {
        CalendarStore store(root());
        store.requestAccess();
        auto event = store.createEvent(QStringLiteral("home/work"));
        event->startDate = event->endDate = QDateTime(QDate(2024, 3, 5), QTime(8, 0), QTimeZone::utc());
        store.saveEvent(*event);
    }
    EXPECT_EQ(eventFiles().size(), 1);
}

TEST_F(CalendarStoreTest, changesByAnotherProgramReachEachHandlerOncePerBurst) {
    CalendarStore store(root());
    store.requestAccess();
    int first = 0;
    int second = 0;
    store.observeChanges(0.3, [&] { ++first; });
    store.observeChanges(0.3, [&] { ++second; });

    for (int i = 0; i < 5; ++i) {
        writeAsOtherProgram(QStringLiteral("home/work/e%1.ics").arg(i),
                            eventText("e", "Burst", "20240310T100000Z"));
        spinFor(20);
    }
    ASSERT_TRUE(waitUntil([&] { return first == 1 && second == 1; }));
    spinFor(700);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    // A calendar that appears later is watched too.
    writeFile(path(QStringLiteral("home/later/displayname")), "Later");
    ASSERT_TRUE(waitUntil([&] { return first == 2; }));
    spinFor(500);
    writeAsOtherProgram(QStringLiteral("home/later/x.ics"), eventText("x", "Later", "20240310T100000Z"));
    // Each handler has its own delay: wait for both before cancelling.
    ASSERT_TRUE(waitUntil([&] { return first == 3 && second == 3; }));

    store.cancelObservingChanges();
    writeAsOtherProgram(QStringLiteral("home/work/e9.ics"), eventText("e9", "Quiet", "20240310T100000Z"));
    spinFor(700);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 3);
}

TEST_F(CalendarStoreTest, deletedCalendarDisappears) {
    CalendarStore store(root());
    store.requestAccess();
    store.deleteCalendar(QStringLiteral("home/work"));
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(path(QStringLiteral("home/work"))); }));
    EXPECT_FALSE(store.calendar(QStringLiteral("home/work")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("home"))).isDir());
}

TEST_F(CalendarStoreTest, occurrencesOfARecurringEventAreChangedAndDeletedOneByOne) {
    writeFile(path(QStringLiteral("home/work/weekly.ics")), CalendarFixtures::WeeklyEvent);
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime to = from.addMonths(2);
    const auto starts = [&](const QList<CalendarEvent>& events) {
        QStringList list;
        for (const CalendarEvent& event : events)
            list << event.startDate.toString(QStringLiteral("MM-dd HH:mm ")) + event.title;
        return list;
    };
    CalendarStore store(root());
    store.requestAccess();
    const QList<CalendarEvent> read = store.eventsFor(QStringLiteral("home/work"), from, to);
    ASSERT_EQ(starts(read),
              QStringList({"03-12 09:00 Planning", "03-19 09:00 Planning", "03-26 09:00 Planning",
                           "04-10 14:00 Planning (moved)", "04-16 09:00 Planning"}));
    CalendarEvent first = read[0];
    first.title = QStringLiteral("Kick-off");
    store.saveEvent(first);
    store.deleteCalendarEvent(read[2]);
    store.deleteCalendarEvent(read[3]);
    // The commit replaces the file whole.
    ASSERT_TRUE(waitUntil([&] {
        return TestSupport::readFile(path(QStringLiteral("home/work/weekly.ics"))) !=
               CalendarFixtures::WeeklyEvent;
    }));

    const QStringList expected{"03-12 09:00 Kick-off", "03-19 09:00 Planning", "04-16 09:00 Planning"};
    CalendarStore second(root());
    second.requestAccess();
    EXPECT_EQ(starts(second.eventsFor(QStringLiteral("home/work"), from, to)), expected);

    // The series itself is untouched: its zone, rule and exceptions, as libical sees them.
    const QByteArray file = TestSupport::readFile(path(QStringLiteral("home/work/weekly.ics")));
    EXPECT_TRUE(file.contains("DTSTART;TZID=Europe/Berlin:20240312T090000")) << file.toStdString();
    icalcomponent* parsed = icalparser_parse_string(file.constData());
    ASSERT_NE(parsed, nullptr);
    int series = 0;
    int changed = 0;
    int excluded = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(parsed, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(parsed, ICAL_VEVENT_COMPONENT)) {
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            ++changed;
            EXPECT_STREQ(icalcomponent_get_summary(c), "Kick-off");
            continue;
        }
        ++series;
        EXPECT_STREQ(icalcomponent_get_summary(c), "Planning");
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY))
            ++excluded;
    }
    icalcomponent_free(parsed);
    EXPECT_EQ(series, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(excluded, 3);
}

TEST_F(CalendarStoreTest, aRootHoldingCalendarFoldersIsOneAccountWithThoseCalendars) {
    // As khal and vdirsyncer are often set up: root/personal/*.ics, beside an account folder.
    writeFile(path(QStringLiteral("personal/trip.ics")), eventText("trip", "Trip", "20240310T100000Z"));
    writeFile(path(QStringLiteral("named/displayname")), "Named\n");
    CalendarStore store(root());
    store.requestAccess();
    QStringList listed;
    for (const auto& entry : store.availableCalendarsAndSources())
        listed << (entry.kind == CalendarStore::CalendarSource::Kind::Source
                       ? QStringLiteral("account ") + entry.source.identifier + QLatin1Char(' ') +
                             entry.source.title
                       : QStringLiteral("calendar ") + entry.calendar.calendarIdentifier + QLatin1Char(' ') +
                             entry.calendar.title);
    EXPECT_EQ(listed, QStringList({"account . " + QFileInfo(root()).fileName(), "calendar ./named Named",
                                   "calendar ./personal personal", "account empty empty", "account home home",
                                   "calendar home/work Work"}));
    const auto events = store.eventsFor(QStringLiteral("./personal"), RangeStart, RangeEnd);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].title, QStringLiteral("Trip"));

    // A calendar made in that account lands in the root, and a name can't reach outside it.
    const auto made = store.createCalendar({QStringLiteral("."), {}}, QStringLiteral("Velt"), 0x9DD257);
    ASSERT_TRUE(made);
    EXPECT_EQ(QFileInfo(path(made->calendarIdentifier)).absolutePath(), QFileInfo(root()).absoluteFilePath());
    EXPECT_TRUE(store.calendar(made->calendarIdentifier));
    EXPECT_FALSE(store.calendar(QStringLiteral("./home")));
    EXPECT_FALSE(store.calendar(QStringLiteral("./..")));
}

TEST_F(CalendarStoreTest, anEventFileRewrittenInPlaceIsNoticed) {
    writeFile(path(QStringLiteral("home/work/e.ics")), eventText("e", "Before", "20240310T100000Z"));
    CalendarStore store(root());
    store.requestAccess();
    int changes = 0;
    store.observeChanges(0.2, [&] { ++changes; });
    // Same file, same folder entry: only a watch on the file itself sees this.
    QFile file(path(QStringLiteral("home/work/e.ics")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(eventText("e", "After", "20240310T100000Z"));
    file.close();
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
}

TEST_F(CalendarStoreTest, anEventFileChangedAfterItWasReadIsReadAgain) {
    writeFile(path(QStringLiteral("home/work/e.ics")), eventText("e", "Before", "20240310T100000Z"));
    writeFile(path(QStringLiteral("home/work/gone.ics")), eventText("gone", "Gone", "20240311T100000Z"));
    letTheFilesSettle();
    CalendarStore store(root());
    store.requestAccess();
    const auto titles = [&] {
        QStringList list;
        for (const CalendarEvent& event : store.eventsFor(QStringLiteral("home/work"), RangeStart, RangeEnd))
            list << event.title;
        return list;
    };
    ASSERT_EQ(titles(), QStringList({"Before", "Gone"}));

    // Same file, same size, same modification time.
    rewriteInPlace(QStringLiteral("home/work/e.ics"), eventText("e", "Behind", "20240310T100000Z"));
    QFile::remove(path(QStringLiteral("home/work/gone.ics")));
    EXPECT_EQ(titles(), QStringList({"Behind"}));
    // Replaced the way sync tools do, and back again with the first name.
    writeAsOtherProgram(QStringLiteral("home/work/gone.ics"), eventText("gone", "Again", "20240311T100000Z"));
    EXPECT_EQ(titles(), QStringList({"Behind", "Again"}));
}

TEST_F(CalendarStoreTest, aCalendarRenamedOrAddedAfterTheCalendarsWereReadIsSeen) {
    letTheFilesSettle();
    CalendarStore store(root());
    store.requestAccess();
    ASSERT_TRUE(store.calendar(QStringLiteral("home/work")));
    EXPECT_EQ(store.calendar(QStringLiteral("home/work"))->title, QStringLiteral("Work"));
    EXPECT_FALSE(store.calendar(QStringLiteral("home/later")));

    rewriteInPlace(QStringLiteral("home/work/displayname"), "Desk\n");
    ASSERT_TRUE(store.calendar(QStringLiteral("home/work")));
    EXPECT_EQ(store.calendar(QStringLiteral("home/work"))->title, QStringLiteral("Desk"));
    QDir().mkpath(path(QStringLiteral("home/later")));
    EXPECT_TRUE(store.calendar(QStringLiteral("home/later")));
    // A folder in the root that gets an event becomes a calendar of the root's own account.
    EXPECT_FALSE(store.calendar(QStringLiteral("./empty")));
    writeFile(path(QStringLiteral("empty/trip.ics")), eventText("trip", "Trip", "20240310T100000Z"));
    EXPECT_TRUE(store.calendar(QStringLiteral("./empty")));
}

TEST_F(CalendarStoreTest, eventsReadInOneTimeZoneAreReadAgainInAnother) {
    writeFile(path(QStringLiteral("home/work/e.ics")), eventText("e", "Call", "20240305T100000Z"));
    CalendarStore store(root());
    store.requestAccess();
    const QDateTime start(QDate(2024, 3, 5), QTime(10, 0), QTimeZone::utc());
    auto events = store.eventsFor(QStringLiteral("home/work"), RangeStart, RangeEnd);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].startDate, start);
    EXPECT_EQ(events[0].startDate.time(), QTime(11, 0));

    TestSupport::TimeZoneGuard newYork("America/New_York");
    events = store.eventsFor(QStringLiteral("home/work"), RangeStart, RangeEnd);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].startDate, start);
    EXPECT_EQ(events[0].startDate.time(), QTime(5, 0));
}

TEST_F(CalendarStoreTest, savingStampsTheEventWithTheProgramsNow) {
    const QDateTime now(QDate(2024, 3, 20), QTime(12, 0), QTimeZone::utc());
    Clock::setNowForTesting(now);
    CalendarStore store(root());
    store.requestAccess();
    auto event = store.createEvent(QStringLiteral("home/work"));
    event->startDate = event->endDate = now;
    store.saveEvent(*event);
    const auto events = store.eventsFor(QStringLiteral("home/work"), RangeStart, RangeEnd);
    Clock::setNowForTesting(QDateTime());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].lastModifiedDate, now);
    EXPECT_FALSE(event->lastModifiedDate.isValid());
}

} // namespace
