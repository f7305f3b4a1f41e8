#include "app/Classes/team/OAuth2Handler.h"

#include "app/Classes/team/LockedKeychainStore.h"
#include "Plinth/BundleVersion.h"
#include "Plinth/Clock.h"
#include "Plinth/Logger.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <mutex>
#include <shared_mutex>

namespace {

const QString tokenKey = QStringLiteral("Team");
const QString accessTokenField = QStringLiteral("accessToken");
const QString refreshTokenField = QStringLiteral("refreshToken");
constexpr int requestTimeoutMs = 60000;

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<QString> textValue(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

struct OAuth2Handler::Private {
    QString clientID;
    QString clientSecret;
    QString endpointURL;
    std::shared_ptr<LockedKeychainStore> keyChainHelper;
    QNetworkAccessManager sessionManager;

    mutable std::shared_mutex accessQueue;
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    // Counts the replacements of the tokens, so that a refresh can tell whether a sign-in
    // or a sign-out came while it was on its way.
    quint64 credentialsGeneration = 0;

    std::mutex retryLock;
    bool isRefreshing = false;
    QList<RetryDecision> requestsToRetry;

    bool tokensInitialized = false;
};

OAuth2Handler::OAuth2Handler(QString clientID, QString clientSecret, QString endpointURL,
                             std::shared_ptr<LockedKeychainStore> keychain)
    : d(std::make_unique<Private>()) {
    d->clientID = std::move(clientID);
    d->clientSecret = std::move(clientSecret);
    d->endpointURL = std::move(endpointURL);
    d->keyChainHelper = keychain
                            ? std::move(keychain)
                            : std::make_shared<LockedKeychainStore>(QStringLiteral("example.velt.Velt3."));
}

OAuth2Handler::~OAuth2Handler() = default;

std::optional<QString> OAuth2Handler::accessToken() const {
    std::shared_lock lock(d->accessQueue);
    return d->accessToken;
}

std::optional<QString> OAuth2Handler::refreshToken() const {
    std::shared_lock lock(d->accessQueue);
    return d->refreshToken;
}

bool OAuth2Handler::hasTokens() const {
    std::shared_lock lock(d->accessQueue);
    return d->accessToken || d->refreshToken;
}

void OAuth2Handler::loadTokensIfNeeded() {
    if (d->tokensInitialized)
        return;
    const auto data = d->keyChainHelper->getData(tokenKey);
    const QJsonDocument document = data ? QJsonDocument::fromJson(*data) : QJsonDocument();
    if (!document.isObject()) {
        LOG_TO_FILE(QStringLiteral("no keychain tokens found"));
        return;
    }
    LOG_TO_FILE(QStringLiteral("got keychain tokens"));
    const QJsonObject tokens = document.object();
    {
        std::unique_lock lock(d->accessQueue);
        d->accessToken = textValue(tokens, accessTokenField);
        d->refreshToken = textValue(tokens, refreshTokenField);
    }
    d->tokensInitialized = true;
}

void OAuth2Handler::updateCredentials(const std::optional<QString>& accessToken,
                                      const std::optional<QString>& refreshToken) {
    {
        std::unique_lock lock(d->accessQueue);
        d->accessToken = accessToken;
        d->refreshToken = refreshToken;
        ++d->credentialsGeneration;
    }
    QJsonObject tokens;
    if (accessToken)
        tokens.insert(accessTokenField, *accessToken);
    if (refreshToken)
        tokens.insert(refreshTokenField, *refreshToken);
    LOG_TO_FILE(QStringLiteral("new tokens : ") + boolText(!tokens.isEmpty()));
    if (tokens.isEmpty()) {
        d->keyChainHelper->remove(tokenKey);
        return;
    }
    const bool stored =
        d->keyChainHelper->set(QJsonDocument(tokens).toJson(QJsonDocument::Indented), tokenKey);
    LOG_TO_FILE(QStringLiteral("set keychain success : %1 %2")
                    .arg(boolText(stored))
                    .arg(d->keyChainHelper->lastResultCode()));
    if (!stored) {
        const bool cleared = d->keyChainHelper->remove(tokenKey);
        LOG_TO_FILE(QStringLiteral("failed to save keychain. clearing: ") + boolText(cleared));
    }
}

void OAuth2Handler::refreshTokens(const QString& refreshToken, RefreshCompletion completion) {
    const QJsonObject body{
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
    };
    QNetworkRequest request(QUrl(d->endpointURL + QStringLiteral("v1/refresh_token")));
    request.setTransferTimeout(requestTimeoutMs);
    request.setRawHeader("User-Agent", userAgent().toUtf8());
    request.setRawHeader("Accept-Language", acceptLanguage());
    request.setRawHeader("Authorization", clientCredentials());
    request.setRawHeader("Content-Type", "application/json");
    QNetworkReply* reply =
        d->sessionManager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QObject::connect(
        reply, &QNetworkReply::finished, &d->sessionManager, [reply, completion = std::move(completion)] {
            reply->deleteLater();
            const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const int status = statusValue.isValid() ? statusValue.toInt() : -1001;
            const bool callSuccess = status == 200 || status == 400 || status == 401;
            LOG_TO_FILE(
                QStringLiteral("statusCode: %1 callSuccess: %2").arg(status).arg(boolText(callSuccess)));
            const QByteArray data = reply->readAll();
            if (!statusValue.isValid() || data.isEmpty()) {
                LOG_TO_FILE(QStringLiteral("Network Error: ") + reply->errorString());
                completion(callSuccess, std::nullopt, std::nullopt);
                return;
            }
            const QJsonObject tokens = QJsonDocument::fromJson(data).object();
            completion(callSuccess, textValue(tokens, QStringLiteral("access_token")),
                       textValue(tokens, QStringLiteral("refresh_token")));
        });
}

void OAuth2Handler::adapt(QNetworkRequest& request) {
    loadTokensIfNeeded();
    request.setRawHeader("Accept", "application/json");
    const auto token = accessToken();
    request.setRawHeader("Authorization", token ? "Bearer " + token->toUtf8() : clientCredentials());
    request.setRawHeader("User-Agent", userAgent().toUtf8());
    request.setRawHeader("Accept-Language", acceptLanguage());
    request.setRawHeader("Accept-Encoding", "gzip");
}

void OAuth2Handler::retry(int status, bool retriedAfterRefresh, RetryDecision completion) {
    std::optional<QString> token;
    quint64 generation = 0;
    {
        std::shared_lock lock(d->accessQueue);
        token = d->refreshToken;
        generation = d->credentialsGeneration;
    }
    if (status != 401 || !token || retriedAfterRefresh) {
        completion(false);
        return;
    }
    {
        std::lock_guard lock(d->retryLock);
        d->requestsToRetry.append(std::move(completion));
        if (d->isRefreshing)
            return;
        d->isRefreshing = true;
    }
    refreshTokens(*token, [this, generation](bool callSuccess, const std::optional<QString>& accessToken,
                                             const std::optional<QString>& refreshToken) {
        bool replacedMeanwhile = false;
        {
            std::shared_lock lock(d->accessQueue);
            replacedMeanwhile = d->credentialsGeneration != generation;
        }
        // A refusal comes without tokens, so it signs out here; tokens of a session that
        // ended meanwhile are not taken up again.
        if (callSuccess && !replacedMeanwhile)
            updateCredentials(accessToken, refreshToken);
        QList<RetryDecision> waiting;
        {
            // Taken together with the flag, so that a 401 arriving now starts a new refresh.
            std::lock_guard lock(d->retryLock);
            waiting = std::exchange(d->requestsToRetry, {});
            d->isRefreshing = false;
        }
        for (const RetryDecision& decision : waiting)
            decision(callSuccess);
    });
}

QString OAuth2Handler::userAgent() {
    const int offset = Clock::now().toLocalTime().offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return QStringLiteral("Velt 3/%1/%2%3%4")
        .arg(BundleVersionShortString(), offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray OAuth2Handler::acceptLanguage() {
    const QLocale::Language language = QLocale().language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return "en";
    return QLocale::languageToCode(language).toLatin1();
}

QString OAuth2Handler::clientID() const {
    return d->clientID;
}

void OAuth2Handler::setEndpointURL(const QString& endpointURL) {
    d->endpointURL = endpointURL;
}

QByteArray OAuth2Handler::clientCredentials() const {
    return "Basic " + (d->clientID + QLatin1Char(':') + d->clientSecret).toUtf8().toBase64();
}
