#include "app/Classes/import/MiteExportReader.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// What the XML reader makes of a file: its records, or none when it finds a fault.
std::optional<MiteRawRecords> byXmlReader(const QByteArray& bytes) {
    MiteExportReading reading = readMiteExportWithXmlReader(bytes);
    if (reading.error)
        return std::nullopt;
    return std::move(reading.records);
}

QStringList notesOf(const MiteRawRecords& records) {
    QStringList notes;
    for (const MiteRawRecord& record : records[size_t(MiteRecordKind::timeEntry)])
        notes.append(record.value(u"note", QStringLiteral("(none)")));
    return notes;
}

// A random export in the plain form, with the texts, references, blanks, line ends and
// attributes that make the XML reader's result differ from a naive reading.
class PlainExports {
public:
    QByteArray next() {
        QByteArray xml;
        switch (pick(4)) {
        case 0:
            xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
            break;
        case 1:
            xml = "<?xml version='1.0' standalone='yes' ?>";
            break;
        case 2:
            xml = "\n \t";
            break;
        default:
            break;
        }
        xml += "<account" + attributes() + ">";
        const int records = pick(6);
        for (int i = 0; i < records; ++i)
            xml += element(0);
        xml += text() + "</account>" + (pick(2) ? "\r\n" : "");
        return xml;
    }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    QByteArray element(int depth) {
        static const char* const names[] = {"time-entry", "customer", "project", "service", "note",
                                            "name",       "id",       "minutes", "a.b",     "_x-1"};
        const QByteArray name = names[pick(depth == 0 ? 4 : 10)];
        if (pick(8) == 0)
            return "<" + name + attributes() + (pick(2) ? "/>" : " />");
        QByteArray xml = "<" + name + attributes() + ">";
        const int parts = pick(4);
        for (int i = 0; i < parts; ++i)
            xml += depth < 3 && pick(2) ? element(depth + 1) : text();
        return xml + "</" + name + (pick(4) == 0 ? "\n>" : ">");
    }

    QByteArray attributes() {
        static const char* const forms[] = {" type=\"integer\"", " nil='true'", "\ttype = \"a>b\"",
                                            " lang='x\"y'"};
        QByteArray xml;
        if (pick(3) == 0)
            xml += forms[pick(4)];
        return xml;
    }

    QByteArray text() {
        static const char* const pieces[] = {"Entry",
                                             " ",
                                             "\n",
                                             "\t",
                                             "  ",
                                             "&amp;",
                                             "&lt;",
                                             "&gt;",
                                             "&quot;",
                                             "&apos;",
                                             "&#65;",
                                             "&#x42;",
                                             "&#13;",
                                             "&#10;",
                                             "\r\n",
                                             "\r",
                                             "\xC2\xA0",
                                             "\xC2\x85",
                                             "caf\xC3\xA9",
                                             "\xE6\x97\xA5\xE6\x9C\xAC",
                                             "\xF0\x9F\x98\x80",
                                             "]]",
                                             " > ",
                                             "0.0",
                                             "2024-03-07T09:41:27+01:00"};
        QByteArray xml;
        const int count = pick(5);
        for (int i = 0; i < count; ++i)
            xml += pieces[pick(int(std::size(pieces)))];
        return xml;
    }

    std::mt19937 m_random{20261220};
};

} // namespace

TEST(MiteExportReaderTest, APlainExportReadsAsTheXmlReaderReadsIt) {
    const char* const cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<account>\n<time-entry><id>1</id>"
        "<minutes type=\"integer\">15</minutes><note>Caf\xC3\xA9 &amp; more</note></time-entry>\n"
        "</account>\n",
        "<account><time-entry><note>  padded  </note></time-entry></account>",
        "<account><time-entry><note>\xC2\xA0</note><id>\xC2\xA0x</id></time-entry></account>",
        "<account><time-entry><note>a\r\nb\rc&#13;&#10;d</note></time-entry></account>",
        "<account><time-entry><note>a]]b>c &#x20AC;&#8364;</note></time-entry></account>",
        "<account><time-entry><note>one</note><note>two</note>after</time-entry>tail</account>",
        "<account><project><id>1</id><time-entry><id>2</id></time-entry><name>late</name></project></"
        "account>",
        "<account><time-entry nil='true'/><time-entry></time-entry ></account>",
        "<?xml version='1.0' encoding='ISO-8859-1' standalone='no'?><account/>",
    };
    for (const char* c : cases) {
        const std::optional<MiteRawRecords> plain = readPlainMiteExport(c);
        ASSERT_TRUE(plain) << c;
        const std::optional<MiteRawRecords> xml = byXmlReader(c);
        ASSERT_TRUE(xml) << c;
        EXPECT_TRUE(*plain == *xml) << c << "\nplain: " << notesOf(*plain).join(u'|').toStdString()
                                    << "\nxml: " << notesOf(*xml).join(u'|').toStdString();
    }
}

TEST(MiteExportReaderTest, AnythingButThePlainFormIsLeftToTheXmlReader) {
    const struct {
        const char* sentence;
        QByteArray bytes;
    } cases[] = {
        {"a comment", "<account><!-- <time-entry> --><time-entry><id>1</id></time-entry></account>"},
        {"character data", "<account><time-entry><note><![CDATA[a<b]]></note></time-entry></account>"},
        {"a processing instruction", "<account><?x y?></account>"},
        {"a document type", "<!DOCTYPE account><account/>"},
        {"a namespace", "<account xmlns:m='u'><m:time-entry/></account>"},
        {"a default namespace", "<account xmlns='u'/>"},
        {"a non-ASCII name", "<account><n\xC3\xA9/></account>"},
        {"a reference in an attribute", "<account a='&amp;'/>"},
        {"a character beyond the first plane", "<account>&#x1F600;</account>"},
        {"an undeclared entity", "<account><time-entry><note>&nbsp;</note></time-entry></account>"},
        {"a bare ampersand", "<account>a & b</account>"},
        {"a reference without its end", "<account>&amp</account>"},
        {"a null reference", "<account>&#0;</account>"},
        {"a surrogate reference", "<account>&#xD800;</account>"},
        {"the end of character data in text", "<account>a]]>b</account>"},
        {"a control character", "<account>a\x01</account>"},
        {"a non-character", "<account>\xEF\xBF\xBF</account>"},
        {"broken UTF-8", "<account>\xC3</account>"},
        {"an attribute twice", "<account a='1' a='2'/>"},
        {"attributes without a blank", "<account a='1'b='2'/>"},
        {"a name starting with a digit", "<1account/>"},
        {"mismatched tags", "<account><id>1</name></account>"},
        {"a second root", "<account/><account/>"},
        {"text after the root", "<account/>x"},
        {"no end", "<account><id>1</id>"},
        {"no root", " \n"},
        {"XML 1.1", "<?xml version=\"1.1\"?><account/>"},
        {"a declaration not at the start", " <?xml version=\"1.0\"?><account/>"},
        {"a declaration out of order",
         "<?xml version=\"1.0\" standalone=\"no\" encoding=\"UTF-8\"?><account/>"},
        {"a byte order mark", "\xEF\xBB\xBF<account/>"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(readPlainMiteExport(c.bytes)) << c.sentence;
        const MiteExportReading read = readMiteExport(c.bytes);
        const MiteExportReading xml = readMiteExportWithXmlReader(c.bytes);
        EXPECT_EQ(read.error.has_value(), xml.error.has_value()) << c.sentence;
        if (read.error && xml.error) {
            EXPECT_EQ(read.error->detailedError, xml.error->detailedError) << c.sentence;
        }
        EXPECT_TRUE(read.records == xml.records) << c.sentence;
    }
}

TEST(MiteExportReaderTest, RandomExportsAndTheirDamagedCopiesNeverReadOtherwiseThanByTheXmlReader) {
    PlainExports exports;
    std::mt19937 random(7);
    const QByteArray damage[] = {"<", ">",   "&",    "/",    "'",   "\"",  "=",
                                 " ", "]]>", "\x01", "\xC3", "&#;", "</a>"};
    qsizetype damagedButPlain = 0;
    for (int i = 0; i < 1500; ++i) {
        const QByteArray xml = exports.next();
        const std::optional<MiteRawRecords> plain = readPlainMiteExport(xml);
        ASSERT_TRUE(plain) << xml.toStdString();
        const std::optional<MiteRawRecords> byXml = byXmlReader(xml);
        ASSERT_TRUE(byXml) << xml.toStdString();
        ASSERT_TRUE(*plain == *byXml) << xml.toStdString();
        for (int d = 0; d < 8; ++d) {
            QByteArray damaged = xml;
            const qsizetype at = std::uniform_int_distribution<qsizetype>(0, damaged.size() - 1)(random);
            if (d % 2)
                damaged.remove(at, 1);
            else
                damaged.insert(
                    at, damage[std::uniform_int_distribution<size_t>(0, std::size(damage) - 1)(random)]);
            const std::optional<MiteRawRecords> damagedPlain = readPlainMiteExport(damaged);
            if (!damagedPlain)
                continue;
            ++damagedButPlain;
            const std::optional<MiteRawRecords> damagedByXml = byXmlReader(damaged);
            ASSERT_TRUE(damagedByXml) << "read a file the XML reader refuses: " << damaged.toStdString();
            ASSERT_TRUE(*damagedPlain == *damagedByXml) << damaged.toStdString();
        }
    }
    EXPECT_GT(damagedButPlain, 0) << "some damage still leaves a well-formed file, and those must agree too";
}
