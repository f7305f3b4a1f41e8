#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

// A sign-in in the web browser that this program began. Its `state` ties the callback to
// it, so a link from elsewhere cannot sign the program in to somebody else's team; its PKCE
// verifier proves to the server that the code was asked for here, as a public client has
// no secret to prove it with.
class AuthorizationCodeSignIn {
public:
    // Where the server sends the browser back with the code and the state.
    static QString redirectURI() { return QStringLiteral("velt://login"); }

    // A new sign-in with a fresh random state and verifier.
    AuthorizationCodeSignIn();

    QString state() const { return m_state; }
    QString codeVerifier() const { return m_codeVerifier; }
    // The S256 challenge: unpadded base64url of the verifier's SHA-256.
    QString codeChallenge() const;
    // "v1/authorize" on the server with the code request, the state and the challenge.
    QUrl authorizationURL(const QString& endpointURL, const QString& clientID) const;
    // Whether a callback's state is this sign-in's (compared in constant time).
    bool matches(const QString& state) const;

private:
    QString m_state;
    QString m_codeVerifier;
};
