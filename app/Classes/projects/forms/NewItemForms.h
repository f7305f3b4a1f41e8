#pragma once

#include "app/Classes/model/entities/DataFilter.h"

#include <QtCore/QDateTime>

#include <memory>
#include <optional>

class AData;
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

// The form for a new item of the kind, with the object that was selected when the user asked
// for it (none when there was none or it is gone), made with `viewFactory`. A kind whose form
// is not part of the program yet gets the placeholder form that says so.
std::shared_ptr<Form> makeNewTaskForm(TaskType type, DataModel& model,
                                      std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                      AData* preselectedData);
// A new time record lasts 3,600 s.
std::shared_ptr<Form> makeNewRecordForm(RecordType type, const RecordFormServices& services,
                                        std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                        AData* preselectedData,
                                        const std::optional<QDateTime>& preselectedDate);
