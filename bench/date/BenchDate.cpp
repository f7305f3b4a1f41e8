// The date helpers that the records, statistics and charts call in their loops over
// records: one call each, in the system zone (TZ pinned to Berlin, which changes its clocks).

#include "Plinth/Date.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimeZone>

#include <cstdlib>

namespace {

// A year of hourly instants, so that calls meet both daylight saving changes.
std::vector<QDateTime> instants() {
    std::vector<QDateTime> result;
    const QDateTime first(QDate(2024, 1, 1), QTime(0, 30), QTimeZone::utc());
    for (int hour = 0; hour < 366 * 24; hour += 7)
        result.push_back(first.addSecs(qint64(hour) * 3600));
    return result;
}

template <typename Call> void run(benchmark::State& state, Call call) {
    const std::vector<QDateTime> dates = instants();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(dates[i], dates[(i + 1) % dates.size()]));
        i = (i + 1) % dates.size();
    }
}

void BM_StartOfWeek(benchmark::State& state) {
    run(state, [](const QDateTime& date, const QDateTime&) { return Date::startOfWeek(date); });
}
BENCHMARK(BM_StartOfWeek);

void BM_IsSameDayDate(benchmark::State& state) {
    run(state,
        [](const QDateTime& date, const QDateTime& other) { return Date::isSameDayDate(date, other); });
}
BENCHMARK(BM_IsSameDayDate);

void BM_StartOfDay(benchmark::State& state) {
    run(state, [](const QDateTime& date, const QDateTime&) { return Date::startOfDay(date); });
}
BENCHMARK(BM_StartOfDay);

void BM_NumberOfDaysBetween(benchmark::State& state) {
    run(state, [](const QDateTime& date, const QDateTime& other) {
        return Date::numberOfDaysBetweenNotIncludingTime(date, other);
    });
}
BENCHMARK(BM_NumberOfDaysBetween);

} // namespace

int main(int argc, char** argv) {
    setenv("TZ", "Europe/Berlin", 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
