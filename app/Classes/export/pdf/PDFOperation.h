#pragma once

#include "app/Classes/export/BaseExporter.h"
#include "app/Classes/export/ExportTypes.h"

#include "platform/dispatch/Operation.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class DataModel;
class PDFBasicLayout;

// One rendered document: its bytes and the title of the layout that made it.
struct RenderedPDF {
    QByteArray data;
    QString name;
};

// A PDF export in the background: the concrete operation makes its layouts, then each
// layout is cut into pages by measuring and drawn into a document of its own. It reads the
// store only through the data model's background context.
class PDFOperation : public Operation {
public:
    PDFOperation(DataModel& model, ExportPDFSize paperSize, int fontSize, QString headerRight,
                 QString footer);
    ~PDFOperation() override;

    // The rows of the records, made with the exporter's snapshot of members and formatters;
    // none until an exporter adopts the operation.
    const std::optional<BaseExporter>& pdfExporter() const { return m_pdfExporter; }
    void setPDFExporter(const BaseExporter& exporter) { m_pdfExporter = exporter; }
    const QList<RenderedPDF>& pdfs() const { return m_pdfs; }
    // The layouts made so far. Only for the operation's own thread, or once it finished.
    std::vector<PDFBasicLayout*> layouts() const;
    ExportPDFSize paperSize() const { return m_paperSize; }
    int fontSize() const { return m_fontSize; }
    const QString& headerRight() const { return m_headerRight; }
    const QString& footer() const { return m_footer; }
    DataModel& model() const { return m_model; }

    void main() override;
    // Also stops every layout between two rows or pages; whatever was made is dropped.
    void cancel() override;

    // Draws each layout into a document of its own, in order, until cancelled.
    void renderLayouts();

protected:
    virtual void createLayouts() = 0;
    void appendLayout(std::unique_ptr<PDFBasicLayout> layout);

private:
    DataModel& m_model;
    std::optional<BaseExporter> m_pdfExporter;
    QList<RenderedPDF> m_pdfs;
    mutable std::mutex m_layoutsMutex;
    std::vector<std::unique_ptr<PDFBasicLayout>> m_layouts;
    ExportPDFSize m_paperSize;
    int m_fontSize;
    QString m_headerRight;
    QString m_footer;
};
