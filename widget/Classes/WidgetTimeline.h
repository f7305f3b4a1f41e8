#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <algorithm>
#include <optional>

// When the host asks a provider for the next timeline.
struct ReloadPolicy {
    enum class Kind { atEnd, after, never };
    Kind kind = Kind::atEnd;
    // For `after` only.
    QDateTime date;

    static ReloadPolicy atEnd() { return {Kind::atEnd, {}}; }
    static ReloadPolicy after(const QDateTime& date) { return {Kind::after, date}; }
    static ReloadPolicy never() { return {Kind::never, {}}; }
};

// How long a widget waits before asking again for a record that did not decode.
constexpr int kRetrySeconds = 900;

// Entries in date order and when to ask again.
template <typename Entry> struct Timeline {
    QList<Entry> entries;
    ReloadPolicy policy;
};

// What a widget's clock does next with a timeline: show which entry, and when to wake up
// again, either to switch to the next entry or to ask for a new timeline.
struct TimelineStep {
    // -1 for an empty timeline.
    int shownIndex = -1;
    std::optional<QDateTime> wakeUp;
    bool reloadAtWakeUp = false;

    // The latest entry not after `now` (the first while all lie ahead) is shown; the clock
    // wakes at the next entry's date, else when the policy asks for a reload.
    static TimelineStep at(const QList<QDateTime>& dates, const ReloadPolicy& policy, const QDateTime& now) {
        TimelineStep step;
        if (dates.isEmpty())
            return step;
        step.shownIndex = 0;
        for (int i = 0; i < dates.size(); ++i)
            if (dates.at(i) <= now)
                step.shownIndex = i;
        if (step.shownIndex + 1 < dates.size() && dates.at(step.shownIndex + 1) > now) {
            step.wakeUp = dates.at(step.shownIndex + 1);
            return step;
        }
        step.reloadAtWakeUp = true;
        switch (policy.kind) {
        case ReloadPolicy::Kind::atEnd:
            step.wakeUp = std::max(dates.last(), now);
            break;
        case ReloadPolicy::Kind::after:
            step.wakeUp = std::max(policy.date, now);
            break;
        case ReloadPolicy::Kind::never:
            step.reloadAtWakeUp = false;
            break;
        }
        return step;
    }
};
