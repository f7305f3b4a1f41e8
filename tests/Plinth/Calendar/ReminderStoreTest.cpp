#include "Plinth/Calendar/ReminderStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

namespace {

QByteArray todo(const char* uid, const char* extra) {
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:") + uid +
           "\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:" + uid + "\r\n" + extra +
           "END:VTODO\r\nEND:VCALENDAR\r\n";
}

QStringList titles(const QList<CalendarReminder>& reminders) {
    QStringList result;
    for (const CalendarReminder& r : reminders)
        result << r.title;
    result.sort();
    return result;
}

TEST(ReminderStore, answersIncompleteRemindersDueInTheRange) {
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    QTemporaryDir root;
    const auto file = [&root](const QString& relative) { return QDir(root.path()).filePath(relative); };
    TestSupport::writeFile(file(QStringLiteral("home/todo/open.ics")),
                           todo("open", "DUE:20240310T100000Z\r\n"));
    TestSupport::writeFile(file(QStringLiteral("home/todo/done.ics")),
                           todo("done", "DUE:20240310T100000Z\r\nSTATUS:COMPLETED\r\n"));
    TestSupport::writeFile(file(QStringLiteral("home/todo/later.ics")),
                           todo("later", "DUE:20240510T100000Z\r\n"));
    TestSupport::writeFile(file(QStringLiteral("home/todo/undated.ics")), todo("undated", ""));
    TestSupport::writeFile(file(QStringLiteral("work/other/other.ics")),
                           todo("other", "DUE:20240311T100000Z\r\n"));
    QDir().mkpath(file(QStringLiteral("empty")));

    ReminderStore store(root.path());
    const QDateTime start(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime end(QDate(2024, 4, 1), QTime(0, 0), QTimeZone::utc());
    bool answered = false;
    store.remindersFor(start, end, std::nullopt,
                       [&](const QList<CalendarReminder>& r) { answered = r.isEmpty(); });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(store.availableCalendars().isEmpty());

    ASSERT_TRUE(store.requestAccess());
    const QList<CalendarInfo> lists = store.availableCalendars();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(titles(store.remindersFor(start, end, std::nullopt)),
              (QStringList{QStringLiteral("open"), QStringLiteral("other")}));
    EXPECT_EQ(titles(store.remindersFor(start, end, QList<CalendarInfo>{lists[1]})),
              QStringList{QStringLiteral("other")});
    EXPECT_TRUE(store.remindersFor(start, end, QList<CalendarInfo>{}).isEmpty());
}

TEST(ReminderStore, askingForAccessCreatesAMissingRoot) {
    QTemporaryDir parent;
    const QString root = QDir(parent.path()).filePath(QStringLiteral("calendars"));
    ReminderStore store(root);
    EXPECT_TRUE(store.requestAccess());
    EXPECT_TRUE(QFileInfo(root).isDir());
}

} // namespace
