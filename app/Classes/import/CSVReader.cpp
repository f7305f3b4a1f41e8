#include "app/Classes/import/CSVReader.h"

#include <csv.h>

#include <algorithm>

namespace {

// Feeding the parser in slices lets a handler that stops early leave the rest unread.
constexpr qsizetype kSliceSize = 64 * 1024;
// The parser's state inside a field it has begun (libcsv's FIELD_BEGUN): with `quoted` set,
// the text has ended before the field's closing quote.
constexpr int kFieldBegun = 2;

struct Collector {
    const CSVReader::RowHandler& handler;
    QStringList fields;
    // The fields of the row before. A column mostly repeats its text from row to row (a kind,
    // a project, a state): a repeated text is shared, not decoded and allocated again.
    QStringList previous;
    bool stopped = false;
};

void fieldEnded(void* data, size_t length, void* target) {
    auto* collector = static_cast<Collector*>(target);
    if (collector->stopped)
        return;
    const QUtf8StringView text(static_cast<const char*>(data), qsizetype(length));
    const qsizetype column = collector->fields.size();
    if (column < collector->previous.size() && QAnyStringView::equal(collector->previous.at(column), text))
        collector->fields.append(collector->previous.at(column));
    else
        collector->fields.append(text.toString());
}

void rowEnded(int, void* target) {
    auto* collector = static_cast<Collector*>(target);
    if (collector->stopped)
        return;
    collector->stopped = !collector->handler(collector->fields);
    std::swap(collector->previous, collector->fields);
    collector->fields.clear();
}

// Spaces belong to the field.
int noSpace(unsigned char) {
    return 0;
}

} // namespace

CSVReader::CSVReader(QByteArray utf8, char delimiter) : m_text(std::move(utf8)), m_delimiter(delimiter) {}

CSVReader::Result CSVReader::read(const RowHandler& handler) const {
    csv_parser parser;
    if (csv_init(&parser, 0) != 0)
        return Result::cannotOpen;
    csv_set_delim(&parser, static_cast<unsigned char>(m_delimiter));
    csv_set_space_func(&parser, noSpace);
    Collector collector{handler, {}, {}, false};
    Result result = Result::finished;
    for (qsizetype offset = 0; offset < m_text.size() && !collector.stopped; offset += kSliceSize) {
        // The parser grows its field buffer by one block at a time: with a block as large as
        // the buffer, a field of many megabytes is moved to fresh memory a few times, not once
        // every few hundred bytes.
        csv_set_blk_size(&parser, std::max(size_t(kSliceSize), csv_get_buffer_size(&parser)));
        const qsizetype length = std::min(kSliceSize, m_text.size() - offset);
        if (csv_parse(&parser, m_text.constData() + offset, size_t(length), fieldEnded, rowEnded,
                      &collector) != size_t(length)) {
            result = Result::cannotOpen;
            break;
        }
    }
    if (collector.stopped) {
        result = Result::stopped;
    } else if (result == Result::finished) {
        if (parser.pstate == kFieldBegun && parser.quoted)
            result = Result::unterminatedQuote;
        else
            csv_fini(&parser, fieldEnded, rowEnded, &collector);
        if (collector.stopped)
            result = Result::stopped;
    }
    csv_free(&parser);
    return result;
}
