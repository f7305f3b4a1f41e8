#include "PreferencesFixture.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/preferences/PreferencesDeveloperForm.h"
#include "app/Classes/preferences/PreferencesSupportForm.h"

#include "Plinth/Localization.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormButtonSelectionCore.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormElementCheckBox.h"

class PreferencesSupportFormTest : public PreferencesFixture {
protected:
    std::unique_ptr<PreferencesSupportForm> makeForm() {
        auto form = std::make_unique<PreferencesSupportForm>(
            model(), world->analyticsTracker(),
            [this] { return std::make_shared<PreferencesDeveloperForm>(environment(), false, factory()); },
            factory());
        form->setURLOpener([this](const QUrl& url) { opened.append(url); });
        return form;
    }
    QList<QUrl> opened;
};

TEST_F(PreferencesSupportFormTest, theVersionLineMarksBetaBuilds) {
    EXPECT_EQ(PreferencesSupportForm::versionLine(QStringLiteral("3.4.1 (1234)"), false),
              QStringLiteral("Version 3.4.1 (1234)"));
    EXPECT_EQ(PreferencesSupportForm::versionLine(QStringLiteral("3.4.1 (1234)"), true),
              QStringLiteral("Version 3.4.1 (1234) TF"));
}

TEST_F(PreferencesSupportFormTest, aLinkOpensItsAddressEveryTimeAndStaysUnselected) {
    const auto form = makeForm();
    auto& links = dynamic_cast<FormButtonSelectionCore&>(form->actionButtons());
    links.clickButton(1);
    links.clickButton(1);
    links.clickButton(3);
    const QUrl imprint(localized(QStringLiteral("ImprintURL")));
    EXPECT_EQ(opened, (QList<QUrl>{imprint, imprint, QUrl(localized(QStringLiteral("TermsOfServiceURL")))}));
    for (const auto& button : form->actionButtons().buttons())
        EXPECT_NE(form->actionButtons().selectedTag(), button.tag) << "no link stays selected";
    EXPECT_NE(form->actionButtons().selectedTag(), -1) << "which would show every one selected";
}

TEST_F(PreferencesSupportFormTest, theSwitchesTakeEffectAtOnce) {
    local().setTrackingEnabled(true);
    world->analyticsTracker().setTrackingEnabled(true);
    const auto form = makeForm();
    dynamic_cast<FormCheckBoxCore&>(form->usageTrackingButton()).toggle();
    EXPECT_FALSE(local().trackingEnabled());
    EXPECT_FALSE(world->analyticsTracker().trackingEnabled()) << "tracking stops without a restart";
    const bool crashReports = local().sendCrashReports();
    dynamic_cast<FormCheckBoxCore&>(form->crashReportingButton()).toggle();
    EXPECT_EQ(local().sendCrashReports(), !crashReports);
}

TEST_F(PreferencesSupportFormTest, theDeveloperButtonShowsTheDeveloperPane) {
    const auto form = makeForm();
    std::shared_ptr<Form> shown;
    form->addObserver(
        &receiver, [&](EventProtocol*, const QVariant& data) { shown = Form::formFrom(data); },
        Form::Event::showForm);
    dynamic_cast<FormButtonCore&>(form->developerDebugButton()).click();
    EXPECT_TRUE(std::dynamic_pointer_cast<PreferencesDeveloperForm>(shown));
}
