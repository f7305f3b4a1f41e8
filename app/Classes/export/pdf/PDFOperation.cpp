#include "app/Classes/export/pdf/PDFOperation.h"

#include "app/Classes/export/pdf/PDFBasicLayout.h"
#include "app/Classes/export/pdf/PDFBasicLayoutPage.h"
#include "app/Classes/export/pdf/PDFGenerator.h"

PDFOperation::PDFOperation(DataModel& model, ExportPDFSize paperSize, int fontSize, QString headerRight,
                           QString footer)
    : m_model(model), m_paperSize(paperSize), m_fontSize(fontSize), m_headerRight(std::move(headerRight)),
      m_footer(std::move(footer)) {}

PDFOperation::~PDFOperation() = default;

std::vector<PDFBasicLayout*> PDFOperation::layouts() const {
    std::lock_guard lock(m_layoutsMutex);
    std::vector<PDFBasicLayout*> list;
    for (const auto& layout : m_layouts)
        list.push_back(layout.get());
    return list;
}

void PDFOperation::appendLayout(std::unique_ptr<PDFBasicLayout> layout) {
    std::lock_guard lock(m_layoutsMutex);
    if (isCancelled())
        layout->setCancelled(true);
    m_layouts.push_back(std::move(layout));
}

void PDFOperation::main() {
    if (isCancelled())
        return;
    createLayouts();
    renderLayouts();
}

void PDFOperation::cancel() {
    std::lock_guard lock(m_layoutsMutex);
    Operation::cancel();
    for (const auto& layout : m_layouts)
        layout->setCancelled(true);
}

void PDFOperation::renderLayouts() {
    for (PDFBasicLayout* layout : layouts()) {
        if (isCancelled())
            return;
        PDFGenerator generator(PDFGenerator::PaperSize(int(m_paperSize)), m_fontSize,
                               QMarginsF(50, 50, 50, 50));
        layout->buildPages(generator);
        generator.beginDocument();
        for (const auto& page : layout->pages()) {
            if (layout->isCancelled())
                break;
            generator.beginPage();
            page->render();
            generator.endPage();
        }
        generator.endDocument();
        if (generator.pdfData())
            m_pdfs.append({*generator.pdfData(), layout->documentTitle()});
    }
}
