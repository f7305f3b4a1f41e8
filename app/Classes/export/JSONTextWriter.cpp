#include "app/Classes/export/JSONTextWriter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

#include <algorithm>
#include <bit>
#include <cstring>

QByteArray JSONTextWriter::string(const QString& value) {
    QByteArray text;
    appendString(text, value);
    return text;
}

void JSONTextWriter::appendString(QByteArray& text, QStringView value) {
    const qsizetype start = text.size();
    text.resize(start + 6 * value.size() + 2);
    text.truncate(writeString(text.data() + start, value) - text.constData());
}

char* JSONTextWriter::writeString(char* out, QStringView value) {
    const char16_t* const begin = value.utf16();
    const char16_t* const end = begin + value.size();
    // Every code unit is checked without stopping at the first that is not plain, so that the
    // check, like the copy after it, runs over many units per step.
    bool plain = true;
    for (const char16_t* code = begin; code != end; ++code)
        plain &= *code >= 0x20 && *code < 0x7f && *code != u'"' && *code != u'\\';
    if (!plain) {
        // Escapes and UTF-8 take at most 6 bytes per code unit.
        const QByteArray text = encoded(QJsonValue(value.toString()));
        std::memcpy(out, text.constData(), size_t(text.size()));
        return out + text.size();
    }
    *out++ = '"';
    out = std::transform(begin, end, out, [](char16_t code) { return char(code); });
    *out++ = '"';
    return out;
}

const QByteArray& JSONTextWriter::number(double value) {
    // Keyed by the bits, so that -0 keeps its own text.
    const auto key = std::bit_cast<quint64>(value);
    auto found = m_numbers.constFind(key);
    if (found == m_numbers.constEnd())
        found = m_numbers.insert(key, encoded(QJsonValue(value)));
    return *found;
}

QByteArray JSONTextWriter::encoded(const QJsonValue& value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}
