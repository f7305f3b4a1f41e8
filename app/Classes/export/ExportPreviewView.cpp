#include "app/Classes/export/ExportPreviewView.h"

#include "app/Classes/controls/NamedColors.h"

#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtWidgets/QTextBrowser>

namespace {

// Shows the page it is given and nothing else: links are not followed and no resource
// (image, style sheet, remote or local file) is loaded.
class SealedTextBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

ExportPreviewView::ExportPreviewView(QWidget* parent)
    : QStackedWidget(parent), m_document(new QPdfDocument(this)), m_pdfView(new QPdfView(this)),
      m_textView(new SealedTextBrowser(this)) {
    m_pdfView->setDocument(m_document);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_textView->setOpenLinks(false);
    m_textView->setOpenExternalLinks(false);
    m_textView->setUndoRedoEnabled(false);
    addWidget(m_textView);
    addWidget(m_pdfView);
    const QColor border = NamedColors::named(QStringLiteral("titleColor"), 0.2);
    setObjectName(QStringLiteral("exportPreview"));
    setStyleSheet(QStringLiteral("#exportPreview { border: 1px solid %1; border-radius: 3px; }")
                      .arg(border.name(QColor::HexArgb)));
}

ExportPreviewView::~ExportPreviewView() {
    // The view's renderer lets go of the document before the document goes, which as the
    // first child would otherwise be deleted under it. The document reads from the buffer
    // until it is closed.
    m_pdfView->setDocument(nullptr);
    m_document->close();
}

void ExportPreviewView::showPDF(const QByteArray& data) {
    m_document->close();
    m_pdfData.close();
    m_pdfData.setData(data);
    m_pdfData.open(QIODevice::ReadOnly);
    m_document->load(&m_pdfData);
    m_content = Content::pdf;
    setCurrentWidget(m_pdfView);
}

int ExportPreviewView::pdfPageCount() const {
    return m_document->status() == QPdfDocument::Status::Ready ? m_document->pageCount() : 0;
}

void ExportPreviewView::showHTML(const QByteArray& page) {
    m_textView->setHtml(QString::fromUtf8(page));
    m_content = Content::html;
    setCurrentWidget(m_textView);
}
