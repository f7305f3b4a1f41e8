#include "platform/calendar/CalendarFile.h"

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
    EXPECT_EQ(icaltime_as_timet(icalcomponent_get_dtend(vevent)), time_t(event->endDate.toSecsSinceEpoch()));
    EXPECT_TRUE(written.contains("X-OTHER-TOOL:keep me"));
    icalcomponent_free(root);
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
