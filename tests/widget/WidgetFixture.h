#pragma once

#include "app/SharedClasses/SharedDataRecord.h"
#include "Plinth/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

// A pinned zone and clock, and records shaped as the main program writes them.
class WidgetFixture : public ::testing::Test {
protected:
    static QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s));
    }
    void setNow(const QDateTime& now) { Clock::setNowForTesting(now); }
    void TearDown() override { Clock::setNowForTesting({}); }

    static CloudKitSharedTimers::Timer timer(const QString& taskID, const QDateTime& start, quint32 color) {
        CloudKitSharedTimers::Timer t;
        t.uniqueID = QStringLiteral("timer-") + taskID;
        t.taskID = taskID;
        t.startDate = start;
        t.color = color;
        return t;
    }
    static CloudKitSharedProjects::Project project(const QString& name, quint32 color,
                                                   const QList<std::pair<QString, QString>>& tasks) {
        CloudKitSharedProjects::Project p;
        p.uniqueID = QStringLiteral("project-") + name;
        p.name = name;
        p.color = color;
        for (const auto& [id, taskName] : tasks) {
            CloudKitSharedProjects::Task task;
            task.uniqueID = id;
            task.name = taskName;
            p.tasks.append(task);
        }
        return p;
    }

    TestSupport::TimeZoneGuard m_zone{"Europe/Berlin"};
};
