#include "app/Classes/forms/MileageTaskRecordForm.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/FormItemBuilders.h"
#include "app/Classes/forms/RecordFormElements.h"
#include "app/Classes/forms/SharedFormElements.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/model/team/TeamSession.h"

#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/DistanceFormatter.h"
#include "Plinth/LocaleHelpers.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDistanceInput.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

struct MileageTaskRecordForm::Private {
    RecordFormServices services;
    MileageTaskRecord* record;
    std::shared_ptr<FormElementDropDown> memberElement;
    std::shared_ptr<FormElementDropDown> tasksElement;
    std::shared_ptr<FormElementDatePicker> startElement;
    std::shared_ptr<FormElementDatePicker> endElement;
    std::shared_ptr<FormElementDurationInput> durationElement;
    std::shared_ptr<FormElementDistanceInput> distanceElement;
    std::shared_ptr<FormElementHintText> travelInfoElement;
    std::shared_ptr<FormElementMultilineTextInput> noteElement;
    std::shared_ptr<FormElementButton> stopTimerButton;
    std::shared_ptr<FormElementButton> doneButton;
    // Whether the trip ran when the form opened: its end element then shows that moment.
    bool ranAtOpening = record && !record->timeEnd();

    DataModel& model() const { return services.model; }
    MileageTask* selectedTask() const {
        const QString id = tasksElement->selectedValue().value_or(QString());
        ObjectContext* context = model().coreDataCoordinator().context();
        if (id.isEmpty() || !context)
            return nullptr;
        auto* task = fetch<MileageTask>(*context, id);
        return task && !task->isDeleted() ? task : nullptr;
    }
    bool isRunning() const { return record && !record->timeEnd(); }
};

MileageTaskRecordForm::MileageTaskRecordForm(const RecordFormServices& services,
                                             std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                             MileageTaskRecord* record, AData* preselectedData,
                                             const std::optional<QDateTime>& preselectedDate)
    : Form(localized(record ? QStringLiteral("MileageRecordEditTitle")
                            : QStringLiteral("MileageRecordAddNewTitle")),
           viewFactory, 420, 0.7),
      d(new Private{services, record, viewFactory->dropDown(), viewFactory->dropDown(),
                    viewFactory->datePicker(), viewFactory->datePicker(), viewFactory->durationInput(),
                    viewFactory->distanceInput(), viewFactory->hintText(), viewFactory->multilineTextInput(),
                    viewFactory->button(), viewFactory->button()}) {
    buildElements(preselectedData, preselectedDate);
    linkElements();
    setupHandlers();
    setEnabled(!record || AccessRights::canEdit(record));
}

MileageTaskRecordForm::~MileageTaskRecordForm() = default;

MileageTaskRecord* MileageTaskRecordForm::record() const {
    return d->record;
}

FormElementDropDown& MileageTaskRecordForm::tasksElement() const {
    return *d->tasksElement;
}

FormElementDropDown& MileageTaskRecordForm::memberElement() const {
    return *d->memberElement;
}

FormElementDatePicker& MileageTaskRecordForm::startElement() const {
    return *d->startElement;
}

FormElementDatePicker& MileageTaskRecordForm::endElement() const {
    return *d->endElement;
}

FormElementDurationInput& MileageTaskRecordForm::durationElement() const {
    return *d->durationElement;
}

FormElementDistanceInput& MileageTaskRecordForm::distanceElement() const {
    return *d->distanceElement;
}

FormElementHintText& MileageTaskRecordForm::travelInfoElement() const {
    return *d->travelInfoElement;
}

FormElementMultilineTextInput& MileageTaskRecordForm::noteElement() const {
    return *d->noteElement;
}

FormElementButton& MileageTaskRecordForm::stopTimerButton() const {
    return *d->stopTimerButton;
}

FormElementButton& MileageTaskRecordForm::doneButton() const {
    return *d->doneButton;
}

void MileageTaskRecordForm::buildElements(AData* preselectedData,
                                          const std::optional<QDateTime>& preselectedDate) {
    MileageTaskRecord* record = d->record;
    ATask* recordTask = record ? record->relatedTask() : nullptr;
    auto* preselectedTask = dynamic_cast<MileageTask*>(preselectedData);
    const QDateTime now = Clock::now();

    if (!record)
        addRecordTypeElement(*this, d->services, RecordType::mileage, preselectedData, preselectedDate);
    disableIfTeamLoginMissing(*this, record, d->model().teamSession());
    if (recordTask && !recordTask->name().isEmpty() && recordTask->completedDate()) {
        auto notice = viewFactory()->hintText();
        notice->setParseMarkdown(true);
        notice->setValue(
            localized(QStringLiteral("FormDisabledCompleted")).arg(escapedMarkdown(recordTask->name())));
        add(notice);
    }

    d->tasksElement->setLabel(localized(QStringLiteral("TimeRecordTaskLabel")));
    d->tasksElement->addItem(FormItem(localized(QStringLiteral("pleaseSelect")), QString(), false));
    setRecordTaskItems(*d->tasksElement, d->model(), TaskType::mileage, recordTask);
    if (recordTask && !recordTask->uniqueID().isEmpty())
        d->tasksElement->setSelectedValue(recordTask->uniqueID());
    else if (preselectedTask && !preselectedTask->uniqueID().isEmpty())
        d->tasksElement->setSelectedValue(preselectedTask->uniqueID());
    if (!d->tasksElement->selectedValue())
        d->tasksElement->setSelectedIndex(0);
    add(d->tasksElement);
    if (d->tasksElement->numberOfItems() == 1) {
        auto noTasks = viewFactory()->hintText();
        noTasks->setTextColor(formColor(QStringLiteral("formWarningColor")));
        noTasks->setValue(localized(QStringLiteral("MileageRecordNoTasksHint")));
        add(noTasks);
    }

    d->memberElement->setLabel(localized(QStringLiteral("TimeRecordUserLabel")));
    requestMemberItems(d->memberElement, d->services.members,
                       initialMemberID(record, d->model().teamSession()));
    add(d->memberElement);

    auto section = viewFactory()->separator();
    section->setLabel(localized(QStringLiteral("TimeRecordDateTimeSectionLabel")));
    add(section);

    const QDateTime fallback = preselectedDate.value_or(now);
    d->startElement->setLabel(localized(QStringLiteral("MileageRecordStartLabel")));
    d->startElement->setMode(DatePickerMode::dateTime);
    d->startElement->setShowsClearButton(false);
    d->startElement->setValue(record && record->timeStart() ? *record->timeStart() : fallback);
    add(d->startElement);
    d->endElement->setLabel(localized(QStringLiteral("MileageRecordEndLabel")));
    d->endElement->setMode(DatePickerMode::dateTime);
    d->endElement->setShowsClearButton(false);
    d->endElement->setValue(record && record->timeEnd() ? *record->timeEnd() : fallback);
    add(d->endElement);

    d->stopTimerButton->setTitle(localized(QStringLiteral("stopTimerButtonTitle")));
    d->stopTimerButton->setAlignment(Qt::AlignLeft);
    d->stopTimerButton->setHasDestructiveAction(true);
    d->stopTimerButton->setHidden(!d->isRunning());
    add(d->stopTimerButton);

    d->durationElement->setLabel(localized(QStringLiteral("TimeRecordDurationLabel")));
    d->durationElement->setLocked(false);
    d->durationElement->setValue(record ? record->duration() : 0.0);
    add(d->durationElement);

    const QVariant distance = record ? record->value(QStringLiteral("traveledDistance")) : QVariant();
    d->distanceElement->setLabel(localized(QStringLiteral("MileageRecordDistanceLabel")));
    // A new trip starts at one unit of the distances the user reads: 1 km, or 1 mi.
    d->distanceElement->setValue(
        distance.isValid() ? distance.toDouble()
                           : DistanceFormatter::metresPerShownUnit(LocaleHelpers::useMetricDistances()));
    add(d->distanceElement);

    const std::optional<MileageAddressData> addresses = record ? record->addressInfo() : std::nullopt;
    if (addresses && !addresses->startAddress.isEmpty() && !addresses->endAddress.isEmpty()) {
        // The addresses come from other devices: escaped, so that only the bold marks count.
        d->travelInfoElement->setParseMarkdown(true);
        d->travelInfoElement->setValue(
            localized(QStringLiteral("MileageRecordStartedInfo")) + QStringLiteral(" **") +
            escapedMarkdown(addresses->startAddress) + QStringLiteral("** ") +
            localized(QStringLiteral("MileageRecordEndedInfo")) + QStringLiteral(" **") +
            escapedMarkdown(addresses->endAddress) + QStringLiteral("**."));
        add(d->travelInfoElement);
    }

    d->noteElement->setLabel(localized(QStringLiteral("MileageRecordNoteLabel")));
    d->noteElement->setValue(record ? record->stringValue(QStringLiteral("note")) : QString());
    add(d->noteElement);

    d->doneButton->setTitle(localized(QStringLiteral("doneButtonTitle")));
    add(d->doneButton);
    setDefaultButton(d->doneButton);
}

void MileageTaskRecordForm::linkElements() {
    linkTimeElements(d->startElement, d->endElement, d->durationElement);
    QPointer<MileageTaskRecordForm> self(this);
    d->tasksElement->setValueChanged([self](FormElement&) {
        if (self)
            self->taskChanged();
    });
    taskChanged();
}

void MileageTaskRecordForm::setupHandlers() {
    QPointer<MileageTaskRecordForm> self(this);
    d->stopTimerButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->stopTimer();
    });
    d->noteElement->setDismissHandler([self](FormElementMultilineTextInput&) {
        if (self)
            self->save();
    });
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->save();
    });
}

void MileageTaskRecordForm::taskChanged() {
    d->doneButton->setEnabled(!d->tasksElement->selectedValue().value_or(QString()).isEmpty());
    const MileageTask* task = d->selectedTask();
    const auto& member = d->model().teamSession().member();
    const bool admin = member && member->role() == TeamMember::Role::admin;
    d->memberElement->setHidden(!admin || !task || task->source() != qint64(SourceType::team));
    setNeedsRender(true);
}

void MileageTaskRecordForm::stopTimer() {
    MileageTaskRecord* record = d->record;
    if (!d->isRunning() || !stopRunningRecord(d->services, record))
        return;
    if (record->isDeleted()) {
        d->record = nullptr;
        performAction(Event::close);
        return;
    }
    d->stopTimerButton->setHidden(true);
    d->endElement->setValue(record->timeEnd());
    d->endElement->setEnabled(d->startElement->enabled());
    d->durationElement->setValue(record->duration());
    setNeedsRender(true);
}

void MileageTaskRecordForm::save() {
    // The note's dismiss key comes here past the held-back Done button: a distance or
    // duration that cannot be read would be saved as the last one that could.
    if (!d->doneButton->enabled() || refuseFinishing())
        return;
    MileageTask* task = d->selectedTask();
    if (!task || (d->record && !AccessRights::canEdit(d->record))) {
        performAction(Event::close);
        return;
    }
    const QString userID = d->memberElement->isHidden() ? ATaskRecord::localUserID()
                                                        : chosenUserID(*d->memberElement, d->record);
    // A running trip goes on unless the user gave it an end.
    const bool keepRunning = d->isRunning() && !d->endElement->hasChanges();
    d->model().beginUndoGroup(title());
    if (!d->record) {
        MileageTaskRecord* created = d->model().createMileageTaskRecord(task);
        created->setValue(QStringLiteral("locked"), false);
        d->record = created;
        if (d->services.analytics)
            d->services.analytics->track({QStringLiteral("mileageTaskRecord"), QStringLiteral("new")},
                                         std::nullopt, 0, true);
    }
    MileageTaskRecord* record = d->record;
    // A trip stopped elsewhere while the form was open ended then, not when the form opened:
    // unless the user gave it other times, it keeps that end.
    const bool stoppedElsewhere = d->ranAtOpening && record->timeEnd() && !d->startElement->hasChanges() &&
                                  !d->endElement->hasChanges() && !d->durationElement->hasChanges();
    const std::optional<QDateTime> end = stoppedElsewhere ? record->timeEnd() : d->endElement->value();
    record->setValue(QStringLiteral("timeStart"), d->startElement->value().value_or(Clock::now()));
    record->setValue(QStringLiteral("timeEnd"), end && !keepRunning ? QVariant(*end) : QVariant());
    record->setValue(QStringLiteral("userID"), userID);
    record->setValue(QStringLiteral("traveledDistance"), d->distanceElement->value());
    record->setValue(QStringLiteral("note"), d->noteElement->value());
    if (record->timeEnd() && record->duration() < 0)
        record->setValue(QStringLiteral("timeEnd"), record->value(QStringLiteral("timeStart")));
    d->record = static_cast<MileageTaskRecord*>(d->model().moveRecord(record, task));
    d->record->setValue(QStringLiteral("lastModified"), Clock::now());
    d->model().endUndoGroup();
    performAction(Event::close, QVariant::fromValue<ManagedObject*>(d->record));
}
