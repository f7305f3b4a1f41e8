#pragma once

#include <QtCore/QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class AData;
class AnalyticsTracker;
class ATask;
class DataModel;
class Form;
class FormElement;
class FormElementButton;
class FormElementCheckBox;
class FormElementDetailActionButton;
class FormElementDropDown;
class FormElementDurationInput;
class FormElementFromToDatePicker;
class FormElementMoneyInput;
class FormElementSeparator;
class FormElementTextInput;
class ManagedObject;
class ObjectContext;
class Preferences;
class Project;
class TeamMembersModel;
class TeamSession;
class TimedTask;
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

// The hourly rate behind a timed form's rate input, which shows it in the unit's terms. The
// rate the form itself showed last is written exactly, so that a rate the user left alone is
// never taken through the working day's factor and back; once the user types, the input counts.
class ShownHourlyRate {
public:
    void show(FormElementMoneyInput& rate, double hourly, const RateUnit& unit);
    // The user typed a rate.
    void forget() { m_hourly.reset(); }
    double hourly(const FormElementMoneyInput& rate, const RateUnit& unit) const;

private:
    std::optional<double> m_hourly;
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
// Whether the chosen entry has a value: not "pleaseSelect", nor nothing chosen.
bool hasChoice(const FormElementDropDown& dropDown);
// The object of `entityName` that the chosen entry names by its unique identifier; none for
// an entry without a value and for an object deleted meanwhile.
ManagedObject* chosenObject(const FormElementDropDown& dropDown, ObjectContext& context,
                            const QString& entityName);
Project* chosenProject(const FormElementDropDown& projects, ObjectContext& context);
// The synced preferences' currency, which every amount of the task forms is in.
QString currencyCode(ObjectContext& context);
// A section line with the text of `labelKey` (none for an empty key).
std::shared_ptr<FormElementSeparator> separator(const Form& form, const QString& labelKey);
// The lock beside a value that normally follows the project or the parent task: on while it
// follows.
std::shared_ptr<FormElementDetailActionButton> lockButton(const Form& form, bool on, bool enabled);
// A notice in the form's warning colour.
void showWarning(Form& form, const QString& text);

// The task forms' elements, filled alike in every form. The form adds what it sets up where
// it shows it; the add functions append to it.

// "pleaseSelect", a separator and the active projects, `listed` among them even where the
// lists leave it out (archived, completed); `selected` is chosen, else "pleaseSelect".
void setupProjectsElement(FormElementDropDown& projects, DataModel& model, const QString& labelKey,
                          Project* listed, Project* selected);
// The rate of a timed task or sub-task, per hour or per working day, with its lock beside it:
// editable while the lock is off. Its value comes from ShownHourlyRate.
void setupRateElement(FormElementMoneyInput& rate, const std::shared_ptr<FormElementDetailActionButton>& lock,
                      const RateUnit& unit, const QString& currency);
// The planned time of a timed task or sub-task, in days of the unit's working day.
void setupPlannedDurationElement(FormElementDurationInput& duration, const RateUnit& unit, double seconds);
void setupPlannedBudgetElement(FormElementMoneyInput& budget, const QString& currency);
void setupBillableElement(FormElementCheckBox& billable, const QString& labelKey, const QString& offKey,
                          const QString& onKey, bool value);
// Appended to the form: a section line and the task's optional start and due date (none
// for a new task).
void addStartAndDueDateElements(Form& form, std::shared_ptr<FormElementFromToDatePicker> dates,
                                const ATask* task);
// Appended to the form: a line and the button that converts a timed task into a sub-task or back.
void addConvertButton(Form& form, std::shared_ptr<FormElementButton> button, const QString& titleKey);
// Appended to the form as its default button.
void addDoneButton(Form& form, std::shared_ptr<FormElementButton> done);

// Done of the task forms. The name is required, and so is a project or a parent task.
bool nameAndChoiceGiven(const FormElementTextInput& name, const FormElementDropDown& choice);
// Keeps Done enabled while the name and the choice are given, from now on and as either
// changes; for a form whose two elements change nothing else.
void linkDoneButton(const std::shared_ptr<FormElementButton>& done,
                    const std::shared_ptr<FormElementTextInput>& name,
                    const std::shared_ptr<FormElementDropDown>& choice);
// Before a form writes: a form shown read-only closes as on Cancel; otherwise the notices go,
// and what blocks the write, else the form's validation error, shows as its warning. Whether
// the form may write.
bool readyToWrite(Form& form, bool editableAtOpen,
                  const std::function<std::optional<QString>()>& blockingProblem);
// What keeps Done from writing to the edited task of `entityName`: deleted meanwhile, or the
// right to edit it gone. None while adding (no `taskID`).
std::optional<QString> editedTaskProblem(ObjectContext& context, const QString& entityName,
                                         const QString& taskID);
// Whether the chosen entry names an object that is gone meanwhile (`chosen` none).
bool choiceVanished(const FormElementDropDown& dropDown, const AData* chosen);
// A new task goes to a team project only for an administrator; an edited task (`task`) only
// to a project of its own side, local or team.
std::optional<QString> projectChoiceError(const ATask* task, const Project* project,
                                          const TeamSession& session);
// Shows the form that converts a timed task into a sub-task or back.
void showConversion(Form& form, const TaskFormServices& services, TimedTask* task);

// The writes of Done.
void saveStartAndDueDate(ATask& task, const FormElementFromToDatePicker& dates);
// A lock switched off makes the value the task's own (its modifier flag `bit` set); switched
// on, the value follows the project or the parent again.
void saveModifierFlag(ATask& task, const FormElementDetailActionButton& lock, qint64 bit);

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
