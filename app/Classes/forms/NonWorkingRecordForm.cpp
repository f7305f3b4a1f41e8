#include "app/Classes/forms/NonWorkingRecordForm.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/FormItemBuilders.h"
#include "app/Classes/forms/RecordFormElements.h"
#include "app/Classes/forms/SharedFormElements.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/model/WorkingTimesModel.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The kinds in the order the drop-down offers them, with their stored values.
constexpr std::pair<const char*, NonWorkingRecord::Subtype> kKinds[] = {
    {"NonWorkingRecordTypeVacation", NonWorkingRecord::Subtype::vacation},
    {"NonWorkingRecordTypePublicHoliday", NonWorkingRecord::Subtype::publicHoliday},
    {"NonWorkingRecordTypeOvertimeCompensation", NonWorkingRecord::Subtype::overtimeCompensation},
    {"NonWorkingRecordSpecialLeave", NonWorkingRecord::Subtype::specialLeave},
    {"NonWorkingRecordTypeSick", NonWorkingRecord::Subtype::sick},
    {"NonWorkingRecordTypeOther", NonWorkingRecord::Subtype::other},
};

} // namespace

struct NonWorkingRecordForm::Private {
    RecordFormServices services;
    NonWorkingRecord* record;
    AData* preselectedData;
    std::optional<QDateTime> preselectedDate;
    std::shared_ptr<FormElementFromToDatePicker> startAndDueDateElement;
    std::shared_ptr<FormElementDurationInput> durationElement;
    std::shared_ptr<FormElementHintText> durationHintElement;
    std::shared_ptr<FormElementDropDown> typeElement;
    std::shared_ptr<FormElementDropDown> userElement;
    std::shared_ptr<FormElementTextInput> noteElement;
    std::shared_ptr<FormElementCheckBox> adminLockElement;
    std::shared_ptr<FormElementButton> doneButton;
    QList<TeamMember> members;

    DataModel& model() const { return services.model; }
    bool signedIn() const { return model().teamSession().member().has_value(); }
    bool isAdmin() const {
        const auto& member = model().teamSession().member();
        return member && member->role() == TeamMember::Role::admin;
    }
    bool forAllUsers() const { return userElement->selectedValue() == ATaskRecord::allUsersID(); }
    std::optional<TeamMember> selectedMember() const {
        const std::optional<QString> key = userElement->selectedValue();
        if (!key)
            return std::nullopt;
        const auto found = std::find_if(members.begin(), members.end(), [&](const TeamMember& member) {
            return NonWorkingRecord::memberKey(member) == *key;
        });
        return found == members.end() ? std::nullopt : std::optional(*found);
    }
    // The expected working time of the day for the chosen member; without one, the user's.
    double expectedTime(const QDateTime& day) const {
        const std::optional<TeamMember> member = selectedMember();
        return WorkingTimesModel(model()).expectedWorkingTime(day,
                                                              member ? QList{*member} : QList<TeamMember>());
    }
    // Both dates, when both are set and on one day with one member's absence.
    bool isPartOfOneDay() const {
        const std::optional<QDateTime> from = startAndDueDateElement->fromValue();
        const std::optional<QDateTime> to = startAndDueDateElement->toValue();
        return from && to && Date::isSameDayDate(*from, *to) && !forAllUsers();
    }
};

NonWorkingRecordForm::NonWorkingRecordForm(const RecordFormServices& services,
                                           std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                           NonWorkingRecord* record, AData* preselectedData,
                                           const std::optional<QDateTime>& preselectedDate)
    : Form(localized(record ? QStringLiteral("NonWorkingRecordEditTitle")
                            : QStringLiteral("NonWorkingRecordAddNewTitle")),
           viewFactory, 420, 0.6),
      d(new Private{services,
                    record,
                    preselectedData,
                    preselectedDate,
                    viewFactory->fromToDatePicker(),
                    viewFactory->durationInput(),
                    viewFactory->hintText(),
                    viewFactory->dropDown(),
                    viewFactory->dropDown(),
                    viewFactory->textInput(),
                    viewFactory->checkBox(),
                    viewFactory->button(),
                    {}}) {
    QPointer<NonWorkingRecordForm> self(this);
    auto build = [self](const QList<TeamMember>& members) {
        // Built once; a later delivery finds the elements in place.
        if (!self || !self->elements().isEmpty())
            return;
        self->setupElements(members);
        self->setupValueHandlers();
        self->addActions();
        self->setEnabled(!self->d->record || AccessRights::canEdit(self->d->record));
    };
    if (services.members)
        services.members->refresh(false, build);
    else
        build({});
}

NonWorkingRecordForm::~NonWorkingRecordForm() = default;

NonWorkingRecord* NonWorkingRecordForm::record() const {
    return d->record;
}

FormElementDropDown& NonWorkingRecordForm::typeElement() const {
    return *d->typeElement;
}

FormElementFromToDatePicker& NonWorkingRecordForm::startAndDueDateElement() const {
    return *d->startAndDueDateElement;
}

FormElementDurationInput& NonWorkingRecordForm::durationElement() const {
    return *d->durationElement;
}

FormElementHintText& NonWorkingRecordForm::durationHintElement() const {
    return *d->durationHintElement;
}

FormElementDropDown& NonWorkingRecordForm::userElement() const {
    return *d->userElement;
}

FormElementTextInput& NonWorkingRecordForm::noteElement() const {
    return *d->noteElement;
}

FormElementCheckBox& NonWorkingRecordForm::adminLockElement() const {
    return *d->adminLockElement;
}

FormElementButton& NonWorkingRecordForm::doneButton() const {
    return *d->doneButton;
}

void NonWorkingRecordForm::setupElements(const QList<TeamMember>& members) {
    NonWorkingRecord* record = d->record;
    d->members = members;
    if (!record)
        addRecordTypeElement(*this, d->services, RecordType::nonWorking, d->preselectedData,
                             d->preselectedDate);
    disableIfTeamLoginMissing(*this, record, d->model().teamSession());

    d->typeElement->setLabel(localized(QStringLiteral("NonWorkingRecordType")));
    for (const auto& [name, kind] : kKinds)
        d->typeElement->addItem(FormItem::withIntValue(localized(QLatin1String(name)), qint64(kind)));
    const std::optional<NonWorkingRecord::Subtype> subtype =
        record ? NonWorkingRecord::subtypeFromRawValue(record->intValue(QStringLiteral("subtype"), -1))
               : std::nullopt;
    d->typeElement->setSelectedIntValue(qint64(subtype.value_or(NonWorkingRecord::Subtype::vacation)));
    add(d->typeElement);

    const QDateTime now = Clock::now();
    d->startAndDueDateElement->setLabel(localized(QStringLiteral("NonWorkingRecordStartEnd")));
    d->startAndDueDateElement->setShowsClearButton(false);
    const std::optional<QDateTime> start = record ? record->timeStart() : std::nullopt;
    const std::optional<QDateTime> end = record ? record->timeEnd() : std::nullopt;
    d->startAndDueDateElement->setFromValue(start ? start : d->preselectedDate.value_or(now));
    d->startAndDueDateElement->setToValue(end ? end : d->preselectedDate.value_or(now));
    add(d->startAndDueDateElement);

    d->durationElement->setLabel(localized(QStringLiteral("NonWorkingRecordDuration")));
    d->durationElement->setHideLock(true);
    add(d->durationElement);
    d->durationHintElement->setParseMarkdown(true);
    add(d->durationHintElement);

    d->userElement->setLabel(localized(QStringLiteral("NonWorkingRecordMember")));
    d->userElement->addItem(
        FormItem(localized(QStringLiteral("NonWorkingRecordMemberAll")), ATaskRecord::allUsersID()));
    d->userElement->addSeparator();
    const QString userID = record ? record->userID() : QString();
    setTeamMemberItems(*d->userElement, members, userID.isEmpty() ? ATaskRecord::localUserID() : userID);
    add(d->userElement);

    d->noteElement->setLabel(localized(QStringLiteral("NonWorkingRecordNote")));
    d->noteElement->setValue(record ? record->stringValue(QStringLiteral("note")) : QString());
    add(d->noteElement);

    const QVariant locked = record ? record->value(QStringLiteral("locked")) : QVariant();
    d->adminLockElement->setValue(locked.isValid() && !locked.toBool());
    add(d->adminLockElement);

    d->doneButton->setTitle(localized(QStringLiteral("doneButtonTitle")));
    add(d->doneButton);
    setDefaultButton(d->doneButton);
}

void NonWorkingRecordForm::setupValueHandlers() {
    QPointer<NonWorkingRecordForm> self(this);
    d->startAndDueDateElement->setValueChanged([self](FormElement&) {
        if (self)
            self->updateDurationHint();
    });
    d->userElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        self->updateDurationHint();
        self->updateAdminLockTitle();
    });
    updateDurationHint();
    updateAdminLockTitle();
    updateMemberElements();
}

void NonWorkingRecordForm::updateMemberElements() {
    const bool editable = !d->record || AccessRights::canEdit(d->record);
    const bool hidden = !d->isAdmin();
    for (FormElement* element : {static_cast<FormElement*>(d->userElement.get()),
                                 static_cast<FormElement*>(d->adminLockElement.get())}) {
        element->setEnabled(editable && d->signedIn());
        element->setHidden(hidden);
    }
}

void NonWorkingRecordForm::updateAdminLockTitle() {
    d->adminLockElement->setTitle(localized(QStringLiteral("NonWorkingRecordAdminLock"))
                                      .arg(d->userElement->selectedName().value_or(QString())));
    setNeedsRender(true);
}

void NonWorkingRecordForm::updateDurationHint() {
    const std::optional<QDateTime> from = d->startAndDueDateElement->fromValue();
    if (!from || !d->startAndDueDateElement->toValue())
        return;
    if (!d->isPartOfOneDay()) {
        d->durationElement->setValue(0);
        d->durationElement->setHidden(true);
        d->durationHintElement->setHidden(true);
        setNeedsRender(true);
        return;
    }
    const double expected = d->expectedTime(*from);
    d->durationElement->setValue(d->record ? std::min(expected, d->record->roundedDuration()) : expected);
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    const QString hours = formatter && formatter->duration
                              ? formatter->duration->decimalString(expected, false, false, 2)
                              : DurationFormatter().decimalString(expected, false, false, 2);
    d->durationHintElement->setValue(localized(QStringLiteral("NonWorkingRecordDurationHint")).arg(hours));
    d->durationElement->setHidden(false);
    d->durationHintElement->setHidden(false);
    setNeedsRender(true);
}

void NonWorkingRecordForm::addActions() {
    QPointer<NonWorkingRecordForm> self(this);
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->done();
    });
}

void NonWorkingRecordForm::done() {
    const std::optional<QDateTime> from = d->startAndDueDateElement->fromValue();
    const std::optional<QDateTime> to = d->startAndDueDateElement->toValue();
    if (!from || !to)
        return;
    if (d->record && !AccessRights::canEdit(d->record)) {
        performAction(Event::close, QVariant::fromValue<ManagedObject*>(d->record));
        return;
    }
    d->model().beginUndoGroup(title());
    const bool team = d->signedIn();
    if (!d->record) {
        auto* created = createNewEntity<NonWorkingRecord>(*d->model().coreDataCoordinator().context());
        created->setValue(QStringLiteral("source"), qint64(team ? SourceType::team : SourceType::local));
        // A member's own absence, open to them, unless an administrator says otherwise below.
        created->setValue(QStringLiteral("userID"), ATaskRecord::localUserID());
        created->setValue(QStringLiteral("locked"), false);
        d->record = created;
        if (d->services.analytics)
            d->services.analytics->track({QStringLiteral("nonWorkingRecord"), QStringLiteral("new")},
                                         std::nullopt, 0, true);
    }
    NonWorkingRecord* record = d->record;
    if (d->isPartOfOneDay()) {
        const QDateTime start = Date::startOfStandardWorkingDay(*from);
        // A negative duration makes no absence, not one that adds to the day's expected work.
        const double seconds = std::max(0.0, std::min(d->durationElement->value(), d->expectedTime(*from)));
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), start.addSecs(qint64(std::llround(seconds))));
    } else {
        record->setValue(QStringLiteral("timeStart"), Date::startOfDay(*from));
        record->setValue(QStringLiteral("timeEnd"), Date::endOfDay(*to));
    }
    const std::optional<qint64> subtype = d->typeElement->selectedIntValue();
    record->setValue(QStringLiteral("subtype"), subtype ? QVariant(*subtype) : QVariant());
    record->setValue(QStringLiteral("note"), d->noteElement->value());
    if (d->isAdmin()) {
        record->setValue(QStringLiteral("userID"), chosenUserID(*d->userElement, record));
        record->setValue(QStringLiteral("locked"), !d->adminLockElement->value());
    } else if (!team) {
        record->setValue(QStringLiteral("userID"), ATaskRecord::localUserID());
        record->setValue(QStringLiteral("locked"), false);
    }
    d->model().endUndoGroup();
    performAction(Event::close, QVariant::fromValue<ManagedObject*>(record));
}
