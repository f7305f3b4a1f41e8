#include "app/Classes/model/entities/FixedRateTask.h"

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

void FixedRateTask::setupObservers() {
    ATask::setupObservers();
    observe(QStringLiteral("dueDate"), [this](const QVariant&, const QVariant& newValue) {
        if (!newValue.isValid())
            return;
        for (ManagedObject* record : toMany(QStringLiteral("records"))) {
            record->setValue(QStringLiteral("timeStart"), newValue);
            record->setValue(QStringLiteral("timeEnd"), newValue);
        }
    });
    observe(QStringLiteral("note"), [this](const QVariant&, const QVariant&) {
        const QVariant note = value(QStringLiteral("note"));
        for (ManagedObject* record : toMany(QStringLiteral("records")))
            record->setValue(QStringLiteral("note"), note);
    });
    observe(QStringLiteral("fixedRate"), [this](const QVariant&, const QVariant&) { invalidateCache(); });
    observe(QStringLiteral("quantity"), [this](const QVariant&, const QVariant&) { invalidateCache(); });
    observe(QStringLiteral("completedDate"), [this](const QVariant&, const QVariant&) {
        const QVariant date = value(QStringLiteral("completedDate"));
        for (ManagedObject* subtask : toMany(QStringLiteral("subtasks")))
            subtask->setValue(QStringLiteral("completedDate"), date);
    });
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
