#include "app/Classes/team/AuthorizationCodeSignIn.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrlQuery>

namespace {

constexpr auto base64url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// 32 random bytes from the system's source, as 43 characters of base64url.
QString randomText() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(base64url));
}

} // namespace

AuthorizationCodeSignIn::AuthorizationCodeSignIn() : m_state(randomText()), m_codeVerifier(randomText()) {}

QString AuthorizationCodeSignIn::codeChallenge() const {
    return QString::fromLatin1(
        QCryptographicHash::hash(m_codeVerifier.toLatin1(), QCryptographicHash::Sha256).toBase64(base64url));
}

QUrl AuthorizationCodeSignIn::authorizationURL(const QString& endpointURL, const QString& clientID) const {
    QUrl url(endpointURL + QStringLiteral("v1/authorize"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), clientID);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectURI());
    query.addQueryItem(QStringLiteral("state"), m_state);
    query.addQueryItem(QStringLiteral("code_challenge"), codeChallenge());
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    url.setQuery(query);
    return url;
}

bool AuthorizationCodeSignIn::matches(const QString& state) const {
    const QByteArray expected = m_state.toUtf8();
    const QByteArray given = state.toUtf8();
    if (expected.size() != given.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
    return difference == 0;
}
