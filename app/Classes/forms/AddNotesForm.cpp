#include "app/Classes/forms/AddNotesForm.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>

namespace {

// How far back, and how many records, the recent notes come from.
constexpr qint64 kRecentSeconds = 7'776'000;
constexpr int kRecentRecords = 10;
constexpr double kSaveDelay = 1.0;

QString dateTimeText(const QDateTime& date) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    return formatter && formatter->dateTimeLong ? formatter->dateTimeLong->string(date)
                                                : QLocale().toString(date, QLocale::ShortFormat);
}

QString timeInfo(const ATaskRecord& record) {
    const std::optional<QDateTime> start = record.timeStart();
    const std::optional<QDateTime> end = record.timeEnd();
    return localized(QStringLiteral("AddNotesDialogTimeInfo"))
        .arg(start ? dateTimeText(*start) : QString(),
             end ? dateTimeText(*end) : localized(QStringLiteral("AddNotesDialogRunning")));
}

} // namespace

struct AddNotesForm::Private {
    DataModel& model;
    ATaskRecord* record;
    std::shared_ptr<FormElementDropDown> recentNotesElement;
    std::shared_ptr<FormElementMultilineTextInput> noteElement;
    std::shared_ptr<FormElementButton> doneElement;
};

AddNotesForm::AddNotesForm(DataModel& model, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                           ATaskRecord* record)
    : Form(timeInfo(*record), viewFactory, 520, 0.7),
      d(new Private{model, record, viewFactory->dropDown(), viewFactory->multilineTextInput(),
                    viewFactory->button()}) {
    const ATask* task = record->relatedTask();
    const QString taskTitle = task ? task->fullTitle() : QString();
    setSubtitle(taskTitle.isEmpty() ? QString()
                                    : localized(QStringLiteral("AddNotesDialogTitle")).arg(taskTitle));
    buildElements();
    setupHandlers();
}

AddNotesForm::~AddNotesForm() = default;

QStringList AddNotesForm::recentNotes(DataModel& model, const ATaskRecord& record) {
    const ATask* task = record.relatedTask();
    if (!task)
        return {};
    const QDateTime now = Clock::now();
    DataModel::RecordQuery query;
    query.from = now.addSecs(-kRecentSeconds);
    query.to = now;
    query.taskIDs = {task->uniqueID()};
    query.limit = kRecentRecords;
    query.ascending = false;
    query.userID = ATaskRecord::localUserID();
    QStringList notes;
    for (const ATaskRecord* recent : model.records(query)) {
        const QString note = recent->stringValue(QStringLiteral("note"));
        if (!note.isEmpty() && !notes.contains(note))
            notes.append(note);
    }
    return notes;
}

FormElementDropDown& AddNotesForm::recentNotesElement() const {
    return *d->recentNotesElement;
}

FormElementMultilineTextInput& AddNotesForm::noteElement() const {
    return *d->noteElement;
}

FormElementButton& AddNotesForm::doneElement() const {
    return *d->doneElement;
}

void AddNotesForm::buildElements() {
    if (!d->record->relatedTask())
        return;
    d->recentNotesElement->addItem(FormItem(localized(QStringLiteral("AddNoteChooseRecentNote")), QString()));
    for (const QString& note : recentNotes(d->model, *d->record))
        d->recentNotesElement->addItem(FormItem(note, note));
    d->recentNotesElement->setSelectedIndex(0);
    add(d->recentNotesElement);

    d->noteElement->setLabel(localized(QStringLiteral("AddNotesInfo")));
    d->noteElement->setValue(d->record->stringValue(QStringLiteral("note")));
    add(d->noteElement);

    d->doneElement->setTitle(localized(QStringLiteral("doneButtonTitle")));
    add(d->doneElement);
    setDefaultButton(d->doneElement);
}

void AddNotesForm::setupHandlers() {
    QPointer<AddNotesForm> self(this);
    d->recentNotesElement->setValueChanged([self](FormElement&) {
        if (self)
            self->applyRecentNote();
    });
    d->noteElement->setDismissHandler([self](FormElementMultilineTextInput&) {
        if (self)
            self->save();
    });
    d->doneElement->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->save();
    });
}

void AddNotesForm::applyRecentNote() {
    d->noteElement->setValue(d->recentNotesElement->selectedValue().value_or(QString()));
    setNeedsRender(true);
}

void AddNotesForm::save() {
    // A timer stopped under the minimum length deletes its record while the dialog is open:
    // the text stays for the user to keep elsewhere.
    if (d->record->isDeleted()) {
        removeNotices();
        const QColor color = NamedColors::named(QStringLiteral("formWarningColor"));
        addNotice(localized(QStringLiteral("ProjectNotesGone")),
                  RGBColor{color.redF(), color.greenF(), color.blueF(), color.alphaF()});
        return;
    }
    d->record->setValue(QStringLiteral("note"), d->noteElement->value());
    // Written soon, so that the note reaches the disk and the sync.
    d->model.coreDataCoordinator().save(kSaveDelay);
    d->model.performAction(DataModel::Event::taskRecordChanged,
                           QVariant::fromValue<ManagedObject*>(d->record));
    performAction(Event::close);
}
