#pragma once

#include "app/Classes/export/ExportPDFForm.h"
#include "app/Classes/export/pdf/PDFExporter.h"

#include <memory>

// The render of one PDF operation by a PDF exporter of its own, for the export screen.
class PDFRenderJob : public ExportPDFJob {
public:
    PDFRenderJob(ExportEnvironment environment, std::shared_ptr<PDFOperation> operation);
    // Cancels the operation without waiting for it.
    ~PDFRenderJob() override;
    // A job for `operation` with the environment of the model's view context; none without
    // that context.
    static std::unique_ptr<ExportPDFJob> make(DataModel& model, std::shared_ptr<PDFOperation> operation);

    void start(Progress progress, Finished finished) override;
    void cancel() override;

private:
    // Shared with the exporter's completion, which finds it gone once the job is.
    std::shared_ptr<PDFExporter> m_exporter;
    std::shared_ptr<PDFOperation> m_operation;
};
