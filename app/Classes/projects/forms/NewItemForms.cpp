#include "app/Classes/projects/forms/NewItemForms.h"

#include "app/Classes/records/forms/MileageTaskRecordForm.h"
#include "app/Classes/records/forms/NonWorkingRecordForm.h"
#include "app/Classes/records/forms/TimedTaskRecordForm.h"
#include "app/Classes/shell/PlaceholderForm.h"

#include "Plinth/Localization.h"

std::shared_ptr<Form> makeNewTaskForm(TaskType type, DataModel&,
                                      std::shared_ptr<const FormViewFactoryProtocoll>, AData*) {
    switch (type) {
    case TaskType::timed:
        return std::make_shared<PlaceholderForm>(localized(QStringLiteral("FormTimedTask")));
    case TaskType::mileage:
        return std::make_shared<PlaceholderForm>(localized(QStringLiteral("FormMileageTask")));
    case TaskType::fixedRate:
        return std::make_shared<PlaceholderForm>(localized(QStringLiteral("FormFixedRateTask")));
    case TaskType::all:
        break;
    }
    return nullptr;
}

std::shared_ptr<Form> makeNewRecordForm(RecordType type, const RecordFormServices& services,
                                        std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                        AData* preselectedData,
                                        const std::optional<QDateTime>& preselectedDate) {
    switch (type) {
    case RecordType::timed:
        return std::make_shared<TimedTaskRecordForm>(services, std::move(viewFactory), QList<TimedTaskRecord*>(),
                                                     preselectedData, preselectedDate, 3600.0);
    case RecordType::mileage:
        return std::make_shared<MileageTaskRecordForm>(services, std::move(viewFactory), nullptr,
                                                       preselectedData, preselectedDate);
    case RecordType::fixedRate:
        return std::make_shared<PlaceholderForm>(localized(QStringLiteral("FormRecordTypeFixedRate")));
    case RecordType::nonWorking:
        return std::make_shared<NonWorkingRecordForm>(services, std::move(viewFactory), nullptr,
                                                      preselectedData, preselectedDate);
    }
    return nullptr;
}
