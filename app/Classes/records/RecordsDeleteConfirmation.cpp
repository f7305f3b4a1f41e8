#include "app/Classes/records/RecordsDeleteConfirmation.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/records/RecordsActions.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"

namespace {

QString text(const char* key) {
    return localized(QLatin1String(key));
}

} // namespace

RecordsDeleteConfirmation::RecordsDeleteConfirmation(DataModel& model, RecordsActions& actions, Ask ask)
    : m_model(model), m_actions(actions), m_ask(DeleteQuestion::orAlert(std::move(ask))) {}

RecordsDeleteConfirmation::~RecordsDeleteConfirmation() = default;

void RecordsDeleteConfirmation::setAsk(Ask ask) {
    m_ask = DeleteQuestion::orAlert(std::move(ask));
}

RecordsDeleteConfirmation::Question RecordsDeleteConfirmation::question(qsizetype count) {
    return {count < 2 ? text("deleteWarningRecordsTextSingle")
                      : text("deleteWarningRecordsText").arg(QString::number(count)),
            QStringLiteral("DeleteIcon"), QString(), text("deleteButtonTitle"), text("cancelButtonTitle")};
}

void RecordsDeleteConfirmation::deleteWithConfirmation(const QList<ATaskRecord*>& records) {
    if (records.isEmpty())
        return;
    // The records are found again by identifier when the answer comes: a sync may have
    // deleted some of them while the question was open.
    QStringList identifiers;
    for (const ATaskRecord* record : records)
        identifiers.append(record->uniqueID());
    std::weak_ptr<bool> alive = m_alive;
    m_ask(question(records.size()), [this, alive, identifiers](bool confirmed) {
        if (!confirmed || alive.expired())
            return;
        ObjectContext* context = m_model.coreDataCoordinator().viewContext();
        if (!context)
            return;
        QList<ATaskRecord*> found;
        for (ATaskRecord* record : fetch<ATaskRecord>(*context, identifiers)) {
            if (!record->isDeleted())
                found.append(record);
        }
        m_actions.deleteRecords(found);
    });
}
