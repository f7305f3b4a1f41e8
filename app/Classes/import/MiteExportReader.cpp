#include "app/Classes/import/MiteExportReader.h"

#include "Plinth/Localization.h"

#include <QtCore/QVarLengthArray>
#include <QtCore/QXmlStreamReader>

#include <algorithm>
#include <cstring>

void MiteRawRecord::append(const QString& key, QString&& text) {
    for (auto& field : m_fields) {
        if (field.first.constData() == key.constData() || field.first == key) {
            field.second += text;
            return;
        }
    }
    // Room for the properties of a time entry at once, instead of growing for nearly each.
    if (m_fields.isEmpty())
        m_fields.reserve(kUsualFields);
    m_fields.append({key, std::move(text)});
}

namespace {

const std::array<QString, 4> kRecordElements{QStringLiteral("customer"), QStringLiteral("project"),
                                             QStringLiteral("service"), QStringLiteral("time-entry")};

// The name of an element, and the kind of record it makes, if any.
struct ElementName {
    QString name;
    std::optional<size_t> kind;
};

// The names of the elements read: a file repeats a handful of them in every record, and each
// is copied and looked up among the record elements once instead of once an element. A file
// of many names copies those after the first few each time, so that finding one stays short.
class ElementNames {
public:
    ElementName of(QStringView name) {
        for (const Known& known : std::as_const(m_names)) {
            if (known.element.name == name)
                return known.element;
        }
        return keep({}, name.toString());
    }
    ElementName of(QByteArrayView ascii) {
        for (const Known& known : std::as_const(m_names)) {
            if (known.ascii == ascii)
                return known.element;
        }
        return keep(ascii.toByteArray(), QString::fromLatin1(ascii));
    }

private:
    struct Known {
        QByteArray ascii;
        ElementName element;
    };

    ElementName keep(QByteArray ascii, QString name) {
        ElementName element{std::move(name), std::nullopt};
        for (size_t kind = 0; kind < kRecordElements.size() && !element.kind; ++kind) {
            if (element.name == kRecordElements[kind])
                element.kind = kind;
        }
        if (m_names.size() < kMostKept)
            m_names.append({std::move(ascii), element});
        return element;
    }

    static constexpr qsizetype kMostKept = 64;
    QList<Known> m_names;
};

// The record rule, fed with the elements and texts in file order.
class RecordRule {
public:
    void startElement(ElementName&& element) {
        m_activeProperty = std::move(element.name);
        if (element.kind) {
            m_records = &m_raw[*element.kind];
            m_records->append(MiteRawRecord());
        }
    }
    // Whether text now goes to a record: blank text never does.
    bool takes(QStringView text) const {
        return m_records && !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
    }
    void append(QString&& text) { m_records->last().append(m_activeProperty, std::move(text)); }
    bool takesAny() const { return m_records; }
    const QString& activeProperty() const { return m_activeProperty; }
    MiteRawRecords take() { return std::move(m_raw); }

private:
    MiteRawRecords m_raw;
    // The records of the record element opened last.
    QList<MiteRawRecord>* m_records = nullptr;
    QString m_activeProperty;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A character that XML allows in a reference; characters beyond the first plane are left to
// the XML reader.
bool isReferable(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
}

class PlainReader {
public:
    explicit PlainReader(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<MiteRawRecords> read() {
        if (!m_bytes.isValidUtf8())
            return std::nullopt;
        if (m_bytes.startsWith("<?xml") && !declaration())
            return std::nullopt;
        blanks();
        if (atEnd() || peek() != '<')
            return std::nullopt;
        do {
            if (!next('<')) {
                if (!text())
                    return std::nullopt;
                continue;
            }
            if (!(next('/') ? endTag() : startTag()))
                return std::nullopt;
        } while (!m_open.isEmpty() && !atEnd());
        blanks();
        if (!m_open.isEmpty() || m_at != m_bytes.size())
            return std::nullopt;
        return m_rule.take();
    }

private:
    bool atEnd() const { return m_at >= m_bytes.size(); }
    char peek() const { return m_bytes[m_at]; }
    // Steps over `c` when it comes next.
    bool next(char c) {
        if (atEnd() || peek() != c)
            return false;
        ++m_at;
        return true;
    }
    bool next(QByteArrayView word) {
        if (!m_bytes.sliced(m_at).startsWith(word))
            return false;
        m_at += word.size();
        return true;
    }
    // Whether any blank was stepped over.
    bool blanks() {
        const qsizetype from = m_at;
        while (!atEnd() && isBlank(peek()))
            ++m_at;
        return m_at > from;
    }
    QByteArrayView name() {
        const qsizetype from = m_at;
        if (atEnd() || !isNameStart(peek()))
            return {};
        while (!atEnd() && isNameChar(peek()))
            ++m_at;
        return m_bytes.sliced(from, m_at - from);
    }
    // `=` and a quoted value, whose characters satisfy `allowed`.
    template <typename Allowed> std::optional<QByteArrayView> assignment(Allowed allowed) {
        blanks();
        if (!next('='))
            return std::nullopt;
        blanks();
        if (atEnd() || (peek() != '"' && peek() != '\''))
            return std::nullopt;
        const char quote = m_bytes[m_at++];
        const qsizetype from = m_at;
        while (!atEnd() && peek() != quote) {
            if (!allowed(peek()))
                return std::nullopt;
            ++m_at;
        }
        if (!next(quote))
            return std::nullopt;
        return m_bytes.sliced(from, m_at - 1 - from);
    }

    bool declaration() {
        m_at = 5;
        const auto any = [](char c) { return isNameChar(c); };
        if (!blanks() || !next("version") || assignment(any) != QByteArrayView("1.0"))
            return false;
        bool spaced = blanks();
        if (spaced && next("encoding")) {
            const std::optional<QByteArrayView> encoding = assignment(any);
            if (!encoding || encoding->isEmpty() || !isNameStart(encoding->front()) ||
                encoding->front() == '_')
                return false;
            spaced = blanks();
        }
        if (spaced && next("standalone")) {
            const std::optional<QByteArrayView> standalone = assignment(any);
            if (standalone != QByteArrayView("yes") && standalone != QByteArrayView("no"))
                return false;
            blanks();
        }
        return next("?>");
    }

    bool startTag() {
        const QByteArrayView element = name();
        if (element.isEmpty())
            return false;
        QVarLengthArray<QByteArrayView, 4> attributes;
        while (true) {
            const bool spaced = blanks();
            if (next('>')) {
                m_open.append(element);
                m_rule.startElement(m_names.of(element));
                return true;
            }
            if (next('/')) {
                m_rule.startElement(m_names.of(element));
                return next('>');
            }
            const QByteArrayView attribute = name();
            if (!spaced || attribute.isEmpty() || attribute == "xmlns" || attributes.contains(attribute))
                return false;
            attributes.append(attribute);
            const auto plain = [](char c) {
                return c != '<' && c != '&' && (static_cast<unsigned char>(c) >= 0x20 || isBlank(c));
            };
            const std::optional<QByteArrayView> value = assignment(plain);
            if (!value || !allowedCharacters(*value))
                return false;
        }
    }

    bool endTag() {
        const QByteArrayView element = name();
        blanks();
        if (!next('>') || m_open.isEmpty() || m_open.last() != element)
            return false;
        m_open.removeLast();
        return true;
    }

    // The characters up to the next tag. Only what a record takes is decoded.
    bool text() {
        const char* begin = m_bytes.data() + m_at;
        const auto* lt = static_cast<const char*>(std::memchr(begin, '<', size_t(m_bytes.size() - m_at)));
        const QByteArrayView run(begin, lt ? lt - begin : m_bytes.size() - m_at);
        m_at += run.size();
        bool blank = true;
        bool plain = true;
        for (qsizetype i = 0; i < run.size(); ++i) {
            const auto c = static_cast<unsigned char>(run[i]);
            if (isBlank(char(c)))
                plain = plain && c != '\r';
            else if (!allowedAt(run, i) || (c == '>' && i >= 2 && run[i - 1] == ']' && run[i - 2] == ']'))
                return false;
            else
                blank = false;
            if (c == '&')
                plain = false;
        }
        if (plain) {
            if (blank || !m_rule.takesAny())
                return true;
            QString decoded = QString::fromUtf8(run);
            if (m_rule.takes(decoded))
                m_rule.append(std::move(decoded));
            return true;
        }
        std::optional<QString> decoded = decode(run);
        if (!decoded)
            return false;
        if (m_rule.takes(*decoded))
            m_rule.append(std::move(*decoded));
        return true;
    }

    // No control characters but blanks, and neither of the two non-characters at the end of
    // the first plane.
    static bool allowedAt(QByteArrayView run, qsizetype i) {
        const auto c = static_cast<unsigned char>(run[i]);
        if (c < 0x20)
            return isBlank(char(c));
        return c != 0xEF || i + 2 >= run.size() || static_cast<unsigned char>(run[i + 1]) != 0xBF ||
               static_cast<unsigned char>(run[i + 2]) < 0xBE;
    }
    static bool allowedCharacters(QByteArrayView run) {
        for (qsizetype i = 0; i < run.size(); ++i) {
            if (!allowedAt(run, i))
                return false;
        }
        return true;
    }

    // Text with references resolved and line ends made line feeds, as the XML reader gives it.
    static std::optional<QString> decode(QByteArrayView run) {
        QString text;
        text.reserve(run.size());
        qsizetype literal = 0;
        const auto flush = [&](qsizetype to) {
            QByteArrayView piece = run.sliced(literal, to - literal);
            while (!piece.isEmpty()) {
                const qsizetype cr = piece.indexOf('\r');
                text += QString::fromUtf8(piece.first(cr < 0 ? piece.size() : cr));
                if (cr < 0)
                    break;
                text += u'\n';
                piece = piece.sliced(cr + 1);
                if (piece.startsWith('\n'))
                    piece = piece.sliced(1);
            }
        };
        for (qsizetype i = 0; i < run.size(); ++i) {
            if (run[i] != '&')
                continue;
            flush(i);
            const qsizetype semicolon = run.indexOf(';', i);
            if (semicolon < 0)
                return std::nullopt;
            const std::optional<char32_t> c = reference(run.sliced(i + 1, semicolon - i - 1));
            if (!c)
                return std::nullopt;
            text += QChar(char16_t(*c));
            i = semicolon;
            literal = i + 1;
        }
        flush(run.size());
        return text;
    }

    // The character a reference stands for, without its `&` and `;`.
    static std::optional<char32_t> reference(QByteArrayView name) {
        static const std::pair<QByteArrayView, char32_t> predefined[] = {
            {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}};
        for (const auto& [entity, c] : predefined) {
            if (name == entity)
                return c;
        }
        if (!name.startsWith('#'))
            return std::nullopt;
        const bool hex = name.startsWith("#x");
        const QByteArrayView digits = name.sliced(hex ? 2 : 1);
        if (digits.isEmpty() || digits.size() > 7)
            return std::nullopt;
        char32_t value = 0;
        for (const char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return std::nullopt;
            value = value * (hex ? 16 : 10) + char32_t(digit);
        }
        if (!isReferable(value))
            return std::nullopt;
        return value;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    QList<QByteArrayView> m_open;
    ElementNames m_names;
    RecordRule m_rule;
};

} // namespace

MiteExportReading readMiteExport(const QByteArray& utf8) {
    if (std::optional<MiteRawRecords> plain = readPlainMiteExport(utf8))
        return {std::nullopt, std::move(*plain)};
    return readMiteExportWithXmlReader(utf8);
}

std::optional<MiteRawRecords> readPlainMiteExport(QByteArrayView utf8) {
    return PlainReader(utf8).read();
}

MiteExportReading readMiteExportWithXmlReader(const QByteArray& utf8) {
    // Text added first fixes the reader's encoding at UTF-8: the bytes are UTF-8 whatever
    // encoding the file declares.
    QXmlStreamReader reader;
    reader.addData(QString());
    reader.addData(utf8);
    ElementNames names;
    RecordRule rule;
    const auto broken = [&](const QString& reason) {
        MiteExportReading failed;
        failed.error = ImportError();
        failed.error->detailedError =
            localized(QStringLiteral("MiteImportBrokenFile"))
                .arg(reader.lineNumber())
                .arg(reader.columnNumber())
                .arg(rule.activeProperty().isEmpty() ? QStringLiteral("-") : rule.activeProperty(), reason);
        return failed;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // An export declares nothing; a declaration brings entities that expand or point
            // outside the file.
            return broken(localized(QStringLiteral("MiteImportDocumentType")));
        case QXmlStreamReader::StartElement:
            rule.startElement(names.of(reader.name()));
            break;
        case QXmlStreamReader::Characters:
            if (rule.takes(reader.text()))
                rule.append(reader.text().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return broken(reader.errorString());
    return {std::nullopt, rule.take()};
}
