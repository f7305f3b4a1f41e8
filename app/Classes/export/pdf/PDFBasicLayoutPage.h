#pragma once

#include "app/Classes/export/BaseExporter.h"
#include "app/Classes/export/pdf/PDFGenerator.h"

#include <QtCore/QList>
#include <QtCore/QRectF>

class PDFBasicLayout;

// One page of a layout. render() lays its content out from the page's content area; it
// runs without a painter while the layout fills pages (measuring only, setting the
// overflow flag) and once more with it while the document is written.
class PDFBasicLayoutPage {
public:
    PDFBasicLayoutPage(PDFGenerator& generator, PDFBasicLayout& layout);
    virtual ~PDFBasicLayoutPage();
    PDFBasicLayoutPage(const PDFBasicLayoutPage&) = delete;
    PDFBasicLayoutPage& operator=(const PDFBasicLayoutPage&) = delete;

    PDFGenerator& generator() const { return m_generator; }
    PDFBasicLayout& layout() const { return m_layout; }
    bool hasOverFlow() const { return m_hasOverFlow; }
    QList<BaseExporter::ExportRow>& rows() { return m_rows; }
    const QList<BaseExporter::ExportRow>& rows() const { return m_rows; }

    virtual void render();

    // The rectangle the text takes (zero-sized at `position` for an empty text), the same in
    // both passes; painted only while the document is written. An unbounded `maxWidth`
    // (infinity) takes the text's own width.
    QRectF drawText(const QString& text, PDFGenerator::Font font, Qt::Alignment alignment,
                    TextVerticalAlignment verticalAlignment, const QColor& color, bool multiline,
                    const QPointF& position, double maxWidth) const;
    // The page number of the page count, the footer text above it and a thin rule above
    // that, at the bottom of the content area; the block from 10 points over the text down.
    QRectF drawFooter(const QString& footer) const;

protected:
    void setHasOverFlow(bool overflow) { m_hasOverFlow = overflow; }

private:
    PDFGenerator& m_generator;
    PDFBasicLayout& m_layout;
    bool m_hasOverFlow = false;
    QList<BaseExporter::ExportRow> m_rows;
};
