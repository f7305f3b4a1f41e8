#pragma once

#include <QtCore/QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class AData;
class AnalyticsTracker;
class DataModel;
class Form;
class FormElement;
class FormElementDetailActionButton;
class FormElementDropDown;
class FormElementDurationInput;
class FormElementMoneyInput;
class FormElementSeparator;
class ObjectContext;
class Preferences;
class Project;
class TeamMembersModel;
class TeamSession;
class TimeTracker;

// What the task forms use of the program besides the data model. Without a tracker nothing
// is tracked; without a sync, a conversion that a task form opens ends with its save; without
// a members model, the member lists show the members as last fetched.
struct TaskFormServices {
    // Lets a data model stand for services that have nothing else.
    TaskFormServices(DataModel& model) : model(&model) {}

    DataModel* model;
    AnalyticsTracker* analytics = nullptr;
    TeamMembersModel* members = nullptr;
    std::function<void(std::function<void()> completion)> syncAll;
    // Not used by the task forms: handed on to the record forms that the fixed-rate item's
    // record-type drop-down switches to, which stop running records through it.
    TimeTracker* timeTracker = nullptr;

    void track(const QString& what) const;
};

// How the synced preferences show rates: per working day while durations are shown in days
// and a working day has a length, else per hour.
struct RateUnit {
    explicit RateUnit(const Preferences& preferences);

    bool perDay = false;
    // Hours per shown unit: 1 per hour, the working day's hours per day; never 0.
    double factor = 1.0;
    // The duration inputs' working-day field: the day's seconds while per day, else 0.
    double workingDayLength = 0;
};

namespace TaskForms {

// The project a new task of `object` goes to: a project itself; a task's parent task's
// project when it has one, else the task's own; none for anything else.
Project* projectOf(const AData* object);
bool isTeam(const AData* object);
bool isAdmin(const TeamSession& session);
// The "pleaseSelect" entry that cannot be chosen and stands for no choice.
void addPleaseSelect(FormElementDropDown& dropDown);
// Selects `value`, else the first entry.
void selectValueOrFirst(FormElementDropDown& dropDown, const QString& value);
// A section line with the text of `labelKey` (none for an empty key).
std::shared_ptr<FormElementSeparator> separator(const Form& form, const QString& labelKey);
// The lock beside a value that normally follows the project or the parent task: on while it
// follows.
std::shared_ptr<FormElementDetailActionButton> lockButton(const Form& form, bool on, bool enabled);
// A notice in the form's warning colour.
void showWarning(Form& form, const QString& text);
// Planned times, budgets and rates are never below 0: the message naming the first of these
// duration or money inputs that the user changed to a negative amount, shown as the form's
// warning on Done; none while each is 0 or more. An amount the user left alone is saved as
// stored and not asked.
std::optional<QString> negativeAmountError(std::initializer_list<const FormElement*> amounts);
// The budget from the rate and the planned time when either changed; the planned time (whole
// minutes) from the budget when that changed; a rate of 0 plans no time.
void couplePlannedValues(const FormElement& changed, FormElementMoneyInput& rate,
                         FormElementDurationInput& duration, FormElementMoneyInput& budget,
                         const RateUnit& unit);

} // namespace TaskForms
