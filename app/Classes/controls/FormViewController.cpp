#include "app/Classes/controls/FormViewController.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"

#include <algorithm>

namespace {

constexpr double kOutlineSaveDelay = 5.0;
constexpr double kRecordSaveDelay = 1.0;

bool isOutlineObject(const ManagedObject* object) {
    return dynamic_cast<const ProjectCategory*>(object) || dynamic_cast<const Project*>(object) ||
           dynamic_cast<const ATask*>(object);
}

} // namespace

FormViewController::FormViewController(std::shared_ptr<Form> form, DataModel& model)
    : FormContainerViewController(std::move(form)), m_model(model) {}

void FormViewController::didCloseForm(FormRenderViewController&, const QVariant& data) {
    using Event = DataModel::Event;
    if (data.metaType() == QMetaType::fromType<ManagedObject*>()) {
        ManagedObject* object = data.value<ManagedObject*>();
        if (isOutlineObject(object)) {
            m_model.applySortOrder();
            m_model.performAction(Event::projectsTasksChanged);
            saveAfter(kOutlineSaveDelay);
        } else if (dynamic_cast<ATaskRecord*>(object)) {
            m_model.performAction(Event::taskRecordChanged, data);
            saveAfter(kRecordSaveDelay);
        }
        return;
    }
    if (data.metaType() != QMetaType::fromType<QList<ManagedObject*>>())
        return;
    const auto records = data.value<QList<ManagedObject*>>();
    if (!std::all_of(records.begin(), records.end(),
                     [](ManagedObject* object) { return dynamic_cast<ATaskRecord*>(object) != nullptr; }))
        return;
    for (ManagedObject* record : records)
        m_model.performAction(Event::taskRecordChanged, QVariant::fromValue(record));
    saveAfter(kRecordSaveDelay);
}

void FormViewController::saveAfter(double seconds) {
    m_model.coreDataCoordinator().save(seconds);
}
