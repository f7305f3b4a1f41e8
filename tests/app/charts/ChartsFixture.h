#pragma once

#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "support/TestSupport.h"

#include "Plinth/Date.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

// Charts in Berlin time with the shared calendar following the pinned locale, and the
// shared formatters that value texts use.
class ChartsFixture : public ::testing::Test {
protected:
    explicit ChartsFixture(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
        : m_locale(locale) {
        Date::setCalendar(DateCalendar::autoupdatingCurrent());
        ModelEnvironment::setFormatter(&formatter);
    }
    ~ChartsFixture() override { ModelEnvironment::setFormatter(nullptr); }

    static QDateTime at(int year, int month, int day, int hour = 12) {
        return QDateTime(QDate(year, month, day), QTime(hour, 0));
    }
    static ChartElement element(const QDateTime& date, double value, QColor color = Qt::red,
                                int sortIndex = 0) {
        ChartElement made;
        made.date = date;
        made.value = value;
        made.color = color;
        made.sortIndex = sortIndex;
        return made;
    }

    TestSupport::TimeZoneGuard m_zone{"Europe/Berlin"};
    TestSupport::LocaleGuard m_locale;
    WorldFormatter formatter;
};
