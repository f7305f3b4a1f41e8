#include "app/Classes/export/JSONTextWriter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

#include <bit>

QByteArray JSONTextWriter::string(const QString& value) {
    QByteArray text;
    appendString(text, value);
    return text;
}

void JSONTextWriter::appendString(QByteArray& text, QStringView value) {
    const qsizetype start = text.size();
    text.resize(start + value.size() + 2);
    char* out = text.data() + start;
    *out++ = '"';
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code >= 0x7f || code == u'"' || code == u'\\') {
            text.truncate(start);
            text += encoded(QJsonValue(value.toString()));
            return;
        }
        *out++ = char(code);
    }
    *out = '"';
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
