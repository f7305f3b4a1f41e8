#pragma once

#include "app/Classes/forms/NewItemForms.h"
#include "app/Classes/model/entities/DataFilter.h"
#include "app/Classes/model/entities/RecurringPeriod.h"

#include <QtCore/QDateTime>

#include <functional>
#include <memory>
#include <optional>

class AData;
class DataModel;
class Form;
class FormElement;
class FormElementDatePicker;
class FormElementDropDown;
class FormElementDurationInput;
class FormElementHintText;
class ManagedObject;
class TeamSession;
struct RecordFormServices;

// Elements that the task and record forms share, so that every dialog shows them alike. The
// three that take a form append to it, and are called while it builds its element list,
// before its own elements. None of them writes to the data model.

// A team category, project, task or record while nobody is signed in to the team: a notice
// that says why the form is read-only. Anything else adds nothing.
void disableIfTeamLoginMissing(Form& form, const ManagedObject* object, const TeamSession& session);

// The drop-down of a new task's form that switches between a timed task (1), a mileage task
// (2) and a fixed-rate item (3), showing `selected`, and a separator line. Choosing another
// type replaces the form with that type's form for the same preselected object. Answers the
// drop-down.
std::shared_ptr<FormElementDropDown> addTaskTypeElement(Form& form, const TaskFormServices& services,
                                                        TaskType selected, AData* preselectedData);

// The drop-down of a new record's form that switches between a time record, a mileage record,
// a fixed-rate item and a non-working record, showing `selected`, and a gap. Choosing another
// type replaces the form with that type's form for the same object and date. Answers the
// drop-down.
std::shared_ptr<FormElementDropDown> addRecordTypeElement(Form& form, const RecordFormServices& services,
                                                          RecordType selected, AData* preselectedData,
                                                          const std::optional<QDateTime>& preselectedDate);

// Fills the period drop-down, the drop-down of the period's start and the hint with the
// current period's dates for `period`. The item values of the two drop-downs add up to the
// stored value of the period they show (weekly 200 + Monday 2). The forms call it again with
// the period the two choices make.
void configureRecurringElements(FormElementDropDown& recurring, FormElementDropDown& offset,
                                FormElementHintText& hint, const RecurringPeriod& period, bool enabled);

// The period the user chose in the two drop-downs of configureRecurringElements.
RecurringPeriod chosenRecurringPeriod(const FormElementDropDown& recurring,
                                      const FormElementDropDown& offset);

// Keeps a record's start, end and duration consistent while the user edits any of them; an
// empty end is a running record. Moving the start to another day moves the end with it, by
// the record's length in time (the duration kept); a change of the start's time alone
// changes the duration. `onChange` hears of every edit with the element the user changed.
// The rules run once at once, so that the duration matches the start and end.
void linkTimeElements(const std::shared_ptr<FormElementDatePicker>& start,
                      const std::shared_ptr<FormElementDatePicker>& end,
                      const std::shared_ptr<FormElementDurationInput>& duration,
                      std::function<void(FormElement& changed)> onChange = {});
