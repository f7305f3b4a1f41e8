#include "app/Classes/preferences/PreferencesSyncForm.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/sync/calendar/CalendarChangeTracker.h"
#include "app/Classes/sync/calendar/CalendarSync.h"
#include "app/Classes/sync/CloudKitSync.h"
#include "app/Classes/sync/CloudSyncSetup.h"
#include "app/Classes/sync/SyncController.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/TeamServerSetup.h"
#include "app/Classes/team/TeamSync.h"

#include "Plinth/Calendar/CalendarStore.h"
#include "Plinth/Clock.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/AlertUI.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <climits>
#include <cmath>

namespace {

// "45.5%": percent with at most one fraction digit.
QString percentText(double fraction) {
    const double percent = std::round(fraction * 1000) / 10;
    const QLocale locale;
    const bool whole = percent == std::floor(percent);
    return locale.toString(percent, 'f', whole ? 0 : 1) + locale.percent();
}

QString lastSyncText(const std::optional<QString>& when) {
    return localized(QStringLiteral("CloudDataModelLastSync"))
        .arg(when.value_or(localized(QStringLiteral("CloudDataModelLastSyncNever"))));
}

} // namespace

struct PreferencesSyncForm::Private {
    PreferencesEnvironment environment;
    std::shared_ptr<FormElementButton> syncAllButton;
    std::shared_ptr<FormElementHintText> syncAllHint;
    std::shared_ptr<FormElementCheckBox> cloudSyncElement;
    std::shared_ptr<FormElementHintText> cloudLastSyncElement;
    std::shared_ptr<FormElementHintText> cloudSyncHintElement;
    std::shared_ptr<FormElementCheckBox> calendarSyncElement;
    std::shared_ptr<FormElementHintText> calendarLastSyncElement;
    std::shared_ptr<FormElementDropDown> calendarSourceElement;
    std::shared_ptr<FormElementHintText> calendarHintElement;
    std::shared_ptr<FormElementCheckBox> teamSyncElement;
    std::shared_ptr<FormElementHintText> teamLastSyncElement;
    qsizetype cloudLastChangeCount = 0;
    qsizetype calendarLastChangeCount = 0;
    qsizetype teamLastChangeCount = 0;
    QDateTime lastChangeCountUpdate = Clock::now();
    std::shared_ptr<FormElementTextInput> cloudServerElement{};
    std::shared_ptr<FormElementTextInput> cloudUserElement{};
    std::shared_ptr<FormElementTextInput> cloudPasswordElement{};
    std::shared_ptr<FormElementButton> cloudConnectButton{};
    std::shared_ptr<FormElementHintText> cloudSetupElement{};
    std::unique_ptr<CloudSyncSetup> cloudSetup{};
    std::shared_ptr<FormElementTextInput> teamServerElement{};
    std::shared_ptr<FormElementButton> teamServerButton{};
    std::shared_ptr<FormElementHintText> teamServerHintElement{};
    std::unique_ptr<TeamServerSetup> teamServerSetup{};

    DataModel& model() const { return environment.model; }
    CloudKitSync& cloud() const { return environment.syncController.cloudKitSync(); }
    CalendarSync& calendar() const { return environment.calendarSync; }
    TeamSync& team() const { return environment.teamSync; }
    void announce() const { model().performAction(DataModel::Event::preferencesChanged); }
    QString dateText(const QDateTime& date, const QString& separator) const {
        return environment.formatter.date->string(date) + separator +
               environment.formatter.time->string(date);
    }
    qsizetype& count(Engine engine) {
        switch (engine) {
        case Engine::cloud:
            return cloudLastChangeCount;
        case Engine::calendar:
            return calendarLastChangeCount;
        case Engine::team:
            break;
        }
        return teamLastChangeCount;
    }
};

PreferencesSyncForm::PreferencesSyncForm(PreferencesEnvironment environment,
                                         std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 720, 0.65),
      d(new Private{std::move(environment), viewFactory->button(), viewFactory->hintText(),
                    viewFactory->checkBox(), viewFactory->hintText(), viewFactory->hintText(),
                    viewFactory->checkBox(), viewFactory->hintText(), viewFactory->dropDown(),
                    viewFactory->hintText(), viewFactory->checkBox(), viewFactory->hintText()}) {
    d->cloudServerElement = viewFactory->textInput();
    d->cloudUserElement = viewFactory->textInput();
    d->cloudPasswordElement = viewFactory->textInput();
    d->cloudConnectButton = viewFactory->button();
    d->cloudSetupElement = viewFactory->hintText();
    d->cloudSetup = std::make_unique<CloudSyncSetup>(d->cloud(), d->environment.localPreferences);
    buildElements();
    installHandlers();
    observeEngines();
    updateCalendarSection();
    const struct {
        EventProtocol* engine;
        bool syncing;
    } engines[] = {{&d->cloud(), d->cloud().isSyncing()},
                   {&d->calendar(), d->calendar().isSyncing()},
                   {&d->team(), d->team().isSyncing()}};
    for (const auto& engine : engines) {
        if (engine.syncing)
            showSyncing(engine.engine, 0.0);
        else
            showIdle(engine.engine);
    }
}

PreferencesSyncForm::~PreferencesSyncForm() = default;

void PreferencesSyncForm::buildElements() {
    const LocalPreferences& local = d->model().localPreferences();
    const std::shared_ptr<const FormViewFactoryProtocoll>& factory = viewFactory();
    QPointer<PreferencesSyncForm> self(this);

    d->cloudSyncElement->setTitle(localized(QStringLiteral("PreferencesCloudSyncSelect")));
    d->cloudSyncElement->setValue(local.cloudSyncState() == 1);
    add(d->cloudSyncElement);
    d->cloudSyncHintElement->setValue(localized(QStringLiteral("PreferencesCloudSyncExplanation")));
    add(d->cloudSyncHintElement);
    d->cloudServerElement->setLabel(localized(QStringLiteral("PreferencesCloudSyncServer")));
    d->cloudServerElement->setPlaceholder(localized(QStringLiteral("PreferencesCloudSyncServerPlaceholder")));
    d->cloudServerElement->setValue(local.cloudSyncServerURL());
    add(d->cloudServerElement);
    d->cloudUserElement->setLabel(localized(QStringLiteral("PreferencesCloudSyncUser")));
    d->cloudUserElement->setValue(local.cloudSyncUserName());
    add(d->cloudUserElement);
    d->cloudPasswordElement->setLabel(localized(QStringLiteral("PreferencesCloudSyncPassword")));
    d->cloudPasswordElement->setType(TextInputType::secure);
    // Reading the Secret Service here would wait for it: a set server stands for a kept password.
    if (!local.cloudSyncServerURL().isEmpty())
        d->cloudPasswordElement->setPlaceholder(
            localized(QStringLiteral("PreferencesCloudSyncPasswordKept")));
    add(d->cloudPasswordElement);
    d->cloudConnectButton->setTitle(localized(QStringLiteral("PreferencesCloudSyncConnect")));
    d->cloudConnectButton->setAlignment(Qt::AlignLeft);
    add(d->cloudConnectButton);
    add(d->cloudSetupElement);
    d->cloudLastSyncElement->setParseMarkdown(true);
    d->cloudLastSyncElement->setLinkClicked([self](const QUrl& url) {
        // The status text comes from the server: only its web and mail links open.
        const QString scheme = url.scheme();
        const bool safe = scheme == QLatin1String("https") || scheme == QLatin1String("http") ||
                          scheme == QLatin1String("mailto");
        if (self && safe)
            self->performAction(Form::Event::showLink, url);
    });
    add(d->cloudLastSyncElement);
    add(factory->separator());

    d->calendarSyncElement->setTitle(localized(QStringLiteral("PreferencesiCalSyncLabel")));
    d->calendarSyncElement->setValue(local.enableCalendarSync());
    add(d->calendarSyncElement);
    d->calendarSourceElement->setLabel(localized(QStringLiteral("PreferencesiCalSyncSource")));
    add(d->calendarSourceElement);
    d->calendarHintElement->setValue(localized(QStringLiteral("PreferencesiCalSyncInfo")));
    add(d->calendarHintElement);
    d->calendarLastSyncElement->setParseMarkdown(true);
    add(d->calendarLastSyncElement);
    add(factory->separator());

    d->teamSyncElement->setLabel(localized(QStringLiteral("PreferencesTeamSync")));
    add(d->teamSyncElement);
    d->teamServerElement = factory->textInput();
    d->teamServerElement->setLabel(localized(QStringLiteral("TeamLoginServer")));
    d->teamServerElement->setPlaceholder(localized(QStringLiteral("TeamLoginServerPlaceholder")));
    d->teamServerElement->setValue(local.teamServerURL());
    add(d->teamServerElement);
    d->teamServerButton = factory->button();
    d->teamServerButton->setTitle(localized(QStringLiteral("PreferencesTeamServerConnect")));
    d->teamServerButton->setAlignment(Qt::AlignLeft);
    add(d->teamServerButton);
    d->teamServerHintElement = factory->hintText();
    d->teamServerHintElement->setHidden(true);
    add(d->teamServerHintElement);
    updateTeamSection();
    d->teamLastSyncElement->setParseMarkdown(true);
    add(d->teamLastSyncElement);
    add(factory->separator());

    d->syncAllButton->setTitle(localized(QStringLiteral("PreferencesCloudSyncAll")));
    d->syncAllButton->setAlignment(Qt::AlignLeft);
    add(d->syncAllButton);
    d->syncAllHint->setValue(localized(QStringLiteral("PreferencesCloudSyncAllHint")));
    add(d->syncAllHint);
    d->calendarSourceElement->setEnabled(d->calendarSyncElement->value());
}

void PreferencesSyncForm::installHandlers() {
    QPointer<PreferencesSyncForm> self(this);
    d->syncAllButton->setButtonClickedHandler([self](FormElementButton& button) {
        if (!self)
            return;
        button.setEnabled(false);
        self->setNeedsRender(true);
        // The button comes back once the full sync has finished.
        SyncController& controller = self->d->environment.syncController;
        controller.forceFullSync();
        controller.syncAll([self] {
            if (!self)
                return;
            self->d->syncAllButton->setEnabled(true);
            self->setNeedsRender(true);
        });
    });
    d->cloudSyncElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        Private& p = *self->d;
        if (p.cloudSyncElement->value()) {
            // Checked only once the server accepted the user.
            p.cloudSyncElement->setValue(false);
            self->connectCloudSync();
            return;
        }
        p.model().localPreferences().setCloudSyncState(2);
        p.cloud().setEnabled(false);
        p.cloud().applyEnabledState();
        p.cloudSetupElement->setValue(QString());
        p.announce();
        p.environment.analyticsTracker.track({QStringLiteral("cloudSync"), QStringLiteral("disabled")});
    });
    d->cloudConnectButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->connectCloudSync();
    });
    d->cloudPasswordElement->setEnterPressed([self](FormElementTextInput&) {
        if (self)
            self->connectCloudSync();
    });
    d->calendarSyncElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        Private& p = *self->d;
        const bool on = p.calendarSyncElement->value();
        p.calendar().setEnabled(on);
        p.environment.syncController.syncAll();
        p.announce();
        p.environment.analyticsTracker.track(
            {QStringLiteral("calendarSync"), on ? QStringLiteral("active") : QStringLiteral("disabled")});
    });
    d->calendarSourceElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        Private& p = *self->d;
        const std::optional<QString> value = p.calendarSourceElement->selectedValue();
        if (!value || value->isEmpty())
            return;
        p.calendar().selectCalendar(*value);
        p.announce();
    });
    d->teamSyncElement->setValueChanged([self](FormElement&) {
        if (self)
            self->d->environment.apiClient.logout(false);
    });
    d->teamServerButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->useTeamServer();
    });
    d->calendar().addObserver(
        this, [self](EventProtocol*, const QVariant&) { self->updateCalendarSection(); },
        CalendarSync::Event::calendarStatusChanged);
    d->calendar().addObserver(
        this,
        [](EventProtocol*, const QVariant&) {
            AlertUI::showAlert(localized(QStringLiteral("ErrorLabel")), QStringLiteral("WarningIcon"),
                               localized(QStringLiteral("PreferencesiCalInvalidSource")),
                               localized(QStringLiteral("okButtonTitle")));
        },
        CalendarSync::Event::calendarCreationError);
}

void PreferencesSyncForm::observeEngines() {
    QPointer<PreferencesSyncForm> self(this);
    auto syncing = [self](EventProtocol* sender, const QVariant& data) { self->showSyncing(sender, data); };
    auto started = [self](EventProtocol* sender, const QVariant&) { self->showSyncing(sender, QVariant()); };
    auto idle = [self](EventProtocol* sender, const QVariant&) { self->showIdle(sender); };
    d->cloud().addObserver(this, started, CloudKitSync::Event::syncStarted);
    d->cloud().addObserver(this, syncing, CloudKitSync::Event::syncUpdated);
    d->cloud().addObserver(this, idle, CloudKitSync::Event::syncFinished);
    d->calendar().addObserver(this, started, CalendarSync::Event::syncStarted);
    d->calendar().addObserver(this, syncing, CalendarSync::Event::syncUpdated);
    d->calendar().addObserver(this, idle, CalendarSync::Event::syncFinished);
    d->team().addObserver(this, started, TeamSync::Event::syncStarted);
    d->team().addObserver(this, syncing, TeamSync::Event::syncUpdated);
    d->team().addObserver(this, idle, TeamSync::Event::syncFinished);
    auto team = [self](EventProtocol*, const QVariant&) { self->updateTeamSection(); };
    d->environment.apiClient.addObserver(this, team, APIClient::ClientStateChange::login);
    d->environment.apiClient.addObserver(this, team, APIClient::ClientStateChange::logout);
}

std::optional<PreferencesSyncForm::Engine> PreferencesSyncForm::engineOf(const EventProtocol* sender) const {
    if (sender == &d->cloud())
        return Engine::cloud;
    if (sender == &d->calendar())
        return Engine::calendar;
    if (sender == &d->team())
        return Engine::team;
    return std::nullopt;
}

FormElementHintText& PreferencesSyncForm::statusLine(Engine engine) const {
    switch (engine) {
    case Engine::cloud:
        return *d->cloudLastSyncElement;
    case Engine::calendar:
        return *d->calendarLastSyncElement;
    case Engine::team:
        break;
    }
    return *d->teamLastSyncElement;
}

void PreferencesSyncForm::showSyncing(EventProtocol* sender, const QVariant& data) {
    const std::optional<Engine> engine = engineOf(sender);
    if (!engine)
        return;
    bool isNumber = false;
    double progress = data.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(progress))
        progress = 0;
    statusLine(*engine).setValue(localized(QStringLiteral("CloudDataModelSyncing")) + u' ' +
                                 percentText(progress));
    const QDateTime now = Clock::now();
    if (d->lastChangeCountUpdate.secsTo(now) > changeCountInterval) {
        refreshChangeCounts(*engine);
        d->lastChangeCountUpdate = now;
    }
    appendRemainingItems(*engine);
}

void PreferencesSyncForm::showIdle(EventProtocol* sender) {
    const std::optional<Engine> engine = engineOf(sender);
    if (!engine)
        return;
    switch (*engine) {
    case Engine::cloud: {
        const CloudKitSync& cloud = d->cloud();
        if (const std::optional<QString> status = cloud.lastSyncStatus()) {
            d->cloudLastSyncElement->setValue(*status);
        } else {
            const std::optional<QDateTime> date = cloud.lastSyncDate();
            d->cloudLastSyncElement->setValue(
                lastSyncText(date ? std::optional(d->dateText(*date, QStringLiteral(", "))) : std::nullopt));
        }
        if (!cloud.enabled())
            d->cloudSyncElement->setValue(false);
        break;
    }
    case Engine::calendar: {
        const std::optional<QDateTime> date = d->calendar().lastSyncDate();
        d->calendarLastSyncElement->setValue(
            lastSyncText(date ? std::optional(d->dateText(*date, QStringLiteral(", "))) : std::nullopt));
        break;
    }
    case Engine::team: {
        if (const std::optional<QString> status = d->team().lastSyncStatus()) {
            d->teamLastSyncElement->setValue(*status);
        } else {
            const std::optional<TeamMember>& member = d->environment.teamSession.member();
            const std::optional<QDateTime> date = member ? member->lastSync() : std::nullopt;
            d->teamLastSyncElement->setValue(
                lastSyncText(date ? std::optional(d->dateText(*date, QStringLiteral(" "))) : std::nullopt));
        }
        break;
    }
    }
    refreshChangeCounts(*engine);
    appendRemainingItems(*engine);
}

void PreferencesSyncForm::refreshChangeCounts(Engine engine) {
    switch (engine) {
    case Engine::cloud:
        d->cloudLastChangeCount = d->cloud().saveMonitor().pendingChangeCount();
        break;
    case Engine::calendar:
        d->calendarLastChangeCount = d->calendar().changeTracker().keyValues(INT_MAX).size();
        break;
    case Engine::team:
        d->teamLastChangeCount = d->team().saveMonitor().pendingChangeCount();
        break;
    }
}

void PreferencesSyncForm::appendRemainingItems(Engine engine) {
    FormElementHintText& line = statusLine(engine);
    const qsizetype count = d->count(engine);
    if (count > 0)
        line.setValue(line.value() + QStringLiteral(", ") +
                      localizedCount(QStringLiteral("CloudDataModelLastSyncRemainingItems"), double(count))
                          .arg(QString::number(count)));
    setNeedsRender(true);
}

void PreferencesSyncForm::connectCloudSync() {
    if (d->cloudSetup->isChecking())
        return;
    d->cloudSetupElement->setValue(localized(QStringLiteral("PreferencesCloudSyncChecking")));
    d->cloudConnectButton->setEnabled(false);
    d->cloudSyncElement->setEnabled(false);
    setNeedsRender(true);
    QPointer<PreferencesSyncForm> self(this);
    d->cloudSetup->connect(
        d->cloudServerElement->value(), d->cloudUserElement->value(), d->cloudPasswordElement->value(),
        [self](std::optional<QString> problem) {
            if (!self)
                return;
            Private& p = *self->d;
            p.cloudConnectButton->setEnabled(true);
            p.cloudSyncElement->setEnabled(true);
            p.cloudSetupElement->setValue(problem.value_or(QString()));
            if (!problem) {
                p.cloudSyncElement->setValue(true);
                p.cloudPasswordElement->setValue(QString());
                p.cloudPasswordElement->setPlaceholder(
                    localized(QStringLiteral("PreferencesCloudSyncPasswordKept")));
                p.environment.syncController.syncAll();
                p.announce();
                p.environment.analyticsTracker.track({QStringLiteral("cloudSync"), QStringLiteral("active")});
            }
            self->setNeedsRender(true);
        });
}

void PreferencesSyncForm::updateTeamSection() {
    const std::optional<TeamMember>& member = d->environment.teamSession.member();
    if (member) {
        d->teamSyncElement->setTitle(
            localized(QStringLiteral("PreferencesTeamSyncActive")).arg(member->name()));
        d->teamSyncElement->setValue(true);
        d->teamSyncElement->setEnabled(true);
    } else {
        d->teamSyncElement->setTitle(localized(QStringLiteral("PreferencesTeamSyncInactive")));
        d->teamSyncElement->setValue(false);
        d->teamSyncElement->setEnabled(false);
    }
    // The signed-in member's tokens are the server's: another one is set after signing out.
    d->teamServerElement->setEnabled(!member);
    d->teamServerButton->setEnabled(!member);
    setNeedsRender(true);
}

void PreferencesSyncForm::useTeamServer() {
    if (!d->teamServerSetup)
        d->teamServerSetup =
            std::make_unique<TeamServerSetup>(d->model().localPreferences(), d->environment.apiClient);
    d->teamServerButton->setShowProgress(true);
    d->teamServerHintElement->setHidden(true);
    setNeedsRender(true);
    QPointer<PreferencesSyncForm> self(this);
    d->teamServerSetup->use(d->teamServerElement->value(), [self](const std::optional<QString>& problem) {
        if (!self)
            return;
        Private& p = *self->d;
        p.teamServerButton->setShowProgress(false);
        p.teamServerHintElement->setValue(
            problem ? *problem
                    : localized(QStringLiteral("PreferencesTeamServerInUse"))
                          .arg(localized(QStringLiteral("MainMenuFile")).remove(QLatin1Char('&')),
                               localized(QStringLiteral("MainMenuTeamLogin"))));
        p.teamServerHintElement->setHidden(false);
        self->setNeedsRender(true);
    });
}

void PreferencesSyncForm::updateCalendarSection() {
    const LocalPreferences& local = d->model().localPreferences();
    const bool on = local.enableCalendarSync();
    FormElementDropDown& dropDown = *d->calendarSourceElement;
    d->calendarSyncElement->setValue(on);
    dropDown.setEnabled(on);
    dropDown.removeAllItems();
    setNeedsRender(true);
    if (!on) {
        dropDown.addItem(
            FormItem(localized(QStringLiteral("PreferencesiCalSyncNoSync")), QString(), false, 0));
        dropDown.setSelectedIndex(0);
        return;
    }
    const std::optional<QString> chosen = local.calendarSyncCalendarID();
    if (!chosen)
        dropDown.addItem(FormItem(localized(QStringLiteral("pleaseSelect")), QString(), false, 0));
    QSet<QString> sourcesMet;
    for (const CalendarStore::CalendarSource& entry :
         d->calendar().calendarStore().availableCalendarsAndSources()) {
        if (entry.kind == CalendarStore::CalendarSource::Kind::Calendar) {
            dropDown.addItem(FormItem(entry.calendar.title, entry.calendar.calendarIdentifier, true, 1));
            continue;
        }
        if (sourcesMet.contains(entry.source.identifier))
            continue;
        sourcesMet.insert(entry.source.identifier);
        const QString title = entry.source.title.isEmpty()
                                  ? localized(QStringLiteral("PreferencesiCalSyncLocal"))
                                  : entry.source.title;
        dropDown.addItem(FormItem(title, entry.source.identifier, false, 0));
        dropDown.addItem(FormItem(localized(QStringLiteral("PreferencesiCalSyncCreateNew")),
                                  entry.source.identifier, true, 1));
    }
    dropDown.setSelectedValue(chosen.value_or(QString()));
}

FormElementButton& PreferencesSyncForm::syncAllButton() const {
    return *d->syncAllButton;
}
FormElementCheckBox& PreferencesSyncForm::cloudSyncElement() const {
    return *d->cloudSyncElement;
}
FormElementHintText& PreferencesSyncForm::cloudLastSyncElement() const {
    return *d->cloudLastSyncElement;
}
FormElementTextInput& PreferencesSyncForm::cloudServerElement() const {
    return *d->cloudServerElement;
}
FormElementTextInput& PreferencesSyncForm::cloudUserElement() const {
    return *d->cloudUserElement;
}
FormElementTextInput& PreferencesSyncForm::cloudPasswordElement() const {
    return *d->cloudPasswordElement;
}
FormElementButton& PreferencesSyncForm::cloudConnectButton() const {
    return *d->cloudConnectButton;
}
FormElementHintText& PreferencesSyncForm::cloudSetupElement() const {
    return *d->cloudSetupElement;
}
FormElementCheckBox& PreferencesSyncForm::calendarSyncElement() const {
    return *d->calendarSyncElement;
}
FormElementHintText& PreferencesSyncForm::calendarLastSyncElement() const {
    return *d->calendarLastSyncElement;
}
FormElementDropDown& PreferencesSyncForm::calendarSourceElement() const {
    return *d->calendarSourceElement;
}
FormElementCheckBox& PreferencesSyncForm::teamSyncElement() const {
    return *d->teamSyncElement;
}
FormElementHintText& PreferencesSyncForm::teamLastSyncElement() const {
    return *d->teamLastSyncElement;
}

FormElementTextInput& PreferencesSyncForm::teamServerElement() const {
    return *d->teamServerElement;
}

FormElementButton& PreferencesSyncForm::teamServerButton() const {
    return *d->teamServerButton;
}

FormElementHintText& PreferencesSyncForm::teamServerHintElement() const {
    return *d->teamServerHintElement;
}
