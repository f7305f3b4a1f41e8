#pragma once

#include "Vellum/Form.h"

#include <QtCore/QUrl>

#include <functional>

class AnalyticsTracker;
class DataModel;
class FormElementButton;
class FormElementButtonSelection;
class FormElementCheckBox;
class FormElementHintText;

// The last pane: the program's name and version, the support links, the switches for usage
// figures and crash reports, and the way into the developer pane.
class PreferencesSupportForm : public Form {
public:
    using DeveloperFormMaker = std::function<std::shared_ptr<Form>()>;
    using URLOpener = std::function<void(const QUrl& url)>;

    PreferencesSupportForm(DataModel& model, AnalyticsTracker& tracker, DeveloperFormMaker makeDeveloperForm,
                           std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~PreferencesSupportForm() override;

    // "Version 3.4.1 (1234)", with " TF" for a beta build.
    static QString versionLine(const QString& bundleVersion, bool beta);
    // The desktop's browser unless a test opens instead.
    void setURLOpener(URLOpener opener);

    FormElementHintText& titleElement() const;
    FormElementButtonSelection& actionButtons() const;
    FormElementCheckBox& usageTrackingButton() const;
    FormElementCheckBox& crashReportingButton() const;
    FormElementButton& developerDebugButton() const;

private:
    struct Private;
    void buildElements();
    void installHandlers();
    void linkChosen();

    std::unique_ptr<Private> d;
};
