#include "app/Classes/export/pdf/QpdfDocument.h"

namespace {

bool succeeded(QPDF_ERROR_CODE code) {
    return !(code & QPDF_ERRORS);
}

} // namespace

QpdfDocument::QpdfDocument() : m_data(qpdf_init()) {
    if (!m_data)
        return;
    // Errors are answered as values here; unsilenced, the library prints them.
    qpdf_silence_errors(m_data);
    qpdf_set_suppress_warnings(m_data, QPDF_TRUE);
}

QpdfDocument::~QpdfDocument() {
    if (m_data)
        qpdf_cleanup(&m_data);
}

bool QpdfDocument::makeEmpty() {
    return m_data && succeeded(qpdf_empty_pdf(m_data));
}

bool QpdfDocument::read(const QByteArray& data) {
    return m_data &&
           succeeded(qpdf_read_memory(m_data, "document", data.constData(), quint64(data.size()), nullptr));
}

std::optional<int> QpdfDocument::pageCount() {
    const int count = m_data ? qpdf_get_num_pages(m_data) : -1;
    if (count < 0)
        return std::nullopt;
    return count;
}

bool QpdfDocument::appendPage(QpdfDocument& source, int index) {
    if (!m_data || !source.m_data)
        return false;
    const qpdf_oh page = qpdf_get_page_n(source.m_data, size_t(index));
    return succeeded(qpdf_add_page(m_data, source.m_data, page, QPDF_FALSE));
}

std::optional<QByteArray> QpdfDocument::written() {
    if (!m_data || !succeeded(qpdf_init_write_memory(m_data)) || !succeeded(qpdf_write(m_data)))
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(qpdf_get_buffer(m_data)),
                      qsizetype(qpdf_get_buffer_length(m_data)));
}
