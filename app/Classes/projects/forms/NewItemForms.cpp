#include "app/Classes/projects/forms/NewItemForms.h"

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

std::shared_ptr<Form> makeNewRecordForm(RecordType type, DataModel&,
                                        std::shared_ptr<const FormViewFactoryProtocoll>, AData*,
                                        const std::optional<QDateTime>&) {
    switch (type) {
    case RecordType::timed:
        return std::make_shared<PlaceholderForm>(localized(QStringLiteral("FormRecordTypeTimed")));
    case RecordType::mileage:
        return std::make_shared<PlaceholderForm>(localized(QStringLiteral("FormRecordTypeMileage")));
    case RecordType::fixedRate:
        return std::make_shared<PlaceholderForm>(localized(QStringLiteral("FormRecordTypeFixedRate")));
    case RecordType::nonWorking:
        return std::make_shared<PlaceholderForm>(localized(QStringLiteral("FormRecordTypeNonWorking")));
    }
    return nullptr;
}
