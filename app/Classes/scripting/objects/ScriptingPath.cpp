#include "app/Classes/scripting/objects/ScriptingPath.h"

#include <QtCore/QStringDecoder>

namespace {
bool isPlain(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool isUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
} // namespace

QString ScriptingPath::escape(const QString& identifier) {
    QString escaped;
    for (const char c : identifier.toUtf8()) {
        if (isPlain(c))
            escaped += QLatin1Char(c);
        else
            escaped += QStringLiteral("_%1").arg(static_cast<uchar>(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return escaped;
}

std::optional<QString> ScriptingPath::unescape(const QString& element) {
    QByteArray bytes;
    const QByteArray text = element.toLatin1();
    if (text.size() != element.size())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isPlain(text[i])) {
            bytes += text[i];
            continue;
        }
        if (text[i] != '_' || i + 2 >= text.size() || !isUpperHex(text[i + 1]) || !isUpperHex(text[i + 2]))
            return std::nullopt;
        const int value = text.mid(i + 1, 2).toInt(nullptr, 16);
        // Only one spelling per identifier, or two paths would name one object.
        if (isPlain(static_cast<char>(value)))
            return std::nullopt;
        bytes += static_cast<char>(value);
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}
