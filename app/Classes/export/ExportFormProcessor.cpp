#include "app/Classes/export/ExportFormProcessor.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/export/CSVExporter.h"
#include "app/Classes/export/ExportEnvironment.h"
#include "app/Classes/export/ExportFilePanels.h"
#include "app/Classes/export/ExportFormProtocol.h"
#include "app/Classes/export/ExportPDFForm.h"
#include "app/Classes/export/ExportPluginForm.h"
#include "app/Classes/export/ExportPreviewPage.h"
#include "app/Classes/export/ExportTextForm.h"
#include "app/Classes/export/JSONExporter.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "Plinth/Logger.h"

#include "Vellum/Form.h"
#include "Vellum/FormElementDropDown.h"

#include <QtCore/QPointer>

namespace {

const QString kPDFMimeType = QStringLiteral("application/pdf");
const QString kHTMLMimeType = QStringLiteral("text/html");

std::optional<ExportClusterOption> clusterOption(const std::optional<qint64>& value) {
    if (value == 0)
        return ExportClusterOption::none;
    if (value == 1)
        return ExportClusterOption::taskDay;
    return std::nullopt;
}

} // namespace

ExportFormProcessor::ExportFormProcessor(std::shared_ptr<Form> form, DataModel& model,
                                         AnalyticsTracker& analytics, ExportFilePanels& panels)
    : m_form(std::move(form)), m_model(model), m_analytics(analytics), m_panels(panels) {}

// A render still running is dropped with its job; its results find the processor gone.
ExportFormProcessor::~ExportFormProcessor() = default;

void ExportFormProcessor::render(Completion completion) {
    cancel();
    m_data.clear();
    m_combinedData.reset();
    m_previewData.reset();
    m_fileExtension.clear();
    m_fileMimeType.clear();
    m_pendingRender = std::make_unique<Completion>(std::move(completion));
    if (auto* text = dynamic_cast<ExportTextForm*>(m_form.get()))
        renderText(*text);
    else if (auto* pdf = dynamic_cast<ExportPDFForm*>(m_form.get()))
        renderPDF(*pdf);
    else if (auto* plugin = dynamic_cast<ExportPluginForm*>(m_form.get()))
        renderPluginPreview(*plugin);
    else
        finishRender();
}

void ExportFormProcessor::cancel() {
    if (!m_pendingRender)
        return;
    if (m_pdfJob)
        m_pdfJob->cancel();
    m_pdfJob.reset();
    ++m_renderNumber;
    finishRender();
}

void ExportFormProcessor::finishRender() {
    if (!m_pendingRender)
        return;
    const std::unique_ptr<Completion> completion = std::move(m_pendingRender);
    if (*completion)
        (*completion)();
}

void ExportFormProcessor::renderText(ExportTextForm& form) {
    const std::optional<ExportClusterOption> cluster =
        clusterOption(form.clusterTimeElement().selectedIntValue());
    ObjectContext* context = m_model.coreDataCoordinator().viewContext();
    if (!cluster || !context) {
        finishRender();
        return;
    }
    const ExportEnvironment environment = ExportEnvironment::current(*context);
    // The records are read and let go of part by part while the text grows.
    const auto rows = [&form, cluster](const BaseExporter& exporter) {
        return [&form, &exporter, cluster](const BaseExporter::RowPart& part) {
            form.exportRows(exporter, *cluster, part);
        };
    };
    QString text;
    QByteArray bytes;
    switch (form.type().kind) {
    case ExportType::Kind::csv:
    case ExportType::Kind::csv_Windows: {
        const CSVExporter exporter(environment);
        text = exporter.exportCSV(rows(exporter));
        bytes = form.type().kind == ExportType::Kind::csv_Windows ? CSVExporter::windows1252(text)
                                                                  : text.toUtf8();
        m_fileExtension = QStringLiteral("csv");
        m_trackingEventName = QStringLiteral("csv");
        break;
    }
    case ExportType::Kind::json: {
        const JSONExporter exporter(environment);
        bytes = exporter.exportJSONData(rows(exporter));
        text = QString::fromUtf8(bytes);
        m_fileExtension = QStringLiteral("json");
        m_trackingEventName = QStringLiteral("json");
        break;
    }
    default:
        LOG_TO_FILE(QStringLiteral("Invalid Text Export Type: ") + form.type().rawValue());
        finishRender();
        return;
    }
    const ExportFile file{bytes, ExportFileWriter::cleanFileName(form.fileName(), m_fileExtension)};
    m_data = {file};
    m_combinedData = file;
    // The preview shows the text itself, also where the saved code page lacks a character.
    m_previewData = ExportPreviewPage::plainText(text);
    m_fileMimeType = kHTMLMimeType;
    m_combineIntoSingleFile = true;
    finishRender();
}

void ExportFormProcessor::renderPDF(ExportPDFForm& form) {
    std::optional<ExportPDFRender> request = form.pdfRender();
    if (!request || !request->job) {
        finishRender();
        return;
    }
    m_pdfJob = std::move(request->job);
    ExportPDFJob* job = m_pdfJob.get();
    // Counted, not compared by address: a later job may take the address of a dropped one.
    const quint64 number = ++m_renderNumber;
    QPointer<ExportFormProcessor> self(this);
    // The form stays alive until the job is done; the processor may go before.
    const std::shared_ptr<Form> heldForm = m_form;
    const QString baseName = request->baseName;
    const QString trackingEventName = request->trackingEventName;
    const bool singleFile = request->singleFile;
    job->start(
        [self, number](double fraction) {
            if (self && self->m_renderNumber == number && self->progressChanged)
                self->progressChanged(fraction);
        },
        [self, number, heldForm, baseName, trackingEventName,
         singleFile](const QList<ExportPDFDocument>& documents, const QByteArray& merged) {
            // A superseded or cancelled render delivers nothing.
            if (!self || self->m_renderNumber != number || !self->m_pendingRender)
                return;
            self->m_fileExtension = QStringLiteral("pdf");
            for (const ExportPDFDocument& document : documents)
                self->m_data.append(ExportFile{
                    document.data, ExportFileWriter::cleanFileName(
                                       baseName + QLatin1Char(' ') + document.name, self->m_fileExtension)});
            if (!merged.isEmpty()) {
                self->m_combinedData =
                    ExportFile{merged, ExportFileWriter::cleanFileName(baseName, self->m_fileExtension)};
                self->m_previewData = merged;
            }
            self->m_fileMimeType = kPDFMimeType;
            self->m_trackingEventName = trackingEventName;
            self->m_combineIntoSingleFile = singleFile;
            self->finishRender();
        });
}

void ExportFormProcessor::renderPluginPreview(ExportPluginForm& form) {
    const std::optional<QString> pluginID = form.exportPluginID();
    if (!pluginID) {
        finishRender();
        return;
    }
    m_fileExtension = QStringLiteral("plugin");
    m_fileMimeType = kHTMLMimeType;
    m_trackingEventName = QStringLiteral("plugin/") + *pluginID;
    QPointer<ExportFormProcessor> self(this);
    const quint64 number = ++m_renderNumber;
    // Holds nothing of the form: the script's completion may be dropped after the form and its
    // widgets should go, even while the program ends.
    form.runPreview([self, number](const std::optional<QString>& result) {
        if (!self || self->m_renderNumber != number || !self->m_pendingRender)
            return;
        const QByteArray page =
            result ? ExportPreviewPage::markdown(*result) : QByteArrayLiteral("Failed to run script");
        self->m_combinedData = ExportFile{page, QString()};
        self->m_previewData = page;
        self->finishRender();
    });
}

void ExportFormProcessor::save(SaveCompletion completion) {
    // A field whose text cannot be read would export its last readable value.
    if (const std::optional<QString> invalid = m_form ? m_form->invalidElementError() : std::nullopt) {
        if (completion)
            completion(invalid);
        return;
    }
    if (auto* plugin = dynamic_cast<ExportPluginForm*>(m_form.get())) {
        saveViaPluginForm(*plugin, std::move(completion));
        return;
    }
    std::optional<QString> error;
    if (m_combinedData && writeFiles(error)) {
        // Only an export whose files are all written counts as exported.
        if (auto* exportForm = dynamic_cast<ExportFormProtocol*>(m_form.get()))
            exportForm->markRecordsAsBilled();
        track();
    }
    if (completion)
        completion(error);
}

bool ExportFormProcessor::writeFiles(std::optional<QString>& error) {
    if (m_combineIntoSingleFile || m_data.size() == 1) {
        const QString name = m_data.size() == 1 ? m_data.first().fileName : m_combinedData->fileName;
        QString proposed = ExportFileWriter::cleanFileName(name, m_fileExtension);
        if (!m_fileExtension.isEmpty())
            proposed += QLatin1Char('.') + m_fileExtension;
        const std::optional<QString> path = m_panels.chooseFile(proposed);
        if (!path || path->isEmpty())
            return false;
        error = ExportFileWriter::write(*path, m_combinedData->data);
        return !error;
    }
    const std::optional<QString> folder = m_panels.chooseFolder();
    if (!folder || folder->isEmpty())
        return false;
    error = ExportFileWriter::writeAll(*folder, m_data, m_fileExtension);
    return !error;
}

void ExportFormProcessor::saveViaPluginForm(ExportPluginForm& form, SaveCompletion completion) {
    if (!form.exportPluginID()) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    track();
    form.runMain([completion](const std::optional<QString>& result) {
        LOG_TO_FILE(QStringLiteral("Export via JS done. ") + result.value_or(QString()));
        if (completion)
            completion(std::nullopt);
    });
}

void ExportFormProcessor::track() {
    m_analytics.track({QStringLiteral("export"), m_trackingEventName}, std::nullopt, 0, true);
}
