#pragma once

#include "app/Classes/controls/ScreenViewController.h"
#include "app/Classes/export/ExportFormServices.h"

#include <QtCore/QPointer>

#include <memory>
#include <optional>

class AnalyticsTracker;
class ExportFilePanels;
class ExportFormProcessor;
class ExportPreviewView;
class FormElementButton;
class FormViewController;
class QProgressBar;
class QPushButton;
class WarningAlert;

// The export window's screen: the options form of the chosen export type on the left, and
// on the right the preview of the export under a thin progress bar, with the export button
// below it. Every render of the form makes a new processor whose result the preview shows;
// the export button has that processor save it.
class ExportViewController : public ScreenViewController {
public:
    static constexpr int minimumWidth = 1020;
    static constexpr int minimumHeight = 620;

    ExportViewController(const ExportFormServices& services, AnalyticsTracker& analytics,
                         std::shared_ptr<ExportFilePanels> panels);
    ~ExportViewController() override;

    ExportFormProcessor* exportFormProcessor() const { return m_exportFormProcessor.get(); }
    FormViewController* exportOptionsViewController() const { return m_exportOptionsViewController.get(); }
    FormElementButton& exportButton() const { return *m_exportButton; }
    QProgressBar* previewProgressIndicator() const;
    // Stops the render in progress; shown beside the progress bar while one runs.
    QPushButton* cancelButton() const;
    ExportPreviewView* previewView() const;
    WarningAlert& alert() const { return *m_alert; }

    void viewDidLoad() override;
    void viewDidAppear() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Renders the form on screen anew with a new processor.
    virtual void updatePreview();
    void exportButtonClicked();

private:
    void previewFinished();
    void saveFinished(const std::optional<QString>& error);
    void showProgress(bool running);
    void followOptionsWidth();

    ExportFormServices m_services;
    AnalyticsTracker& m_analytics;
    std::shared_ptr<ExportFilePanels> m_panels;
    // Shared with a save in progress, which a new preview must not pull away.
    std::shared_ptr<ExportFormProcessor> m_exportFormProcessor;
    std::shared_ptr<FormViewController> m_exportOptionsViewController;
    std::shared_ptr<FormElementButton> m_exportButton;
    QPointer<QProgressBar> m_previewProgressIndicator;
    QPointer<QPushButton> m_cancelButton;
    QPointer<ExportPreviewView> m_previewView;
    QPointer<QWidget> m_optionsView;
    std::unique_ptr<WarningAlert> m_alert;
    // Export was clicked while the preview rendered.
    bool m_exportWhenRendered = false;
};
