#pragma once

#include "app/Classes/export/BaseExporter.h"
#include "app/Classes/export/pdf/PDFOperation.h"

#include <functional>
#include <memory>
#include <optional>

class OperationQueue;

// Renders PDF documents one operation at a time on a queue of its own. Handing it a new
// operation cancels the ones on its queue; a cancelled operation delivers nothing and its
// completion never runs. Used on the main thread.
class PDFExporter : public BaseExporter {
public:
    explicit PDFExporter(ExportEnvironment environment);
    ~PDFExporter() override;
    PDFExporter(const PDFExporter&) = delete;
    PDFExporter& operator=(const PDFExporter&) = delete;

    // The documents of the last operation that finished without being cancelled.
    const QList<RenderedPDF>& pdfs() const;

    // `completion` runs on the main queue once the operation finished, after `pdfs` took its
    // documents, unless the exporter is gone or a later export replaced it. The exporter keeps
    // it, so it is let go of on the main thread whichever thread the operation ends on.
    void exportPDF(const std::shared_ptr<PDFOperation>& operation, std::function<void()> completion);
    // Every page of every document of `pdfs`, in order, in one document; documents that do
    // not open are left out. None when no document can be made.
    std::optional<QByteArray> mergedPDF() const;
    static std::optional<QByteArray> mergedPDF(const QList<QByteArray>& documents);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<OperationQueue> m_operationQueue;
};
