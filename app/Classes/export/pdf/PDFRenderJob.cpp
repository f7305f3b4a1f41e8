#include "app/Classes/export/pdf/PDFRenderJob.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"

PDFRenderJob::PDFRenderJob(ExportEnvironment environment, std::shared_ptr<PDFOperation> operation)
    : m_exporter(std::make_shared<PDFExporter>(std::move(environment))), m_operation(std::move(operation)) {}

PDFRenderJob::~PDFRenderJob() {
    cancel();
}

std::unique_ptr<ExportPDFJob> PDFRenderJob::make(DataModel& model, std::shared_ptr<PDFOperation> operation) {
    ObjectContext* context = model.coreDataCoordinator().viewContext();
    if (!context)
        return nullptr;
    return std::make_unique<PDFRenderJob>(ExportEnvironment::current(*context), std::move(operation));
}

void PDFRenderJob::start(Progress progress, Finished finished) {
    if (progress)
        progress(0);
    const std::weak_ptr<PDFExporter> weakExporter = m_exporter;
    // Held weakly: the operation keeps this completion among its observers.
    const std::weak_ptr<PDFOperation> weakOperation = m_operation;
    m_exporter->exportPDF(m_operation, [weakExporter, weakOperation, progress, finished] {
        const std::shared_ptr<PDFExporter> exporter = weakExporter.lock();
        const std::shared_ptr<PDFOperation> operation = weakOperation.lock();
        // Cancelled between the operation's end and this call on the main thread.
        if (!exporter || !operation || operation->isCancelled())
            return;
        if (progress)
            progress(1);
        QList<ExportPDFDocument> documents;
        for (const RenderedPDF& pdf : exporter->pdfs())
            documents.append(ExportPDFDocument{pdf.data, pdf.name});
        if (finished)
            finished(documents, exporter->mergedPDF().value_or(QByteArray()));
    });
}

void PDFRenderJob::cancel() {
    m_operation->cancel();
}
