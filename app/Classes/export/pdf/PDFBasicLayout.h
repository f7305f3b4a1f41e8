#pragma once

#include "app/Classes/export/BaseExporter.h"
#include "app/Classes/export/pdf/PDFBasicLayoutPage.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <atomic>
#include <memory>
#include <vector>

class DateFormatter;
class PDFGenerator;

// One document: its titles, header and footer texts, the rows still to place and the pages
// it cut them into by filling a page, measuring it and starting a new one on overflow.
class PDFBasicLayout {
public:
    PDFBasicLayout(QString documentTitle, QString documentSubtitle, QString headerRight, QString footer);
    virtual ~PDFBasicLayout();
    PDFBasicLayout(const PDFBasicLayout&) = delete;
    PDFBasicLayout& operator=(const PDFBasicLayout&) = delete;

    // Set from another thread when the operation is cancelled; read between rows and pages.
    bool isCancelled() const { return m_cancelled; }
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }
    const QString& documentTitle() const { return m_documentTitle; }
    const QString& documentSubtitle() const { return m_documentSubtitle; }
    const QString& headerRight() const { return m_headerRight; }
    const QString& footer() const { return m_footer; }
    const std::vector<std::unique_ptr<PDFBasicLayoutPage>>& pages() const { return m_pages; }
    QList<BaseExporter::ExportRow>& renderRows() { return m_renderRows; }
    const QList<BaseExporter::ExportRow>& renderRows() const { return m_renderRows; }
    // The page's position in `pages`, 0 when it is not there.
    qsizetype indexOf(const PDFBasicLayoutPage* page) const;

    // Fills `pages` while no document is open; stops early once cancelled.
    virtual void buildPages(PDFGenerator& generator);
    // `date` as `formatter` writes it, formatted once per document: a page is measured again
    // with every row it takes, which would ask for the same dates over and over.
    QString dateText(const std::shared_ptr<const DateFormatter>& formatter, const QDateTime& date) const;

protected:
    PDFBasicLayoutPage& appendPage(std::unique_ptr<PDFBasicLayoutPage> page);
    void clearPages() { m_pages.clear(); }

    QString m_documentTitle;
    QString m_documentSubtitle;

private:
    std::atomic<bool> m_cancelled{false};
    QString m_headerRight;
    QString m_footer;
    std::vector<std::unique_ptr<PDFBasicLayoutPage>> m_pages;
    QList<BaseExporter::ExportRow> m_renderRows;
    mutable QHash<std::pair<const DateFormatter*, qint64>, QString> m_dateTexts;
};
