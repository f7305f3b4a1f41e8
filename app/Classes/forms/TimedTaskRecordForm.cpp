#include "app/Classes/forms/TimedTaskRecordForm.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/FormItemBuilders.h"
#include "app/Classes/forms/RecordFormElements.h"
#include "app/Classes/forms/SharedFormElements.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

#include <cmath>

namespace {

QString editTitle(qsizetype count) {
    if (count == 0)
        return localized(QStringLiteral("TimeRecordAddNewTitle"));
    if (count == 1)
        return localized(QStringLiteral("TimeRecordEditTitle"));
    return localized(QStringLiteral("TimeRecordEditMultipleTitle")).arg(QString::number(count));
}

// The project whose tracking mode the task's records follow: the parent task's, else its own.
Project* owningProject(const ATask* task) {
    if (!task)
        return nullptr;
    if (ATask* parent = task->relatedTask(); parent && parent->relatedProject())
        return parent->relatedProject();
    return task->relatedProject();
}

} // namespace

struct TimedTaskRecordForm::Private {
    RecordFormServices services;
    QList<TimedTaskRecord*> records;
    std::shared_ptr<FormElementDropDown> memberElement;
    std::shared_ptr<FormElementDropDown> tasksElement;
    std::shared_ptr<FormElementDatePicker> startElement;
    std::shared_ptr<FormElementDatePicker> endElement;
    std::shared_ptr<FormElementDurationInput> durationElement;
    std::shared_ptr<FormElementHintText> durationHintElement;
    std::shared_ptr<FormElementMultilineTextInput> noteElement;
    std::shared_ptr<FormElementButton> stopTimerButton;
    std::shared_ptr<FormElementButton> doneButton;
    // Whether the one record ran when the form opened: its duration then shows the time run so far.
    bool ranAtOpening = records.size() == 1 && !records.first()->timeEnd();

    DataModel& model() const { return services.model; }
    TimedTaskRecord* first() const { return records.isEmpty() ? nullptr : records.first(); }
    template <class T> T* selectedTask() const {
        const QString id = tasksElement->selectedValue().value_or(QString());
        ObjectContext* context = model().coreDataCoordinator().context();
        if (id.isEmpty() || !context)
            return nullptr;
        T* task = fetch<T>(*context, id);
        return task && !task->isDeleted() ? task : nullptr;
    }
    // The records as the host takes them: a list of stored objects.
    QVariant closeData() const {
        ObjectList objects;
        for (TimedTaskRecord* record : records)
            objects.append(record);
        return QVariant::fromValue(objects);
    }
    bool isAdmin() const {
        const auto& member = model().teamSession().member();
        return member && member->role() == TeamMember::Role::admin;
    }
};

TimedTaskRecordForm::TimedTaskRecordForm(const RecordFormServices& services,
                                         std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                         QList<TimedTaskRecord*> records, AData* preselectedData,
                                         const std::optional<QDateTime>& preselectedDate,
                                         double preselectedDuration)
    : Form(editTitle(records.size()), viewFactory, 420, 0.7),
      d(new Private{services, std::move(records), viewFactory->dropDown(), viewFactory->dropDown(),
                    viewFactory->datePicker(), viewFactory->datePicker(), viewFactory->durationInput(),
                    viewFactory->hintText(), viewFactory->multilineTextInput(), viewFactory->button(),
                    viewFactory->button()}) {
    setupElements(preselectedData, preselectedDate, preselectedDuration);
    setupValueHandlers();
    setupButtonHandlers();
    // Anyone may add a record; what exists is changed as the rights allow.
    setEnabled(!d->first() || AccessRights::canEdit(d->first()));
}

TimedTaskRecordForm::~TimedTaskRecordForm() = default;

QList<TimedTaskRecord*> TimedTaskRecordForm::records() const {
    return d->records;
}

bool TimedTaskRecordForm::isClusterMode() const {
    const Project* project = owningProject(d->selectedTask<ATask>());
    return project && project->isCluster();
}

bool TimedTaskRecordForm::isRunningRecord() const {
    return d->records.size() == 1 && !d->first()->timeEnd();
}

FormElementDropDown& TimedTaskRecordForm::tasksElement() const {
    return *d->tasksElement;
}

FormElementDropDown& TimedTaskRecordForm::memberElement() const {
    return *d->memberElement;
}

FormElementDatePicker& TimedTaskRecordForm::startElement() const {
    return *d->startElement;
}

FormElementDatePicker& TimedTaskRecordForm::endElement() const {
    return *d->endElement;
}

FormElementDurationInput& TimedTaskRecordForm::durationElement() const {
    return *d->durationElement;
}

FormElementHintText& TimedTaskRecordForm::durationHintElement() const {
    return *d->durationHintElement;
}

FormElementMultilineTextInput& TimedTaskRecordForm::noteElement() const {
    return *d->noteElement;
}

FormElementButton& TimedTaskRecordForm::stopTimerButton() const {
    return *d->stopTimerButton;
}

FormElementButton& TimedTaskRecordForm::doneButton() const {
    return *d->doneButton;
}

void TimedTaskRecordForm::setupElements(AData* preselectedData,
                                        const std::optional<QDateTime>& preselectedDate,
                                        double preselectedDuration) {
    const qsizetype count = d->records.size();
    TimedTaskRecord* first = d->first();
    ATask* firstTask = first ? first->relatedTask() : nullptr;
    auto* preselectedTask = dynamic_cast<TimedTask*>(preselectedData);
    const QDateTime now = Clock::now();

    if (count == 0)
        addRecordTypeElement(*this, d->services, RecordType::timed, preselectedData, preselectedDate);
    disableIfTeamLoginMissing(*this, first, d->model().teamSession());
    if (firstTask && firstTask->completedDate()) {
        auto notice = viewFactory()->hintText();
        notice->setParseMarkdown(true);
        notice->setValue(
            localized(QStringLiteral("FormDisabledCompleted")).arg(escapedMarkdown(firstTask->name())));
        add(notice);
    }

    d->tasksElement->setLabel(localized(QStringLiteral("TimeRecordTaskLabel")));
    d->tasksElement->addItem(FormItem(localized(QStringLiteral("pleaseSelect")), QString(), false));
    setRecordTaskItems(*d->tasksElement, d->model(), TaskType::timed, firstTask);
    if (firstTask && !firstTask->uniqueID().isEmpty())
        d->tasksElement->setSelectedValue(firstTask->uniqueID());
    else if (preselectedTask && !preselectedTask->uniqueID().isEmpty())
        d->tasksElement->setSelectedValue(preselectedTask->uniqueID());
    if (!d->tasksElement->selectedIndex())
        d->tasksElement->setSelectedIndex(0);
    add(d->tasksElement);

    d->memberElement->setLabel(localized(QStringLiteral("TimeRecordUserLabel")));
    requestMemberItems(d->memberElement, d->services.members,
                       initialMemberID(first, d->model().teamSession()));
    add(d->memberElement);

    auto section = viewFactory()->separator();
    section->setLabel(localized(QStringLiteral("TimeRecordDateTimeSectionLabel")));
    add(section);

    d->startElement->setMode(DatePickerMode::dateTime);
    d->startElement->setShowsClearButton(false);
    d->startElement->setValue(first && first->timeStart() ? first->timeStart() : std::optional(now));
    add(d->startElement);

    d->endElement->setLabel(localized(QStringLiteral("TimeRecordEndLabel")));
    d->endElement->setMode(DatePickerMode::dateTime);
    d->endElement->setShowsClearButton(false);
    d->endElement->setValue(first ? first->timeEnd() : std::optional(now));
    add(d->endElement);

    d->stopTimerButton->setTitle(localized(QStringLiteral("stopTimerButtonTitle")));
    d->stopTimerButton->setAlignment(Qt::AlignLeft);
    d->stopTimerButton->setEnabled(count < 2);
    d->stopTimerButton->setHasDestructiveAction(true);
    add(d->stopTimerButton);

    d->durationElement->setLabel(localized(QStringLiteral("TimeRecordDurationLabel")));
    d->durationElement->setEnabled(count < 2);
    d->durationElement->setLocked(false);
    d->durationElement->setValue(first ? first->duration() : 0.0);
    add(d->durationElement);

    d->durationHintElement->setValue(QString());
    d->durationHintElement->setHidden(count > 1);
    add(d->durationHintElement);

    d->noteElement->setLabel(localized(QStringLiteral("TimeRecordNoteLabel")));
    d->noteElement->setValue(count == 1 ? first->stringValue(QStringLiteral("note")) : QString());
    add(d->noteElement);

    d->doneButton->setTitle(localized(QStringLiteral("doneButtonTitle")));
    add(d->doneButton);
    setDefaultButton(d->doneButton);

    if (preselectedDate) {
        d->startElement->setValue(preselectedDate);
        d->startElement->setLastChanged(now);
        d->endElement->setValue(preselectedDate->addSecs(qint64(preselectedDuration)));
        // The start counts as the later edit, so that a new duration moves the end.
        d->endElement->setLastChanged(now.addSecs(-10));
        d->durationElement->setValue(preselectedDuration);
    }
}

void TimedTaskRecordForm::setupValueHandlers() {
    QPointer<TimedTaskRecordForm> self(this);
    d->tasksElement->setValueChanged([self](FormElement&) {
        if (self)
            self->updateElementsForSelectedTask();
    });
    updateElementsForSelectedTask();
}

void TimedTaskRecordForm::setupButtonHandlers() {
    QPointer<TimedTaskRecordForm> self(this);
    d->stopTimerButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->stopTimer();
    });
    d->noteElement->setDismissHandler([self](FormElementMultilineTextInput&) {
        if (self)
            self->done();
    });
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->done();
    });
}

void TimedTaskRecordForm::updateElementsForSelectedTask() {
    const qsizetype count = d->records.size();
    const bool running = isRunningRecord();
    const bool cluster = isClusterMode();
    const ATask* task = d->selectedTask<ATask>();

    d->memberElement->setHidden(!d->isAdmin() || !task || task->source() != qint64(SourceType::team));
    d->startElement->setHidden(count > 1);
    d->startElement->setLabel(
        localized(cluster ? QStringLiteral("TimeRecordDateLabel") : QStringLiteral("TimeRecordStartLabel")));
    d->startElement->setMode(cluster ? DatePickerMode::date : DatePickerMode::dateTime);
    d->startElement->setEnabled(count <= 1 && !(cluster && running));
    d->endElement->setHidden(cluster || count > 1);
    d->endElement->setEnabled(count <= 1 && !running);
    d->stopTimerButton->setHidden(!running);
    d->durationElement->setHidden(count > 1);
    d->durationElement->setHideLock(cluster ? count >= 1 : running);
    d->doneButton->setEnabled(!d->tasksElement->selectedValue().value_or(QString()).isEmpty());
    setNeedsRender(true);
    updateTimeCoupling();
}

void TimedTaskRecordForm::updateTimeCoupling() {
    QPointer<TimedTaskRecordForm> self(this);
    if (isClusterMode()) {
        d->startElement->setValueChanged({});
        d->endElement->setValueChanged({});
        d->durationElement->setValueChanged([self](FormElement&) {
            if (self)
                self->updateDurationHint();
        });
    } else {
        linkTimeElements(d->startElement, d->endElement, d->durationElement, [self](FormElement&) {
            if (self)
                self->updateDurationHint();
        });
    }
    updateDurationHint();
}

void TimedTaskRecordForm::updateDurationHint() {
    const TimedTask* task = d->selectedTask<TimedTask>();
    if (!task)
        return;
    const double duration = d->durationElement->value();
    const qint64 storedMinutes = task->intValue(QStringLiteral("roundingMinutes"), 1);
    // A step of 0 cannot be divided by; the records count it as a minute too.
    const qint64 minutes = storedMinutes > 0 ? storedMinutes : 1;
    const double step = double(minutes) * 60.0;
    const QVariant storedMethod = task->value(QStringLiteral("roundingMethod"));
    const qint64 method = storedMethod.isValid() ? storedMethod.toLongLong() : 0;
    double steps = 0;
    QString methodText;
    if (method == 0) {
        steps = std::floor(duration / step);
        methodText = localized(QStringLiteral("TimedTaskRoundingOptionDown"));
    } else if (method == 2) {
        steps = std::ceil(duration / step);
        methodText = localized(QStringLiteral("TimedTaskRoundingOptionUp"));
    } else {
        steps = std::round(duration / step);
        methodText = localized(QStringLiteral("TimedTaskRoundingOptionNearest"));
    }
    const double rounded = step * steps;
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    const QString roundedText = formatter && formatter->duration
                                    ? formatter->duration->hourMinuteString(rounded, false, true, false)
                                    : DurationFormatter().hourMinuteString(rounded, false, true, false);
    d->durationHintElement->setValue(localized(QStringLiteral("TimeRecordDurationHintLabel"))
                                         .arg(roundedText, QString::number(minutes), methodText));
    setNeedsRender(true);
}

void TimedTaskRecordForm::stopTimer() {
    TimedTaskRecord* record = d->first();
    if (!isRunningRecord() || !stopRunningRecord(d->services, record))
        return;
    // A record shorter than the shortest kept one is deleted by the stop: nothing is left to edit.
    if (record->isDeleted()) {
        d->records.clear();
        performAction(Event::close);
        return;
    }
    d->stopTimerButton->setHidden(true);
    d->endElement->setValue(record->timeEnd());
    d->endElement->setEnabled(true);
    d->startElement->setEnabled(true);
    d->durationElement->setValue(record->duration());
    setNeedsRender(true);
}

void TimedTaskRecordForm::done() {
    // The note's dismiss key comes here too, also while a save is under way, and past a Done
    // held back for a field that cannot be read.
    if (!d->doneButton->enabled() || d->doneButton->showProgress() || refuseFinishing())
        return;
    TimedTask* task = d->selectedTask<TimedTask>();
    if (!task) {
        performAction(Event::close);
        return;
    }
    if (d->first() && !AccessRights::canEdit(d->first())) {
        performAction(Event::close);
        return;
    }
    const QString userID = d->memberElement->isHidden() ? ATaskRecord::localUserID()
                                                        : chosenUserID(*d->memberElement, d->first());
    d->model().beginUndoGroup(title());
    if (d->records.isEmpty()) {
        TimedTaskRecord* created = d->model().createTimedTaskRecord(task);
        created->setValue(QStringLiteral("timeEnd"), Clock::now());
        created->setValue(QStringLiteral("locked"), false);
        d->records.append(created);
        if (d->services.analytics)
            d->services.analytics->track({QStringLiteral("timedTaskRecord"), QStringLiteral("new")},
                                         std::nullopt, 0, true);
    }
    if (d->records.size() == 1) {
        writeOne(d->first(), userID);
        stopTimerMovedOnto(d->services, d->first(), task);
        d->records[0] = static_cast<TimedTaskRecord*>(d->model().moveRecord(d->first(), task));
        d->model().endUndoGroup();
        performAction(Event::close, d->closeData());
        return;
    }
    const bool memberChanged = d->memberElement->hasChanges() && !d->memberElement->isHidden();
    const bool noteChanged = d->noteElement->hasChanges();
    const bool taskChanged = d->tasksElement->hasChanges();
    const QString note = d->noteElement->value();
    const QDateTime now = Clock::now();
    // Only the first running record moved takes the place of the task's timer: stopping the
    // task's timer again would stop, or delete as too short, a record moved here just now.
    // The others moved with it end now.
    bool timerReplaced = false;
    for (TimedTaskRecord*& record : d->records) {
        // The form opened with the first record's rights: the others change only as theirs allow.
        if (!AccessRights::canEdit(record))
            continue;
        if (memberChanged)
            record->setValue(QStringLiteral("userID"), chosenUserID(*d->memberElement, record));
        if (noteChanged)
            record->setValue(QStringLiteral("note"), note);
        if (taskChanged) {
            if (!timerReplaced)
                timerReplaced = stopTimerMovedOnto(d->services, record, task);
            else if (record->relatedTask() != task)
                endTimerMovedBeside(d->services, record);
            record = static_cast<TimedTaskRecord*>(d->model().moveRecord(record, task));
        }
        record->setValue(QStringLiteral("lastModified"), now);
    }
    d->model().endUndoGroup();
    saveSeveral();
}

void TimedTaskRecordForm::writeOne(TimedTaskRecord* record, const QString& userID) {
    const bool running = !record->timeEnd();
    // The duration shown for a record that ran is the time run when the form opened: a record
    // stopped elsewhere since keeps the time it ran, unless the user typed another.
    const bool stoppedElsewhere = d->ranAtOpening && !running && !d->durationElement->hasChanges();
    const double duration = stoppedElsewhere ? record->duration() : d->durationElement->value();
    const QDateTime now = Clock::now();
    if (isClusterMode() && running) {
        // Only a typed duration moves the start, and never past now.
        if (d->durationElement->hasChanges())
            record->setValue(QStringLiteral("timeStart"),
                             now.addSecs(-qint64(std::llround(std::max(0.0, duration)))));
    } else if (isClusterMode()) {
        const std::optional<QDateTime> day = d->startElement->value();
        const std::optional<QDateTime> start = day ? std::optional(Date::midOfDay(*day)) : std::nullopt;
        record->setValue(QStringLiteral("timeStart"), start ? QVariant(*start) : QVariant());
        record->setValue(QStringLiteral("timeEnd"),
                         start ? QVariant(start->addSecs(qint64(std::llround(duration)))) : QVariant());
    } else {
        record->setValue(QStringLiteral("timeStart"), d->startElement->value().value_or(now));
        // The end is empty when the record ran as the form opened; a stop made elsewhere since holds.
        const std::optional<QDateTime> end =
            d->endElement->value() ? d->endElement->value() : record->timeEnd();
        record->setValue(QStringLiteral("timeEnd"), end ? QVariant(*end) : QVariant());
    }
    // An end before the start makes an empty record, not a negative one.
    if (record->timeEnd() && record->duration() < 0)
        record->setValue(QStringLiteral("timeEnd"), record->value(QStringLiteral("timeStart")));
    record->setValue(QStringLiteral("userID"), userID);
    record->setValue(QStringLiteral("note"), d->noteElement->value());
    record->setValue(QStringLiteral("lastModified"), now);
}

void TimedTaskRecordForm::saveSeveral() {
    removeNotices();
    d->doneButton->setShowProgress(true);
    QPointer<TimedTaskRecordForm> self(this);
    CoreDataCoordinator& coordinator = d->model().coreDataCoordinator();
    coordinator.saveContextWithResult(coordinator.context(), 0, [self](bool saved) {
        if (!self)
            return;
        self->d->doneButton->setShowProgress(false);
        if (!saved) {
            self->addNotice(localized(QStringLiteral("TimeRecordSaveFailedError")),
                            formColor(QStringLiteral("formWarningColor")));
            return;
        }
        self->performAction(Event::close, self->d->closeData());
    });
}
