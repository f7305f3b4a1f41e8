#pragma once

#include "support/TestSupport.h"

#include "Plinth/Date.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

// Berlin time and US English (weeks from Sunday), so that days, weekends and clocks are the
// same on every machine.
class ChartGeometryFixture : public ::testing::Test {
protected:
    void SetUp() override { Date::setCalendar(DateCalendar::autoupdatingCurrent()); }
    void TearDown() override { Date::setCalendar(DateCalendar::autoupdatingCurrent()); }

    static QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
    }

    TestSupport::TimeZoneGuard timeZone{"Europe/Berlin"};
    TestSupport::LocaleGuard locale{QLocale(QLocale::English, QLocale::UnitedStates)};
};
