#pragma once

#include <QtCore/QBuffer>
#include <QtWidgets/QStackedWidget>

class QPdfDocument;
class QPdfView;
class QTextBrowser;

// The export screen's preview: a PDF document page by page, or an HTML page of text. The
// page loads nothing beyond itself: no script runs, no image or style is fetched.
class ExportPreviewView : public QStackedWidget {
public:
    enum class Content { none, pdf, html };

    explicit ExportPreviewView(QWidget* parent = nullptr);
    ~ExportPreviewView() override;

    void showPDF(const QByteArray& data);
    void showHTML(const QByteArray& page);

    Content content() const { return m_content; }
    // The pages of the PDF document shown, once it has loaded; 0 before.
    int pdfPageCount() const;
    QPdfDocument* pdfDocument() const { return m_document; }
    QPdfView* pdfView() const { return m_pdfView; }
    QTextBrowser* textView() const { return m_textView; }

private:
    Content m_content = Content::none;
    QBuffer m_pdfData;
    QPdfDocument* m_document = nullptr;
    QPdfView* m_pdfView = nullptr;
    QTextBrowser* m_textView = nullptr;
};
