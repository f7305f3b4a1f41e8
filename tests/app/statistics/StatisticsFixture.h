#pragma once

#include "../model/RecordsFixture.h"

#include "app/Classes/statistics/StatisticsGenerator.h"

#include <memory>

// The records fixture (eight hours Monday to Friday, Berlin, US English, now Wednesday
// 20 March 2024, 12:00) with a statistics model over its filter; computations run on the
// main thread in the view context, so unsaved objects count.
class StatisticsFixture : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        statistics = std::make_unique<Statistics>(*model, members, *filter);
    }
    void TearDown() override {
        statistics.reset();
        RecordsFixture::TearDown();
    }

    // Sets the period and refreshes, as the screen does before it starts its charts.
    void period(const QDate& from, const QDate& to) {
        RecordsFixture::period(from, to);
        statistics->refresh();
    }

    // Runs a computation now, with a snapshot taken now.
    template <class Compute> auto run(Compute compute) {
        const StatisticsSnapshot snapshot = statistics->snapshot();
        const StatsRun statsRun{snapshot, *model, [] { return false; }, std::make_shared<StatsPeriodData>()};
        return compute(statsRun);
    }

    NonWorkingRecord* absence(const QDateTime& start, const QDateTime& end, NonWorkingRecord::Subtype subtype,
                              const QString& user = QStringLiteral("ID_LOCAL_USER")) {
        NonWorkingRecord* made = RecordsFixture::absence(start, end, user);
        made->setValue(QStringLiteral("subtype"), int(subtype));
        return made;
    }

    std::unique_ptr<Statistics> statistics;
};
