#include "platform/clouddb/ServerChangeToken.h"

#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

const QString kEpoch = QStringLiteral("epoch");
const QString kSeq = QStringLiteral("seq");

} // namespace

QString ServerChangeToken::archived() const {
    const QJsonObject json{{kEpoch, epoch}, {kSeq, sequence}};
    return QString::fromLatin1(QJsonDocument(json).toJson(QJsonDocument::Compact).toBase64());
}

std::optional<ServerChangeToken> ServerChangeToken::fromArchive(const QString& archive) {
    const auto decoded =
        QByteArray::fromBase64Encoding(archive.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(*decoded, &error).object();
    const QJsonValue sequence = json.value(kSeq);
    if (error.error != QJsonParseError::NoError || !json.value(kEpoch).isString() ||
        !(sequence.isString() || sequence.isDouble()))
        return std::nullopt;
    return ServerChangeToken{json.value(kEpoch).toString(), sequence};
}

size_t ServerChangeToken::hash() const {
    return qHash(epoch) ^ qHash(QJsonDocument(QJsonObject{{kSeq, sequence}}).toJson());
}
