#include "widget/Classes/TimerActivityTimelineProvider.h"

#include "widget/Classes/SharedRecordQueries.h"

#include "widget/Classes/WidgetRecordSource.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace {

const QUrl kShowTimers(QStringLiteral("velt://show_timers"));

// The whole piece must be a finite number in the C locale; a leading blank makes it no number.
std::optional<double> wholeNumber(const QString& piece) {
    const QByteArray bytes = piece.toUtf8();
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())) || bytes.front() == '\0')
        return std::nullopt;
    locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    freelocale(cLocale);
    if (end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

TimerActivityTimelineEntry TimerActivityTimelineEntry::placeholder() {
    const QDateTime now = Clock::now();
    TimerActivityWidgetViewData data;
    data.date = now;
    data.taskID = QStringLiteral("abcd");
    data.color = 0x00CA8F;
    data.timeStart = now.addSecs(-2700);
    data.projectName = localized(QStringLiteral("Project"));
    data.taskName = localized(QStringLiteral("Task"));
    data.todayTotal = 10800;
    data.todayWorkingTime = 28800;
    data.recordDeepLink = kShowTimers;
    return {data, false};
}

TimerActivityTimelineProvider::TimerActivityTimelineProvider(WidgetRecordSource& source) : m_source(source) {}

void TimerActivityTimelineProvider::getTimeline(bool isPreview,
                                                TimerActivityWidgetViewData::ColorScheme colorScheme,
                                                Completion completion) {
    if (isPreview) {
        completion({{TimerActivityTimelineEntry::placeholder()}, ReloadPolicy::never()});
        return;
    }
    m_source.fetch(
        [colorScheme, completion = std::move(completion)](const WidgetRecordSource::Result& result) {
            const QDateTime now = Clock::now();
            if (!result.record) {
                TimerActivityTimelineEntry entry = TimerActivityTimelineEntry::placeholder();
                entry.isPlaceholder = true;
                completion({{entry}, ReloadPolicy::after(now.addSecs(kRetrySeconds))});
                return;
            }
            completion(makeTimeline(*result.record, colorScheme, now));
        });
}

Timeline<TimerActivityTimelineEntry>
TimerActivityTimelineProvider::makeTimeline(const SharedDataRecord& data,
                                            TimerActivityWidgetViewData::ColorScheme colorScheme,
                                            const QDateTime& now) {
    TimerActivityWidgetViewData snapshot;
    if (data.activeTimers && !data.activeTimers->timers.isEmpty()) {
        snapshot.timeStart = data.activeTimers->timers.first().startDate;
        snapshot.taskID = data.activeTimers->timers.first().taskID;
    }
    const QString shown = snapshot.taskID ? *snapshot.taskID : data.lastTrackedTasks.value(0);
    snapshot.color = SharedRecordQueries::projectColor(data, shown).value_or(0);
    if (const auto names = SharedRecordQueries::projectAndTaskName(data, shown)) {
        snapshot.projectName = names->first;
        snapshot.taskName = names->second;
    }
    const std::optional<QString> workingTimes =
        data.workingTimes ? std::optional<QString>(data.workingTimes->userWorkingTimes) : std::nullopt;
    snapshot.todayWorkingTime = workingTime(now, weekdayWorkingTimes(workingTimes, now));
    snapshot.todayTotal = SharedRecordQueries::trackedTimeToday(data, now);
    snapshot.recordDeepLink = kShowTimers;
    snapshot.userColorScheme = colorScheme;
    snapshot.displayMode = TimerActivityWidgetViewData::DisplayMode::widget;
    snapshot.lastTasks = lastTasks(data);

    const bool running = snapshot.timeStart.has_value();
    const int steps = running ? 60 : 1;
    Timeline<TimerActivityTimelineEntry> timeline;
    timeline.policy = running ? ReloadPolicy::atEnd() : ReloadPolicy::after(Date::endOfDay(now));
    timeline.entries.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        snapshot.date = now.addSecs(qint64(i) * 60);
        timeline.entries.append({snapshot, false});
    }
    return timeline;
}

QList<double> TimerActivityTimelineProvider::weekdayWorkingTimes(const std::optional<QString>& text,
                                                                 const QDateTime& now) {
    QList<double> numbers;
    for (const QString& piece : text.value_or(QString()).split(QLatin1Char(',')))
        if (const auto number = wholeNumber(piece))
            numbers.append(*number);
    if (numbers.size() == 7)
        return numbers;
    QList<double> standard(7, 0.0);
    QDateTime day = Date::startOfWeek(now);
    for (int i = 0; i < 7; ++i) {
        const int weekday = Date::dateComponentsFromDate(day).weekday;
        if (weekday >= 1 && weekday <= 7)
            standard[weekday - 1] = Date::isWeekendDate(day) ? 0 : 28800;
        day = Date::dateByAddingInterval(day, Date::DurationInterval::day, 1);
    }
    return standard;
}

double TimerActivityTimelineProvider::workingTime(const QDateTime& date, const QList<double>& weekdays) {
    const int weekday = Date::dateComponentsFromDate(date).weekday;
    if (weekdays.size() != 7 || weekday < 1 || weekday > 7)
        return 0;
    return weekdays.at(weekday - 1);
}

QList<TimerActivityWidgetViewData::Task>
TimerActivityTimelineProvider::lastTasks(const SharedDataRecord& data) {
    QList<TimerActivityWidgetViewData::Task> tasks;
    if (!data.projects)
        return tasks;
    for (const QString& identifier : data.lastTrackedTasks) {
        const auto* project = SharedRecordQueries::projectHolding(data, identifier);
        if (!project)
            continue;
        for (const auto& task : project->tasks)
            if (task.uniqueID == identifier) {
                tasks.append({identifier, task.name, project->name, project->color});
                break;
            }
    }
    return tasks;
}
