#include "app/Classes/preferences/PreferencesSupportForm.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/BuildType.h"
#include "Plinth/BundleVersion.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementButtonSelection.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>
#include <QtGui/QDesktopServices>

namespace {

struct Link {
    qint64 tag;
    const char* titleKey;
    const char* addressKey;
};
// A tag no link has: no button shows selected (-1 would show every one).
constexpr qint64 kNoLink = -2;

constexpr Link kLinks[] = {
    {0, "SupportButton", "SupportURL"},
    {1, "ImprintButton", "ImprintURL"},
    {2, "PrivacyPolicyButton", "PrivacyPolicyURL"},
    {3, "TermsOfServiceButton", "TermsOfServiceURL"},
};

} // namespace

struct PreferencesSupportForm::Private {
    DataModel& model;
    AnalyticsTracker& tracker;
    DeveloperFormMaker makeDeveloperForm;
    std::shared_ptr<FormElementHintText> titleElement;
    std::shared_ptr<FormElementHintText> supportMessageElement;
    std::shared_ptr<FormElementButtonSelection> actionButtons;
    std::shared_ptr<FormElementCheckBox> usageTrackingButton;
    std::shared_ptr<FormElementCheckBox> crashReportingButton;
    std::shared_ptr<FormElementHintText> reportingExplanation;
    std::shared_ptr<FormElementButton> developerDebugButton;
    URLOpener openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
};

PreferencesSupportForm::PreferencesSupportForm(DataModel& model, AnalyticsTracker& tracker,
                                               DeveloperFormMaker makeDeveloperForm,
                                               std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 720, 0.6),
      d(new Private{model, tracker, std::move(makeDeveloperForm), viewFactory->hintText(),
                    viewFactory->hintText(), viewFactory->buttonSelection(), viewFactory->checkBox(),
                    viewFactory->checkBox(), viewFactory->hintText(), viewFactory->button()}) {
    buildElements();
    installHandlers();
}

PreferencesSupportForm::~PreferencesSupportForm() = default;

QString PreferencesSupportForm::versionLine(const QString& bundleVersion, bool beta) {
    return QStringLiteral("Version ") + bundleVersion + (beta ? QStringLiteral(" TF") : QString());
}

void PreferencesSupportForm::setURLOpener(URLOpener opener) {
    d->openURL = std::move(opener);
}

void PreferencesSupportForm::buildElements() {
    const LocalPreferences& local = d->model.localPreferences();
    const std::shared_ptr<const FormViewFactoryProtocoll>& factory = viewFactory();
    d->titleElement->setLabel(QStringLiteral("Velt 3"));
    d->titleElement->setValue(versionLine(BundleVersionString(), BuildType::isTestFlight()) + u'\n' +
                              localized(QStringLiteral("CopyrightInfo")));
    add(d->titleElement);
    add(factory->separator());
    d->supportMessageElement->setLabel(localized(QStringLiteral("SupportLabel")));
    d->supportMessageElement->setValue(localized(QStringLiteral("SupportMessage")));
    add(d->supportMessageElement);
    QList<FormElementButtonSelection::Button> buttons;
    for (const Link& link : kLinks)
        buttons.append({link.tag, localized(QLatin1String(link.titleKey))});
    d->actionButtons->setButtons(buttons);
    d->actionButtons->setSelectedTag(kNoLink);
    add(d->actionButtons);
    add(factory->separator());
    d->usageTrackingButton->setLabel(localized(QStringLiteral("TrackingLabel")));
    d->usageTrackingButton->setTitle(localized(QStringLiteral("TrackingButton")));
    d->usageTrackingButton->setValue(local.trackingEnabled());
    add(d->usageTrackingButton);
    d->crashReportingButton->setTitle(localized(QStringLiteral("CrashReportingButton")));
    d->crashReportingButton->setValue(local.sendCrashReports());
    add(d->crashReportingButton);
    d->reportingExplanation->setValue(localized(QStringLiteral("TrackingInfo")));
    add(d->reportingExplanation);
    add(factory->separator());
    d->developerDebugButton->setTitle(localized(QStringLiteral("DebugDeveloperFormTitle")));
    d->developerDebugButton->setAlignment(Qt::AlignLeft);
    add(d->developerDebugButton);
}

void PreferencesSupportForm::installHandlers() {
    QPointer<PreferencesSupportForm> self(this);
    d->actionButtons->setValueChanged([self](FormElement&) {
        if (self)
            self->linkChosen();
    });
    d->usageTrackingButton->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        LocalPreferences& local = self->d->model.localPreferences();
        local.setTrackingEnabled(self->d->usageTrackingButton->value());
        self->d->tracker.setTrackingEnabled(local.trackingEnabled());
    });
    d->crashReportingButton->setValueChanged([self](FormElement&) {
        if (self)
            self->d->model.localPreferences().setSendCrashReports(self->d->crashReportingButton->value());
    });
    d->developerDebugButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self && self->d->makeDeveloperForm)
            self->performAction(Form::Event::showForm, Form::formData(self->d->makeDeveloperForm()));
    });
}

void PreferencesSupportForm::linkChosen() {
    const qint64 tag = d->actionButtons->selectedTag();
    for (const Link& link : kLinks) {
        if (link.tag != tag)
            continue;
        // Only a web address from the table opens; anything else would hand the text to
        // whatever program claims its scheme.
        const QUrl url(localized(QLatin1String(link.addressKey)), QUrl::StrictMode);
        if (url.isValid() &&
            (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
            d->openURL(url);
    }
    // No lasting selection: the same link can be chosen again.
    d->actionButtons->setSelectedTag(kNoLink);
    setNeedsRender(true);
}

FormElementHintText& PreferencesSupportForm::titleElement() const {
    return *d->titleElement;
}
FormElementButtonSelection& PreferencesSupportForm::actionButtons() const {
    return *d->actionButtons;
}
FormElementCheckBox& PreferencesSupportForm::usageTrackingButton() const {
    return *d->usageTrackingButton;
}
FormElementCheckBox& PreferencesSupportForm::crashReportingButton() const {
    return *d->crashReportingButton;
}
FormElementButton& PreferencesSupportForm::developerDebugButton() const {
    return *d->developerDebugButton;
}
