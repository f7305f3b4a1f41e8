#include "app/Classes/model/entities/FixedRateTask.h"

#include "app/Classes/model/entities/ObserverTable.h"
#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/DecimalFormatter.h"

void FixedRateTask::awakeFromInsert() {
    setValue(QStringLiteral("dueDate"), Clock::now());
    ATask::awakeFromInsert();
}

void FixedRateTask::checkValuesAndRepair() {
    ATask::checkValuesAndRepair();
    if (!value(QStringLiteral("fixedRate")).isValid())
        setValue(QStringLiteral("fixedRate"), 0.0);
    if (!value(QStringLiteral("quantity")).isValid())
        setValue(QStringLiteral("quantity"), 0.0);
}

const ObserverTable& FixedRateTask::observerTable() const {
    static const ObserverTable table =
        ObserverTable(ATask::observerTable())
            .observe<FixedRateTask>(QStringLiteral("dueDate"),
                                    [](FixedRateTask& task, const QVariant&, const QVariant& newValue) {
                                        if (!newValue.isValid())
                                            return;
                                        for (ManagedObject* record : task.toMany(QStringLiteral("records"))) {
                                            record->setValue(QStringLiteral("timeStart"), newValue);
                                            record->setValue(QStringLiteral("timeEnd"), newValue);
                                        }
                                    })
            .observe<FixedRateTask>(QStringLiteral("note"),
                                    [](FixedRateTask& task, const QVariant&, const QVariant&) {
                                        const QVariant note = task.value(QStringLiteral("note"));
                                        for (ManagedObject* record : task.toMany(QStringLiteral("records")))
                                            record->setValue(QStringLiteral("note"), note);
                                    })
            .observe<FixedRateTask>(
                QStringLiteral("fixedRate"),
                [](FixedRateTask& task, const QVariant&, const QVariant&) { task.invalidateCache(); })
            .observe<FixedRateTask>(
                QStringLiteral("quantity"),
                [](FixedRateTask& task, const QVariant&, const QVariant&) { task.invalidateCache(); })
            .observe<FixedRateTask>(QStringLiteral("completedDate"),
                                    [](FixedRateTask& task, const QVariant&, const QVariant&) {
                                        const QVariant date = task.value(QStringLiteral("completedDate"));
                                        for (ManagedObject* subtask : task.toMany(QStringLiteral("subtasks")))
                                            subtask->setValue(QStringLiteral("completedDate"), date);
                                    });
    return table;
}

QString FixedRateTask::fixedRateText() const {
    return formatCurrency(doubleValue(QStringLiteral("fixedRate")));
}

QString FixedRateTask::quantityText() const {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    if (!formatter)
        return QString();
    return formatter->number->string(doubleValue(QStringLiteral("quantity"))).value_or(QString());
}
