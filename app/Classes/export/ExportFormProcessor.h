#pragma once

#include "app/Classes/export/ExportFileWriter.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>
#include <optional>

class AnalyticsTracker;
class DataModel;
class ExportFilePanels;
class ExportPDFJob;
class ExportTextForm;
class Form;

// Turns the export options form on screen into an export: `render` makes the content and
// its preview, `save` writes what the last render made and then marks the exported records
// billed and reports the export. One processor serves one form and one render; the export
// screen makes a new one for every preview. Used on the main thread.
class ExportFormProcessor : public QObject {
public:
    using Completion = std::function<void()>;
    // Why the files were not written; none when they were, or when there was nothing to
    // write or the user cancelled.
    using SaveCompletion = std::function<void(const std::optional<QString>& error)>;

    ExportFormProcessor(std::shared_ptr<Form> form, DataModel& model, AnalyticsTracker& analytics,
                        ExportFilePanels& panels);
    ~ExportFormProcessor() override;

    // Produces the content for the form's current options; `completion` runs when the
    // fields are final, also when the render ended without content. Text exports are made
    // at once; PDF documents are rendered in the background.
    void render(Completion completion);
    // Stops a render still running: it delivers nothing, and its completion runs now.
    void cancel();
    bool isRendering() const { return m_pendingRender != nullptr; }
    // Called with the fraction done while PDF documents are rendered.
    std::function<void(double fraction)> progressChanged;

    // Writes through the save panel or into a chosen folder; `completion` runs when the save
    // ended in any way. An export through a plug-in runs the plug-in's main function instead.
    void save(SaveCompletion completion);

    const std::shared_ptr<Form>& form() const { return m_form; }
    bool combineIntoSingleFile() const { return m_combineIntoSingleFile; }
    const QList<ExportFile>& data() const { return m_data; }
    const std::optional<ExportFile>& combinedData() const { return m_combinedData; }
    const std::optional<QByteArray>& previewData() const { return m_previewData; }
    const QString& fileExtension() const { return m_fileExtension; }
    const QString& fileMimeType() const { return m_fileMimeType; }
    const QString& trackingEventName() const { return m_trackingEventName; }

private:
    void renderText(ExportTextForm& form);
    void renderPDF(class ExportPDFForm& form);
    void renderPluginPreview(class ExportPluginForm& form);
    void finishRender();
    void saveViaPluginForm(ExportPluginForm& form, SaveCompletion completion);
    // Asks where and writes there; true when every file was written.
    bool writeFiles(std::optional<QString>& error);
    void track();

    std::shared_ptr<Form> m_form;
    DataModel& m_model;
    AnalyticsTracker& m_analytics;
    ExportFilePanels& m_panels;
    std::unique_ptr<ExportPDFJob> m_pdfJob;
    // The completion of the render still running.
    std::unique_ptr<Completion> m_pendingRender;
    // Counts renders and cancels: a background result of an earlier number is dropped.
    quint64 m_renderNumber = 0;
    bool m_combineIntoSingleFile = true;
    QList<ExportFile> m_data;
    std::optional<ExportFile> m_combinedData;
    std::optional<QByteArray> m_previewData;
    QString m_fileExtension;
    QString m_fileMimeType;
    QString m_trackingEventName;
};
