#include "platform/legacystore/BinaryPropertyList.h"

#include "platform/legacystore/ObjectGraph.h"
#include "platform/legacystore/ReferenceDate.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr qsizetype kTrailerSize = 32;

quint64 readBigEndian(const char* bytes, int size) {
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

class Reader {
public:
    Reader(const QByteArray& data, QString& error) : m_data(data), m_error(error) {}

    std::optional<QVariant> run() {
        if (m_data.size() < 8 + kTrailerSize || !m_data.startsWith("bplist00"))
            return fail(QStringLiteral("not a binary property list"));
        const char* trailer = m_data.constData() + m_data.size() - kTrailerSize;
        m_offsetSize = quint8(trailer[6]);
        m_refSize = quint8(trailer[7]);
        const quint64 count = readBigEndian(trailer + 8, 8);
        const quint64 top = readBigEndian(trailer + 16, 8);
        const quint64 tableOffset = readBigEndian(trailer + 24, 8);
        const quint64 tableEnd = quint64(m_data.size() - kTrailerSize);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return fail(QStringLiteral("bad integer sizes in the trailer"));
        if (count == 0 || top >= count || tableOffset < 8 || tableOffset > tableEnd ||
            count > (tableEnd - tableOffset) / m_offsetSize)
            return fail(QStringLiteral("the offset table lies outside the data"));
        m_end = tableOffset;
        m_offsets.resize(count);
        for (quint64 i = 0; i < count; ++i) {
            const quint64 offset =
                readBigEndian(m_data.constData() + tableOffset + i * m_offsetSize, m_offsetSize);
            if (offset < 8 || offset >= m_end)
                return fail(QStringLiteral("object %1 lies outside the data").arg(i));
            m_offsets[i] = offset;
        }
        m_graph = std::make_unique<ObjectGraph>(count);
        return object(top, 0);
    }

private:
    std::nullopt_t fail(const QString& message) {
        if (m_error.isEmpty())
            m_error = message;
        return std::nullopt;
    }

    bool has(quint64 position, quint64 size) const { return position <= m_end && size <= m_end - position; }

    std::optional<QVariant> object(quint64 index, int depth) {
        const auto read = [&]() -> std::optional<QVariant> { return this->read(m_offsets[index], depth); };
        return m_graph->value(index, depth, read, m_error);
    }

    // The length in the marker's low bits, or in the integer that follows it.
    std::optional<quint64> length(quint64& position, quint8 marker) {
        if ((marker & 0x0F) != 0x0F)
            return marker & 0x0F;
        if (!has(position, 1))
            return fail(QStringLiteral("length outside the data"));
        const quint8 intMarker = quint8(m_data[qsizetype(position)]);
        const int size = 1 << (intMarker & 0x0F);
        if ((intMarker & 0xF0) != 0x10 || size > 8 || !has(position + 1, size))
            return fail(QStringLiteral("malformed length"));
        const quint64 value = readBigEndian(m_data.constData() + position + 1, size);
        position += 1 + size;
        return value;
    }

    std::optional<QVariant> read(quint64 position, int depth) {
        const quint8 marker = quint8(m_data[qsizetype(position)]);
        ++position;
        const char* bytes = m_data.constData();
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x00)
                return QVariant();
            if (marker == 0x08 || marker == 0x09)
                return QVariant(marker == 0x09);
            break;
        case 0x1: {
            const int size = 1 << (marker & 0x0F);
            if (size > 16 || !has(position, size))
                break;
            if (size == 16) {
                // Written for unsigned values beyond 63 bits; wider ones have no place here.
                if (readBigEndian(bytes + position, 8) != 0)
                    return fail(QStringLiteral("integer wider than 64 bits"));
                return QVariant(readBigEndian(bytes + position + 8, 8));
            }
            // Shorter integers are unsigned; eight bytes are a signed value.
            return QVariant(qint64(readBigEndian(bytes + position, size)));
        }
        case 0x2:
        case 0x3: {
            const int size = 1 << (marker & 0x0F);
            const bool isDate = (marker >> 4) == 0x3;
            if ((size != 4 && size != 8) || (isDate && size != 8) || !has(position, size))
                break;
            double value = 0;
            const quint64 raw = readBigEndian(bytes + position, size);
            if (size == 4) {
                float single = 0;
                const quint32 word = quint32(raw);
                std::memcpy(&single, &word, 4);
                value = single;
            } else {
                std::memcpy(&value, &raw, 8);
            }
            if (!isDate)
                return QVariant(value);
            const std::optional<QDateTime> date = dateSinceReferenceDate(value);
            if (!date)
                return fail(QStringLiteral("date out of range"));
            return QVariant(*date);
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            const std::optional<quint64> count = length(position, marker);
            if (!count)
                return std::nullopt;
            const quint64 unit = (marker >> 4) == 0x6 ? 2 : 1;
            if (*count > m_end || !has(position, *count * unit))
                return fail(QStringLiteral("text or data outside the data"));
            const QByteArray payload(bytes + position, qsizetype(*count * unit));
            if ((marker >> 4) == 0x4)
                return QVariant(payload);
            if ((marker >> 4) == 0x5) {
                for (char c : payload) {
                    if (quint8(c) > 0x7F)
                        return fail(QStringLiteral("ASCII text holds a byte above 127"));
                }
                return QVariant(QString::fromLatin1(payload));
            }
            QString text(qsizetype(*count), Qt::Uninitialized);
            for (quint64 i = 0; i < *count; ++i)
                text[qsizetype(i)] = QChar(char16_t(readBigEndian(payload.constData() + 2 * i, 2)));
            return QVariant(text);
        }
        case 0x8: {
            const int size = (marker & 0x0F) + 1;
            if (size > 8 || !has(position, size))
                break;
            return QVariant::fromValue(PropertyListUID{readBigEndian(bytes + position, size)});
        }
        case 0xA:
        case 0xC:
        case 0xD: {
            const std::optional<quint64> count = length(position, marker);
            if (!count)
                return std::nullopt;
            const bool isDictionary = (marker >> 4) == 0xD;
            const quint64 references = isDictionary ? 2 : 1;
            if (*count > m_end / m_refSize || !has(position, *count * references * m_refSize))
                return fail(QStringLiteral("references outside the data"));
            auto reference = [&](quint64 i) {
                return readBigEndian(bytes + position + i * m_refSize, m_refSize);
            };
            if (!isDictionary) {
                QVariantList list;
                list.reserve(qsizetype(*count));
                for (quint64 i = 0; i < *count; ++i) {
                    const std::optional<QVariant> member = object(reference(i), depth + 1);
                    if (!member)
                        return std::nullopt;
                    list.append(*member);
                }
                return QVariant(list);
            }
            QVariantMap map;
            for (quint64 i = 0; i < *count; ++i) {
                const std::optional<QVariant> key = object(reference(i), depth + 1);
                if (!key)
                    return std::nullopt;
                if (key->typeId() != QMetaType::QString)
                    return fail(QStringLiteral("a dictionary key is no text"));
                const std::optional<QVariant> member = object(reference(*count + i), depth + 1);
                if (!member)
                    return std::nullopt;
                map.insert(key->toString(), *member);
            }
            return QVariant(map);
        }
        default:
            break;
        }
        return fail(
            QStringLiteral("unknown or truncated object (marker 0x%1)").arg(marker, 2, 16, QLatin1Char('0')));
    }

    const QByteArray& m_data;
    QString& m_error;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_end = 0;
    std::vector<quint64> m_offsets;
    std::unique_ptr<ObjectGraph> m_graph;
};

} // namespace

std::optional<QVariant> BinaryPropertyList::parse(const QByteArray& data, QString* error) {
    QString message;
    std::optional<QVariant> value = Reader(data, message).run();
    if (!value && error)
        *error = message;
    return value;
}
