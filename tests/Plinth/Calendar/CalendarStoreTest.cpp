#include "Plinth/Calendar/CalendarStore.h"

#include "platform/calendar/CalendarFile.h"
#include "Plinth/ErrorLogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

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

} // namespace
