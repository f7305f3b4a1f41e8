#pragma once

#include <QtCore/QtGlobal>

#include <optional>

// The closed choices that intents share, as the raw integers callers send. Raw value 0 is
// `unknown` (not set) in each; an integer beyond the last case is no case.

// The answers' codes: 0 to 6 for every intent, an intent's own codes from 100.
namespace IntentCode {
constexpr int unspecified = 0;
constexpr int ready = 1;
constexpr int continueInApp = 2;
constexpr int inProgress = 3;
constexpr int success = 4;
constexpr int failure = 5;
constexpr int failureRequiringAppLaunch = 6;
// Start timer: the tracker started nothing. Stop timer and add note: no timer runs.
constexpr int failureTimerNotStarted = 100;
constexpr int failureNoRunningTimer = 100;
} // namespace IntentCode

enum class SiriTimeFrame : int { unknown, today, thisWeek, thisMonth };
// 9 to 11 stand for the rounding method, the rounding minutes and the hourly rate.
enum class SiriProjectDetail : int {
    unknown,
    name,
    archived,
    dueDate,
    note,
    category,
    plannedDuration,
    plannedBudget,
    startDate,
    roundingMethod,
    roundingMinutes,
    hourlyRate
};
enum class SiriTaskDetail : int {
    unknown,
    name,
    completed,
    dueDate,
    startDate,
    hourlyRate,
    plannedDuration,
    plannedBudget,
    billable,
    roundingMethod,
    roundingMinutes,
    note,
    price,
    quantity,
    kilometerRate
};
// The reverse of the stored methods' order: stored value = 3 - raw value.
enum class SiriRoundingMethod : int { unknown, up, nearest, down };
enum class SiriTaskType : int { unknown, timed, mileage, fixedRate };
enum class SiriTimeEntryDetail : int { unknown, startTime, endTime, note, traveledDistance };
enum class SiriCategoryDetail : int { unknown, archived, name };
enum class SiriTimeEntryBillingState : int { unknown, billable, notBillable, billed, unbilled, paid, all };
enum class SiriTaskBillingState : int { unknown, billable, notBillable, all };
enum class SiriTaskCompletedState : int { unknown, all, completed, notCompleted };
enum class SiriProjectArchivedState : int { unknown, active, archived, all };
// What the widgets look like; 0 and 3 both follow the system.
enum class WidgetColorScheme : int { unknown, dark, light, automatic };

template <class E> struct SiriEnumRange;
template <> struct SiriEnumRange<SiriTimeFrame> { static constexpr int last = 3; };
template <> struct SiriEnumRange<SiriProjectDetail> { static constexpr int last = 11; };
template <> struct SiriEnumRange<SiriTaskDetail> { static constexpr int last = 14; };
template <> struct SiriEnumRange<SiriRoundingMethod> { static constexpr int last = 3; };
template <> struct SiriEnumRange<SiriTaskType> { static constexpr int last = 3; };
template <> struct SiriEnumRange<SiriTimeEntryDetail> { static constexpr int last = 4; };
template <> struct SiriEnumRange<SiriCategoryDetail> { static constexpr int last = 2; };
template <> struct SiriEnumRange<SiriTimeEntryBillingState> { static constexpr int last = 6; };
template <> struct SiriEnumRange<SiriTaskBillingState> { static constexpr int last = 3; };
template <> struct SiriEnumRange<SiriTaskCompletedState> { static constexpr int last = 3; };
template <> struct SiriEnumRange<SiriProjectArchivedState> { static constexpr int last = 3; };
template <> struct SiriEnumRange<WidgetColorScheme> { static constexpr int last = 3; };

// None for a negative integer or one beyond the last case.
template <class E> std::optional<E> siriEnum(qint64 raw) {
    if (raw < 0 || raw > SiriEnumRange<E>::last)
        return std::nullopt;
    return E(int(raw));
}

// The stored rounding method (0 down, 1 nearest, 2 up) of a raw value; none for `unknown`.
std::optional<int> storedRoundingMethod(SiriRoundingMethod method);
// The raw value of a stored method; none when unset or beyond 2.
std::optional<SiriRoundingMethod> siriRoundingMethod(std::optional<qint64> stored);
