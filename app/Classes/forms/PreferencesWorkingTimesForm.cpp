#include "app/Classes/forms/PreferencesWorkingTimesForm.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/AlertUI.h"
#include "Vellum/FormElementDetailActionButton.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace {

RGBColor warningColor() {
    const QColor color = NamedColors::named(QStringLiteral("formWarningColor"));
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

// A stored text that holds a history but does not decode; short texts are no history.
bool isUnreadableHistory(const QString& text) {
    if (text.size() < 6)
        return false;
    const auto data =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return text.size() % 4 != 0 || !data || !HistoricWorkingTime::decodeList(*data);
}

QDateTime dayAfter(const QDateTime& date) {
    return Date::startOfDay(Date::dateByAddingInterval(date, Date::DurationInterval::day, 1));
}

} // namespace

struct PreferencesWorkingTimesForm::Private {
    Private(Services services, std::optional<TeamMember> member,
            std::shared_ptr<FormElementSeparator> separator)
        : services(std::move(services)), member(std::move(member)),
          workingTimeSelectionSeparator(std::move(separator)) {}

    Services services;
    std::optional<TeamMember> member;
    QList<std::shared_ptr<FormElement>> workingTimeSelectionElements;
    std::shared_ptr<FormElementSeparator> workingTimeSelectionSeparator;
    std::shared_ptr<PreferencesConfigureWorkingTimesForm> currentWorkingTimesForm;
    std::shared_ptr<PreferencesConfigureWorkingTimesForm> workingTimesTimesSubForm;
    WorkingTime currentWorkingTimes;
    QList<HistoricWorkingTime> historicWorkingTimes;
    bool historyUnreadable = false;
};

PreferencesWorkingTimesForm::PreferencesWorkingTimesForm(
    Services services, std::optional<TeamMember> member,
    std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(member ? std::optional(localized(QStringLiteral("TeamMemberWorkingTimes"))) : std::nullopt,
           viewFactory, member ? 420 : 720, 0.6),
      d(std::make_unique<Private>(std::move(services), std::move(member), viewFactory->separator())) {
    d->currentWorkingTimesForm = std::make_shared<PreferencesConfigureWorkingTimesForm>(
        d->services.formatter, width(), inputSizeRatio(), viewFactory);
    d->workingTimesTimesSubForm = std::make_shared<PreferencesConfigureWorkingTimesForm>(
        d->services.formatter, width(), inputSizeRatio(), viewFactory);
    readStoredTimes();
    buildElements();
    connectSubForms();
    update(EditMode::current());
}

PreferencesWorkingTimesForm::~PreferencesWorkingTimesForm() {
    // The window closing with times still open takes them over as their confirm would.
    applyChanges(d->workingTimesTimesSubForm->hasChanges() ? *d->workingTimesTimesSubForm
                                                           : *d->currentWorkingTimesForm);
}

void PreferencesWorkingTimesForm::readStoredTimes() {
    QString current;
    QString history;
    if (d->member) {
        current = d->member->workingTimes();
        history = d->member->historicWorkingTimes();
    } else if (ObjectContext* context = d->services.model.coreDataCoordinator().context()) {
        Preferences* preferences = Preferences::fetch(*context);
        current = preferences->stringValue(QStringLiteral("workingTimes"));
        history = preferences->stringValue(QStringLiteral("historicWorkingTimes"));
    }
    d->currentWorkingTimes = WorkingTime(current);
    d->historyUnreadable = isUnreadableHistory(history);
    QList<HistoricWorkingTime> entries = HistoricWorkingTime::decodeStored(history);
    std::reverse(entries.begin(), entries.end());
    d->historicWorkingTimes = entries;
    if (d->historyUnreadable)
        addNotice(localized(QStringLiteral("PreferencesWorkingTimesHistoryUnreadable")), warningColor());
}

void PreferencesWorkingTimesForm::buildElements() {
    for (const std::shared_ptr<FormElement>& element : d->currentWorkingTimesForm->elements())
        add(element);
    d->workingTimeSelectionSeparator->setLabel(
        localized(QStringLiteral("PreferencesWorkingTimePastSelection")));
    add(d->workingTimeSelectionSeparator);
}

void PreferencesWorkingTimesForm::connectSubForms() {
    QPointer<PreferencesWorkingTimesForm> self(this);
    d->workingTimesTimesSubForm->confirmButtonPressed = [self] {
        if (self)
            self->periodConfirmed();
    };
    d->workingTimesTimesSubForm->deleteButtonPressed = [self] {
        if (self)
            self->periodDeleteRequested();
    };
    d->currentWorkingTimesForm->lockButtonPressed = [self] {
        if (self)
            self->currentLockPressed();
    };
    d->currentWorkingTimesForm->confirmButtonPressed = [self] {
        if (self)
            self->currentConfirmed();
    };
}

void PreferencesWorkingTimesForm::viewWillAppear() {
    // Coming back from a pushed period form without its confirm: its edits are dropped.
    d->workingTimesTimesSubForm->resetChanges();
    d->workingTimesTimesSubForm->removeNotices();
    update(EditMode::current());
}

void PreferencesWorkingTimesForm::update(EditMode editMode) {
    using Kind = EditMode::Kind;
    for (const std::shared_ptr<FormElement>& element : std::as_const(d->workingTimeSelectionElements))
        remove(element);
    d->workingTimeSelectionElements.clear();
    const WorldFormatter& formatter = d->services.formatter;
    for (qsizetype i = 0; i < d->historicWorkingTimes.size(); ++i) {
        const HistoricWorkingTime& period = d->historicWorkingTimes.at(i);
        std::shared_ptr<FormElementTextInput> row = viewFactory()->textInput();
        row->setType(TextInputType::readonly);
        const QString hours =
            formatter.duration->decimalString(WorkingTime(period.workingTimes).weekTotal(), false, false, 2);
        row->setValue(
            localized(QStringLiteral("PreferencesWorkingTimeHistoricalEntry"))
                .arg(formatter.date->string(period.from), formatter.date->string(period.to), hours));
        row->setLabel(i == 0 ? localized(QStringLiteral("PreferencesWorkingTimePastSelection")) : QString());
        std::shared_ptr<FormElementDetailActionButton> lock = viewFactory()->lockButton();
        lock->setOn(true);
        QPointer<PreferencesWorkingTimesForm> self(this);
        lock->setValueChanged([self, i](FormDetailElement&) {
            if (self)
                self->historicRowPressed(i);
        });
        row->setDetailElement(lock);
        add(row);
        d->workingTimeSelectionElements.append(row);
    }
    d->workingTimeSelectionSeparator->setHidden(d->historicWorkingTimes.isEmpty() ||
                                                editMode.kind != Kind::current);

    switch (editMode.kind) {
    case Kind::historical: {
        const HistoricWorkingTime& period = d->historicWorkingTimes.at(editMode.position);
        d->workingTimesTimesSubForm->removeNotices();
        d->workingTimesTimesSubForm->configure(WorkingTime(period.workingTimes), period.from, period.to,
                                               editMode);
        performAction(Event::showForm, formData(d->workingTimesTimesSubForm));
        break;
    }
    case Kind::current: {
        // The current times began the day after the latest earlier period ended.
        std::optional<QDateTime> start;
        for (const HistoricWorkingTime& period : std::as_const(d->historicWorkingTimes))
            if (!start || dayAfter(period.to) > *start)
                start = dayAfter(period.to);
        d->currentWorkingTimesForm->configure(d->currentWorkingTimes, start, std::nullopt, editMode);
        break;
    }
    case Kind::newPeriod:
        d->workingTimesTimesSubForm->removeNotices();
        d->workingTimesTimesSubForm->configure(d->currentWorkingTimes, Clock::now(), std::nullopt, editMode);
        performAction(Event::showForm, formData(d->workingTimesTimesSubForm));
        break;
    }
    setNeedsRender(true);
}

void PreferencesWorkingTimesForm::historicRowPressed(qsizetype index) {
    if (index >= 0 && index < d->historicWorkingTimes.size())
        update(EditMode::historical(index));
}

void PreferencesWorkingTimesForm::periodConfirmed() {
    if (!applyChanges(*d->workingTimesTimesSubForm))
        return;
    d->workingTimesTimesSubForm->performAction(Event::close);
    update(EditMode::current());
}

void PreferencesWorkingTimesForm::periodDeleteRequested() {
    const EditMode mode = d->workingTimesTimesSubForm->editMode();
    if (mode.kind != EditMode::Kind::historical)
        return;
    QPointer<PreferencesWorkingTimesForm> self(this);
    const qsizetype index = mode.position;
    AlertUI::showAlert(QString(), QStringLiteral("WarningIcon"),
                       localized(QStringLiteral("PreferencesWorkingTimesDeleteWarning")),
                       localized(QStringLiteral("yesButtonTitle")),
                       localized(QStringLiteral("cancelButtonTitle")), [self, index](bool confirmed) {
                           if (!self || !confirmed || index >= self->d->historicWorkingTimes.size())
                               return;
                           self->d->historicWorkingTimes.removeAt(index);
                           self->d->workingTimesTimesSubForm->resetChanges();
                           self->save();
                           self->d->workingTimesTimesSubForm->performAction(Event::close);
                           self->update(EditMode::current());
                       });
}

void PreferencesWorkingTimesForm::currentLockPressed() {
    PreferencesConfigureWorkingTimesForm& current = *d->currentWorkingTimesForm;
    if (!current.isLocked()) {
        if (applyChanges(current))
            current.setLocked(true);
        return;
    }
    // The row's lock opened itself: it stays closed until the user decides.
    current.setLocked(true);
    QPointer<PreferencesWorkingTimesForm> self(this);
    AlertUI::showAlert(QString(), QString(), localized(QStringLiteral("PreferencesWorkingTimesDecision")),
                       localized(QStringLiteral("PreferencesWorkingTimesDecisionNew")),
                       localized(QStringLiteral("PreferencesWorkingTimesDecisionFix")),
                       [self](bool newPeriod) {
                           if (self)
                               self->decisionMade(newPeriod);
                       });
}

void PreferencesWorkingTimesForm::decisionMade(bool newPeriod) {
    if (newPeriod) {
        d->currentWorkingTimesForm->setLocked(true);
        update(EditMode::newPeriod());
        return;
    }
    d->currentWorkingTimesForm->setLocked(false);
    d->currentWorkingTimesForm->workingTimesHint().setHidden(false);
    setNeedsRender(true);
}

void PreferencesWorkingTimesForm::currentConfirmed() {
    if (applyChanges(*d->currentWorkingTimesForm))
        update(EditMode::current());
}

std::optional<QString> PreferencesWorkingTimesForm::refusal(const HistoricWorkingTime& period,
                                                            std::optional<qsizetype> replacing) const {
    if (!period.from.isValid() || !period.to.isValid() || period.to < period.from)
        return QStringLiteral("PreferencesWorkingTimesReversedPeriod");
    for (qsizetype i = 0; i < d->historicWorkingTimes.size(); ++i) {
        const HistoricWorkingTime& other = d->historicWorkingTimes.at(i);
        if (i != replacing && period.from <= other.to && other.from <= period.to)
            return QStringLiteral("PreferencesWorkingTimesOverlappingPeriod");
    }
    return std::nullopt;
}

void PreferencesWorkingTimesForm::refuse(Form& form, const QString& key) {
    refuseWithText(form, localized(key));
}

void PreferencesWorkingTimesForm::refuseWithText(Form& form, const QString& text) {
    // The current times' elements are shown inside this pane, their form's notices are not.
    Form& shown = &form == d->currentWorkingTimesForm.get() ? static_cast<Form&>(*this) : form;
    shown.removeNotices();
    shown.addNotice(text, warningColor());
}

bool PreferencesWorkingTimesForm::applyChanges(PreferencesConfigureWorkingTimesForm& form) {
    using Kind = EditMode::Kind;
    if (!form.hasChanges())
        return true;
    if (const auto refusal = form.dayRefusal()) {
        refuseWithText(form, *refusal);
        return false;
    }
    const EditMode mode = form.editMode();
    if (mode.kind != Kind::current && d->historyUnreadable) {
        refuse(form, QStringLiteral("PreferencesWorkingTimesHistoryUnreadable"));
        return false;
    }
    if (form.fromDate() && form.toDate()) {
        const HistoricWorkingTime period{Date::startOfDay(*form.fromDate()), Date::endOfDay(*form.toDate()),
                                         form.workingTimes().stringValue()};
        const bool replaces = mode.kind == Kind::historical && mode.position < d->historicWorkingTimes.size();
        if (const auto key = refusal(period, replaces ? std::optional(mode.position) : std::nullopt)) {
            refuse(form, *key);
            return false;
        }
        if (replaces)
            d->historicWorkingTimes[mode.position] = period;
        else
            d->historicWorkingTimes.append(period);
    } else if (mode.kind == Kind::newPeriod && form.fromDate()) {
        // The times so far become an earlier period up to the day before the new start.
        const QDateTime end =
            Date::endOfDay(Date::dateByAddingInterval(*form.fromDate(), Date::DurationInterval::day, -1));
        std::optional<QDateTime> latestEnd;
        for (const HistoricWorkingTime& period : std::as_const(d->historicWorkingTimes))
            if (!latestEnd || period.to > *latestEnd)
                latestEnd = period.to;
        const QDateTime start =
            latestEnd ? dayAfter(*latestEnd)
                      : Date::startOfYear(Date::dateByAddingInterval(end, Date::DurationInterval::year, -10));
        const HistoricWorkingTime period{start, end, d->currentWorkingTimes.stringValue()};
        if (const auto key = refusal(period, std::nullopt)) {
            refuse(form, *key);
            return false;
        }
        d->historicWorkingTimes.append(period);
        d->currentWorkingTimes = form.workingTimes();
    } else if (mode.kind == Kind::current) {
        d->currentWorkingTimes = form.workingTimes();
    }
    form.removeNotices();
    // A refusal of the current times was shown on this pane.
    if (&form == d->currentWorkingTimesForm.get()) {
        removeNotices();
        if (d->historyUnreadable)
            addNotice(localized(QStringLiteral("PreferencesWorkingTimesHistoryUnreadable")), warningColor());
    }
    form.resetChanges();
    save();
    return true;
}

void PreferencesWorkingTimesForm::save() {
    DataModel& model = d->services.model;
    // The user's own record is known by the signed-in member's identifier where the flag is missing.
    const bool ownTimes = !d->member || model.teamSession().isSignedInMember(*d->member);
    ObjectContext* context = model.coreDataCoordinator().context();
    if (ownTimes && context) {
        Preferences* preferences = Preferences::fetch(*context);
        preferences->setValue(QStringLiteral("workingTimes"), d->currentWorkingTimes.stringValue());
        // An unreadable history stays as it is stored.
        if (!d->historyUnreadable) {
            QList<HistoricWorkingTime> sorted = d->historicWorkingTimes;
            std::stable_sort(
                sorted.begin(), sorted.end(),
                [](const HistoricWorkingTime& a, const HistoricWorkingTime& b) { return a.from > b.from; });
            const QString encoded = HistoricWorkingTime::encodeStored(sorted);
            preferences->setValue(QStringLiteral("historicWorkingTimes"),
                                  encoded.isEmpty() ? QVariant() : QVariant(encoded));
            Preferences::setHistoricWorkingTimeCache(sorted);
        }
        model.performAction(DataModel::Event::preferencesChanged);
    }
    sendToServer();
}

void PreferencesWorkingTimesForm::sendToServer() {
    APIClient* client = d->services.apiClient;
    const std::optional<TeamMember> target = d->member ? d->member : d->services.model.teamSession().member();
    if (!client || !target)
        return;
    APIClient::UserChanges changes{target->id()};
    changes.workingTimes = d->currentWorkingTimes.stringValue();
    if (!d->historyUnreadable)
        changes.historicWorkingTimes = d->historicWorkingTimes;
    QPointer<PreferencesWorkingTimesForm> self(this);
    DataModel* model = &d->services.model;
    auto syncAll = d->services.syncAll;
    TeamMembersModel* members = d->services.members;
    client->updateUser(changes, [self, model, syncAll, members](const TeamAPITeamUpdateResponse& response) {
        if (self && !response.success) {
            self->removeNotices();
            self->addNotice(localized(QStringLiteral("PreferencesWorkingTimesServerSaveFailed")),
                            warningColor());
        }
        if (syncAll)
            syncAll([model] { model->performAction(DataModel::Event::preferencesChanged); });
        if (members)
            members->refresh(true);
    });
}

const std::optional<TeamMember>& PreferencesWorkingTimesForm::member() const {
    return d->member;
}
const WorkingTime& PreferencesWorkingTimesForm::currentWorkingTimes() const {
    return d->currentWorkingTimes;
}
const QList<HistoricWorkingTime>& PreferencesWorkingTimesForm::historicWorkingTimes() const {
    return d->historicWorkingTimes;
}
bool PreferencesWorkingTimesForm::historyUnreadable() const {
    return d->historyUnreadable;
}
PreferencesConfigureWorkingTimesForm& PreferencesWorkingTimesForm::currentWorkingTimesForm() const {
    return *d->currentWorkingTimesForm;
}
const std::shared_ptr<PreferencesConfigureWorkingTimesForm>&
PreferencesWorkingTimesForm::workingTimesTimesSubForm() const {
    return d->workingTimesTimesSubForm;
}
const QList<std::shared_ptr<FormElement>>& PreferencesWorkingTimesForm::workingTimeSelectionElements() const {
    return d->workingTimeSelectionElements;
}
FormElementSeparator& PreferencesWorkingTimesForm::workingTimeSelectionSeparator() const {
    return *d->workingTimeSelectionSeparator;
}
