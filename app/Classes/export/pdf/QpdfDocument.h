#pragma once

#include <QtCore/QByteArray>

#include <qpdf/qpdf-c.h>

#include <optional>

// One PDF document of qpdf, through its C interface, whose library opens at the first use
// (QpdfFunctions.cpp). A document is empty, read from bytes or built by adding the pages of
// others; it is used on one thread at a time.
class QpdfDocument {
public:
    QpdfDocument();
    ~QpdfDocument();
    QpdfDocument(const QpdfDocument&) = delete;
    QpdfDocument& operator=(const QpdfDocument&) = delete;

    // A document without pages.
    bool makeEmpty();
    // The document in `data`, which must outlive this document: its pages are read when used.
    bool read(const QByteArray& data);
    // The number of pages, or nothing when the page tree does not read.
    std::optional<int> pageCount();
    // Adds a copy of `source`'s page at `index` at the end. The source must outlive the
    // writing of this document, since the copy refers to it.
    bool appendPage(QpdfDocument& source, int index);
    // The document written out, or nothing when it does not write.
    std::optional<QByteArray> written();

private:
    qpdf_data m_data;
};
