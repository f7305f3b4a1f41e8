#include "app/Classes/forms/NewItemForms.h"

#include "app/Classes/forms/FixedRateSubTaskForm.h"
#include "app/Classes/forms/FixedRateTaskForm.h"
#include "app/Classes/forms/MileageTaskForm.h"
#include "app/Classes/forms/MileageTaskRecordForm.h"
#include "app/Classes/forms/NonWorkingRecordForm.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/forms/TimedSubTaskForm.h"
#include "app/Classes/forms/TimedTaskForm.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/TimedSubTask.h"

std::shared_ptr<Form> makeNewTaskForm(TaskType type, const TaskFormServices& services,
                                      std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                      AData* preselectedData) {
    switch (type) {
    case TaskType::timed:
        return std::make_shared<TimedTaskForm>(services, std::move(viewFactory), nullptr, preselectedData);
    case TaskType::mileage:
        return std::make_shared<MileageTaskForm>(services, std::move(viewFactory), nullptr, preselectedData);
    case TaskType::fixedRate:
        return std::make_shared<FixedRateSubTaskForm>(services, std::move(viewFactory), nullptr,
                                                      preselectedData, std::nullopt,
                                                      FixedRateSubTaskForm::Switch::taskTypes);
    case TaskType::all:
        break;
    }
    return nullptr;
}

std::shared_ptr<Form> makeEditTaskForm(ATask* task, const TaskFormServices& services,
                                       std::shared_ptr<const FormViewFactoryProtocoll> viewFactory) {
    if (auto* subtask = dynamic_cast<TimedSubTask*>(task))
        return std::make_shared<TimedSubTaskForm>(services, std::move(viewFactory), subtask, nullptr);
    if (auto* timed = dynamic_cast<TimedTask*>(task))
        return std::make_shared<TimedTaskForm>(services, std::move(viewFactory), timed);
    if (auto* mileage = dynamic_cast<MileageTask*>(task))
        return std::make_shared<MileageTaskForm>(services, std::move(viewFactory), mileage);
    if (auto* item = dynamic_cast<FixedRateSubTask*>(task))
        return std::make_shared<FixedRateSubTaskForm>(services, std::move(viewFactory), item);
    if (auto* fixedRate = dynamic_cast<FixedRateTask*>(task))
        return std::make_shared<FixedRateTaskForm>(services, std::move(viewFactory), fixedRate);
    return nullptr;
}

std::shared_ptr<Form> makeNewSubTaskForm(ATask* parent, const TaskFormServices& services,
                                         std::shared_ptr<const FormViewFactoryProtocoll> viewFactory) {
    if (dynamic_cast<TimedSubTask*>(parent) || dynamic_cast<FixedRateSubTask*>(parent))
        return nullptr;
    if (auto* timed = dynamic_cast<TimedTask*>(parent))
        return std::make_shared<TimedSubTaskForm>(services, std::move(viewFactory), nullptr, timed);
    if (dynamic_cast<FixedRateTask*>(parent))
        return std::make_shared<FixedRateSubTaskForm>(services, std::move(viewFactory), nullptr, parent);
    return nullptr;
}

std::shared_ptr<Form> makeNewRecordForm(RecordType type, const RecordFormServices& services,
                                        std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                        AData* preselectedData,
                                        const std::optional<QDateTime>& preselectedDate) {
    switch (type) {
    case RecordType::timed:
        return std::make_shared<TimedTaskRecordForm>(services, std::move(viewFactory),
                                                     QList<TimedTaskRecord*>(), preselectedData,
                                                     preselectedDate, 3600.0);
    case RecordType::mileage:
        return std::make_shared<MileageTaskRecordForm>(services, std::move(viewFactory), nullptr,
                                                       preselectedData, preselectedDate);
    case RecordType::fixedRate: {
        TaskFormServices taskServices(services.model);
        taskServices.analytics = services.analytics;
        taskServices.members = services.members;
        taskServices.timeTracker = services.timeTracker;
        return std::make_shared<FixedRateSubTaskForm>(taskServices, std::move(viewFactory), nullptr,
                                                      preselectedData, preselectedDate,
                                                      FixedRateSubTaskForm::Switch::recordTypes);
    }
    case RecordType::nonWorking:
        return std::make_shared<NonWorkingRecordForm>(services, std::move(viewFactory), nullptr,
                                                      preselectedData, preselectedDate);
    }
    return nullptr;
}
