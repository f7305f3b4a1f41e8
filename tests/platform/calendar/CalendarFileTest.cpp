#include "platform/calendar/CalendarFile.h"

#include "support/CalendarFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <QtCore/QTimeZone>

namespace {

const QByteArray ForeignEvent = "BEGIN:VCALENDAR\r\n"
                                "VERSION:2.0\r\n"
                                "PRODID:-//Other//Tool//EN\r\n"
                                "BEGIN:VEVENT\r\n"
                                "UID:foreign-1@example.test\r\n"
                                "DTSTAMP:20240101T000000Z\r\n"
                                "DTSTART;TZID=Europe/Berlin:20240315T090000\r\n"
                                "DURATION:PT90M\r\n"
                                "SUMMARY:Standup\r\n"
                                "X-OTHER-TOOL:keep me\r\n"
                                "BEGIN:VALARM\r\n"
                                "ACTION:DISPLAY\r\n"
                                "DESCRIPTION:Reminder\r\n"
                                "TRIGGER:-PT10M\r\n"
                                "END:VALARM\r\n"
                                "END:VEVENT\r\n"
                                "END:VCALENDAR\r\n";

// Each occurrence as "start in Berlin, title".
QStringList occurrences(const QList<CalendarEvent>& events) {
    QStringList list;
    for (const CalendarEvent& event : events)
        list << event.startDate.toTimeZone(QTimeZone("Europe/Berlin"))
                        .toString(QStringLiteral("MM-dd HH:mm ")) +
                    event.title;
    return list;
}

TEST(CalendarFile, readsZonedTimesAndDurations) {
    TestSupport::TimeZoneGuard zone("America/New_York");
    const auto event = CalendarFile::readEvent(ForeignEvent);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->identifier, QStringLiteral("foreign-1@example.test"));
    EXPECT_EQ(event->title, QStringLiteral("Standup"));
    EXPECT_FALSE(event->isAllDay);
    // 09:00 in Berlin (UTC+1 in March before the change) is 08:00 UTC.
    EXPECT_EQ(event->startDate.toUTC(), QDateTime(QDate(2024, 3, 15), QTime(8, 0), QTimeZone::utc()));
    EXPECT_EQ(event->endDate.toUTC(), QDateTime(QDate(2024, 3, 15), QTime(9, 30), QTimeZone::utc()));
}

TEST(CalendarFile, rewritingKeepsWhatThisProgramDoesNotEdit) {
    auto event = CalendarFile::readEvent(ForeignEvent);
    ASSERT_TRUE(event);
    event->title = QStringLiteral("Daily standup");
    event->startDate = QDateTime(QDate(2024, 3, 16), QTime(10, 0), QTimeZone::utc());
    event->endDate = event->startDate.addSecs(1800);
    const QByteArray written = CalendarFile::writeEvent(*event);

    icalcomponent* root = icalparser_parse_string(written.constData());
    ASSERT_NE(root, nullptr);
    icalcomponent* vevent = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(vevent, nullptr);
    EXPECT_STREQ(icalcomponent_get_summary(vevent), "Daily standup");
    EXPECT_STREQ(icalcomponent_get_uid(vevent), "foreign-1@example.test");
    EXPECT_NE(icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT), nullptr);
    EXPECT_EQ(icalcomponent_get_first_property(vevent, ICAL_DURATION_PROPERTY), nullptr);
    // New times are written in the event's own zone, which the file now defines itself.
    const icaltimetype end = icalcomponent_get_dtend(vevent);
    EXPECT_EQ(icaltime_as_timet_with_zone(end, end.zone), time_t(event->endDate.toSecsSinceEpoch()));
    EXPECT_TRUE(written.contains("DTEND;TZID=Europe/Berlin:20240316T"));
    EXPECT_TRUE(written.contains("\r\nTZID:Europe/Berlin\r\n")) << written.toStdString();
    EXPECT_FALSE(written.contains("freeassociation")) << written.toStdString();
    EXPECT_TRUE(written.contains("X-OTHER-TOOL:keep me"));
    icalcomponent_free(root);
}

TEST(CalendarFile, occurrencesFollowTheirZoneAcrossDaylightSavingAndHonourExceptions) {
    TestSupport::TimeZoneGuard zone("America/New_York");
    const QStringList expected{"03-12 09:00 Planning", "03-19 09:00 Planning", "03-26 09:00 Planning",
                               "04-10 14:00 Planning (moved)", "04-16 09:00 Planning"};
    const QList<CalendarEvent> all = CalendarFile::readEvents(CalendarFixtures::WeeklyEvent, {}, {});
    EXPECT_EQ(occurrences(all), expected);
    for (const CalendarEvent& event : all) {
        EXPECT_EQ(event.identifier, QStringLiteral("weekly-1@example.test"));
        EXPECT_EQ(event.timeZone, QByteArray("Europe/Berlin"));
        EXPECT_EQ(event.startDate.secsTo(event.endDate), 3600);
    }
    // The moved occurrence counts where it went, and it is known by where it came from.
    const QDateTime from(QDate(2024, 4, 10), QTime(0, 0), QTimeZone("Europe/Berlin"));
    const QList<CalendarEvent> april =
        CalendarFile::readEvents(CalendarFixtures::WeeklyEvent, from, from.addDays(2));
    ASSERT_EQ(april.size(), 1);
    EXPECT_EQ(april[0].occurrenceDate, QDateTime(QDate(2024, 4, 9), QTime(7, 0), QTimeZone::utc()));
}

TEST(CalendarFile, retitlingARecurringEventKeepsEveryOccurrenceWhereItWas) {
    // Rewriting its times in UTC would move the summer occurrences by an hour, bring back the
    // excluded one and show the moved one twice.
    auto series = CalendarFile::readEvent(CalendarFixtures::WeeklyEvent);
    ASSERT_TRUE(series);
    series->title = QStringLiteral("Sprint planning");
    const QByteArray written = CalendarFile::writeEvent(*series);
    EXPECT_EQ(occurrences(CalendarFile::readEvents(written, {}, {})),
              QStringList({"03-12 09:00 Sprint planning", "03-19 09:00 Sprint planning",
                           "03-26 09:00 Sprint planning", "04-10 14:00 Planning (moved)",
                           "04-16 09:00 Sprint planning"}));
    EXPECT_TRUE(written.contains("DTSTART;TZID=Europe/Berlin:20240312T090000")) << written.toStdString();
    EXPECT_TRUE(written.contains("EXDATE;TZID=Europe/Berlin:20240402T090000")) << written.toStdString();
}

// A daily 02:30 in Berlin over both changes of 2025: on 30 March that time does not exist
// and is read with the offset before the change, on 26 October it comes twice and is the
// first of the two.
TEST(CalendarFile, clockTimesThatDaylightSavingSkipsOrRepeatsAreReadAsICalendarSays) {
    TestSupport::TimeZoneGuard zone("America/New_York");
    const auto daily = [](const char* firstDay, const char* end) {
        return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Tool//EN\r\n"
                          "BEGIN:VEVENT\r\nUID:night@example.test\r\nDTSTAMP:20250101T000000Z\r\n"
                          "DTSTART;TZID=Europe/Berlin:") +
               firstDay + "T023000\r\nDURATION:PT10M\r\nRRULE:FREQ=DAILY;" + end +
               "\r\nSUMMARY:Backup\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    const struct {
        const char* firstDay;
        const char* end;
        QStringList starts;
    } cases[] = {
        {"20250329", "COUNT=3", {"2025-03-29T01:30:00Z", "2025-03-30T01:30:00Z", "2025-03-31T00:30:00Z"}},
        {"20250329",
         "UNTIL=20250331T003000Z",
         {"2025-03-29T01:30:00Z", "2025-03-30T01:30:00Z", "2025-03-31T00:30:00Z"}},
        {"20251025", "COUNT=3", {"2025-10-25T00:30:00Z", "2025-10-26T00:30:00Z", "2025-10-27T01:30:00Z"}},
    };
    for (const auto& c : cases) {
        QStringList starts;
        for (const CalendarEvent& event : CalendarFile::readEvents(daily(c.firstDay, c.end), {}, {}))
            starts << event.startDate.toUTC().toString(Qt::ISODate);
        EXPECT_EQ(starts, c.starts) << c.firstDay << " " << c.end;
    }
}

// Both instants that read 02:30 in Berlin on 26 October 2025 come back as they were.
TEST(CalendarFile, timesInTheRepeatedHourAreWrittenSoThatTheyReadBackUnchanged) {
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    for (const int hour : {0, 1}) {
        CalendarEvent event;
        event.identifier = QStringLiteral("night-%1").arg(hour);
        event.timeZone = "Europe/Berlin";
        event.startDate = QDateTime(QDate(2025, 10, 26), QTime(hour, 30), QTimeZone::utc());
        event.endDate = event.startDate.addSecs(600);
        const QByteArray written = CalendarFile::writeEvent(event);
        const auto back = CalendarFile::readEvent(written);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->startDate.toUTC().toString(Qt::ISODate),
                  event.startDate.toUTC().toString(Qt::ISODate))
            << written.toStdString();
        EXPECT_EQ(back->endDate.toUTC().toString(Qt::ISODate), event.endDate.toUTC().toString(Qt::ISODate));

        icalcomponent* root = icalparser_parse_string(written.constData());
        ASSERT_NE(root, nullptr);
        const icaltimetype start =
            icalcomponent_get_dtstart(icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT));
        EXPECT_EQ(icaltime_as_timet_with_zone(start, start.zone), time_t(event.startDate.toSecsSinceEpoch()))
            << written.toStdString();
        icalcomponent_free(root);
    }
}

TEST(CalendarFile, allDayEventsUseDatesWithAnExclusiveEnd) {
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    CalendarEvent event;
    event.identifier = QStringLiteral("day-1");
    event.isAllDay = true;
    event.startDate = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    event.endDate = QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59));
    const QByteArray written = CalendarFile::writeEvent(event);
    EXPECT_TRUE(written.contains("DTSTART;VALUE=DATE:20240501")) << written.toStdString();
    EXPECT_TRUE(written.contains("DTEND;VALUE=DATE:20240502")) << written.toStdString();

    const auto back = CalendarFile::readEvent(written);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isAllDay);
    EXPECT_EQ(back->startDate, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_EQ(back->endDate, QDateTime(QDate(2024, 5, 2), QTime(0, 0)));
}

TEST(CalendarFile, remindersKnowWhetherTheyAreDone) {
    const auto open = CalendarFile::readReminder(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:t1\r\n"
        "SUMMARY:Invoice\r\nDUE:20240301T120000Z\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    const auto done = CalendarFile::readReminder("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:t2\r\n"
                                                 "STATUS:COMPLETED\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    ASSERT_TRUE(open && done);
    EXPECT_FALSE(open->isCompleted);
    EXPECT_EQ(open->dueDate.toUTC(), QDateTime(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc()));
    EXPECT_TRUE(done->isCompleted);
    EXPECT_FALSE(CalendarFile::readEvent("not a calendar"));
}

} // namespace
