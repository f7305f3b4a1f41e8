// The functions of qpdf's C interface that QpdfDocument calls, each forwarding to its
// namesake in the library, opened at the first call: the library and the TLS and number
// libraries it needs took about as long to load at the program's start as the script engine,
// for a merge of PDF exports that most runs never make.
//
// Without the library every call answers a null value, and a document without a handle
// reads, builds and writes nothing.

#include "Plinth/LazyLibrary.h"

#include <qpdf/qpdf-c.h>

namespace {

LazyLibrary& qpdfLibrary() {
    static LazyLibrary* library = new LazyLibrary(VELT_QPDF_LIBRARY);
    return *library;
}

} // namespace

qpdf_data qpdf_init() {
    return LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_init);
}

void qpdf_cleanup(qpdf_data* qpdf) {
    LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_cleanup, qpdf);
}

void qpdf_silence_errors(qpdf_data qpdf) {
    LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_silence_errors, qpdf);
}

void qpdf_set_suppress_warnings(qpdf_data qpdf, QPDF_BOOL value) {
    LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_set_suppress_warnings, qpdf, value);
}

QPDF_ERROR_CODE qpdf_empty_pdf(qpdf_data qpdf) {
    return LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_empty_pdf, qpdf);
}

QPDF_ERROR_CODE qpdf_read_memory(qpdf_data qpdf, char const* description, char const* buffer,
                                 unsigned long long size, char const* password) {
    return LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_read_memory, qpdf, description, buffer, size, password);
}

int qpdf_get_num_pages(qpdf_data qpdf) {
    return LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_get_num_pages, qpdf);
}

qpdf_oh qpdf_get_page_n(qpdf_data qpdf, size_t zero_based_index) {
    return LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_get_page_n, qpdf, zero_based_index);
}

QPDF_ERROR_CODE qpdf_add_page(qpdf_data qpdf, qpdf_data newpage_qpdf, qpdf_oh newpage, QPDF_BOOL first) {
    return LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_add_page, qpdf, newpage_qpdf, newpage, first);
}

QPDF_ERROR_CODE qpdf_init_write_memory(qpdf_data qpdf) {
    return LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_init_write_memory, qpdf);
}

QPDF_ERROR_CODE qpdf_write(qpdf_data qpdf) {
    return LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_write, qpdf);
}

size_t qpdf_get_buffer_length(qpdf_data qpdf) {
    return LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_get_buffer_length, qpdf);
}

unsigned char const* qpdf_get_buffer(qpdf_data qpdf) {
    return LAZY_LIBRARY_CALL(qpdfLibrary(), qpdf_get_buffer, qpdf);
}
