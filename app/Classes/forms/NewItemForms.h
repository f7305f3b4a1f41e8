#pragma once

#include "app/Classes/forms/TaskFormSupport.h"
#include "app/Classes/model/entities/DataFilter.h"

#include <QtCore/QDateTime>

#include <memory>
#include <optional>

class AData;
class ATask;
class DataModel;
class Form;
class FormViewFactoryProtocoll;
struct RecordFormServices;

// The kinds of record that a new record's form can switch between; the values are those of
// the record-type drop-down.
enum class RecordType : int {
    timed = 1,
    mileage = 2,
    fixedRate = 3,
    nonWorking = 4,
};

// The form for a new task of the kind, with the object that was selected when the user asked
// for it (none when there was none or it is gone), made with `viewFactory`. Its type
// drop-down switches to the other kinds. A data model stands for services without a tracker
// or a sync.
std::shared_ptr<Form> makeNewTaskForm(TaskType type, const TaskFormServices& services,
                                      std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                      AData* preselectedData);
// The form that edits `task`, chosen by its kind: timed task or sub-task, mileage task,
// fixed-rate task or item; none for no task.
std::shared_ptr<Form> makeEditTaskForm(ATask* task, const TaskFormServices& services,
                                       std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
// The form for a new sub-task of `parent`: a timed sub-task below a timed task, an item below
// a fixed-rate task; none for any other parent.
std::shared_ptr<Form> makeNewSubTaskForm(ATask* parent, const TaskFormServices& services,
                                         std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
// A new time record lasts 3,600 s.
std::shared_ptr<Form> makeNewRecordForm(RecordType type, const RecordFormServices& services,
                                        std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                        AData* preselectedData,
                                        const std::optional<QDateTime>& preselectedDate);
