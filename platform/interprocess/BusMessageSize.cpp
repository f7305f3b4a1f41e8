#include "platform/interprocess/BusMessageSize.h"

#include <QtCore/QStringList>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusSignature>
#include <QtDBus/QDBusVariant>

namespace {

qsizetype utf8Length(QStringView text) {
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            length += 4;
            ++i;
        } else {
            length += 3;
        }
    }
    return length;
}

QByteArray signatureOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return "b";
    case QMetaType::UChar:
        return "y";
    case QMetaType::Short:
        return "n";
    case QMetaType::UShort:
        return "q";
    case QMetaType::Int:
        return "i";
    case QMetaType::UInt:
        return "u";
    case QMetaType::LongLong:
        return "x";
    case QMetaType::ULongLong:
        return "t";
    case QMetaType::Double:
        return "d";
    case QMetaType::QByteArray:
        return "ay";
    case QMetaType::QStringList:
        return "as";
    case QMetaType::QVariantList:
        return "av";
    case QMetaType::QVariantMap:
        return "a{sv}";
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return "v";
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return "o";
    if (value.metaType() == QMetaType::fromType<QDBusSignature>())
        return "g";
    if (value.metaType() == QMetaType::fromType<QList<QDBusObjectPath>>())
        return "ao";
    return "s";
}

// Walks the values in the order they are written, from the start of the body (which the
// header pads to 8), so that each padding is the one the wire format puts there.
class BodyCounter {
public:
    qint64 size() const { return m_position; }

    void value(const QVariant& value) {
        switch (value.typeId()) {
        case QMetaType::UChar:
            return fixed(1);
        case QMetaType::Short:
        case QMetaType::UShort:
            return fixed(2);
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
            return fixed(4);
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return fixed(8);
        case QMetaType::QString:
            return text(utf8Length(value.toString()));
        case QMetaType::QByteArray:
            return array(1, [&] { m_position += value.toByteArray().size(); });
        case QMetaType::QStringList:
            return array(4, [&] {
                for (const QString& text : value.toStringList())
                    this->text(utf8Length(text));
            });
        case QMetaType::QVariantList:
            return array(1, [&] {
                for (const QVariant& element : value.toList())
                    variant(element);
            });
        case QMetaType::QVariantMap:
            return array(8, [&] {
                const QVariantMap map = value.toMap();
                for (auto it = map.begin(); it != map.end(); ++it) {
                    align(8);
                    text(utf8Length(it.key()));
                    variant(it.value());
                }
            });
        default:
            break;
        }
        if (value.metaType() == QMetaType::fromType<QDBusVariant>())
            return variant(value.value<QDBusVariant>().variant());
        if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
            return text(utf8Length(value.value<QDBusObjectPath>().path()));
        if (value.metaType() == QMetaType::fromType<QDBusSignature>())
            return signature(utf8Length(value.value<QDBusSignature>().signature()));
        if (value.metaType() == QMetaType::fromType<QList<QDBusObjectPath>>())
            return array(4, [&] {
                for (const QDBusObjectPath& path : value.value<QList<QDBusObjectPath>>())
                    text(utf8Length(path.path()));
            });
        // Any other type counts as its text.
        text(utf8Length(value.toString()));
    }

private:
    void align(int boundary) { m_position = (m_position + boundary - 1) / boundary * boundary; }
    void fixed(int size) {
        align(size);
        m_position += size;
    }
    // Length, bytes and the closing zero.
    void text(qsizetype bytes) {
        align(4);
        m_position += 4 + bytes + 1;
    }
    void signature(qsizetype bytes) { m_position += 1 + bytes + 1; }
    // The length, then the padding to the first element's boundary, present also when empty.
    template <class Elements> void array(int elementAlignment, Elements elements) {
        align(4);
        m_position += 4;
        align(elementAlignment);
        elements();
    }
    void variant(const QVariant& value) {
        signature(signatureOf(value).size());
        this->value(value);
    }

    qint64 m_position = 0;
};

} // namespace

qint64 BusMessageSize::bodySize(const QList<QVariant>& arguments) {
    BodyCounter counter;
    for (const QVariant& argument : arguments)
        counter.value(argument);
    return counter.size();
}

std::optional<QString> BusMessageSize::overflow(const QList<QVariant>& arguments) {
    const qint64 size = bodySize(arguments);
    if (size <= maximumBody)
        return std::nullopt;
    const auto megabytes = [](qint64 bytes) { return QString::number(double(bytes) / (1 << 20), 'f', 1); };
    return QStringLiteral("The answer (%1 MiB) is larger than one message on the bus carries (%2 MiB)")
        .arg(megabytes(size), megabytes(maximumMessage));
}
