#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class LockedKeychainStore;
class QNetworkRequest;

// Holds the team server's OAuth2 tokens, keeps them in the keychain item
// "example.velt.Velt3.Team" between launches, and sits on every request of the REST
// client: it adds the authorization and the standard headers, and answers a refused
// authorization by refreshing the tokens once and retrying every request refused meanwhile.
// Tokens are never written anywhere else, nor logged.
class OAuth2Handler {
public:
    // Receives whether the server gave a verdict (200, 400 or 401) and the new tokens.
    using RefreshCompletion = std::function<void(bool callSuccess, const std::optional<QString>& accessToken,
                                                 const std::optional<QString>& refreshToken)>;
    // Receives whether to send the request again, `retryDelayMs` later.
    using RetryDecision = std::function<void(bool retry)>;
    static constexpr int retryDelayMs = 500;

    // `keychain` holds the token item; by default the program's store ("example.velt.Velt3.").
    // Create on the main thread: the refresh request's replies arrive there.
    OAuth2Handler(QString clientID, QString clientSecret, QString endpointURL,
                  std::shared_ptr<LockedKeychainStore> keychain = {});
    ~OAuth2Handler();
    OAuth2Handler(const OAuth2Handler&) = delete;
    OAuth2Handler& operator=(const OAuth2Handler&) = delete;

    // Readable from any thread; a read sees every write made before it.
    std::optional<QString> accessToken() const;
    std::optional<QString> refreshToken() const;
    bool hasTokens() const;

    // Reads the keychain item until one read has succeeded.
    void loadTokensIfNeeded();
    // Replaces both tokens and stores them, or deletes the item when both are absent. A
    // failed write keeps the tokens for this run and deletes the item.
    void updateCredentials(const std::optional<QString>& accessToken,
                           const std::optional<QString>& refreshToken);
    // POST "v1/refresh_token" on the handler's own connection, without the hooks; the
    // completion runs on the main thread.
    void refreshTokens(const QString& refreshToken, RefreshCompletion completion);

    // The request hook: "Accept", "Authorization" (the Bearer token, else the client
    // credentials), "User-Agent", "Accept-Language" and "Accept-Encoding".
    void adapt(QNetworkRequest& request);
    // The retry hook for a failed request with `status` (-1001 without a reply). Only a 401
    // with a refresh token held is retried, after one refresh shared by every request
    // refused meanwhile; a request already sent again after a refresh is not retried.
    void retry(int status, bool retriedAfterRefresh, RetryDecision completion);

    // "Velt 3/<short version>/<UTC offset such as +0100>".
    static QString userAgent();
    // The current locale's language code alone, "en" when it has none.
    static QByteArray acceptLanguage();
    QString clientID() const;
    // The team server that refreshes the tokens from now on.
    void setEndpointURL(const QString& endpointURL);
    // "Basic " and the base64 of "<client id>:<client secret>".
    QByteArray clientCredentials() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
