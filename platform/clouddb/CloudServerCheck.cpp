#include "platform/clouddb/CloudServerCheck.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslError>

#include <memory>

namespace {

CloudServerCheck::Result failure(CloudServerCheck::Problem problem, const QString& detail) {
    CloudServerCheck::Result result;
    result.problem = problem;
    result.detail = detail;
    return result;
}

CloudServerCheck::Result answerOf(QNetworkReply& reply, const CloudServerConfiguration& server) {
    using Problem = CloudServerCheck::Problem;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        return failure(Problem::notReachable, reply.errorString());
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(reply.readAll(), &error);
    const QJsonObject answer = json.object();
    const QJsonValue userContext = answer.value(QStringLiteral("userCtx"));
    // A CouchDB server answers the session with the user it knows, or refuses the password
    // with an error of its own; anything else is another kind of server.
    if (status == 200 && userContext.isObject()) {
        if (userContext.toObject().value(QStringLiteral("name")).toString() == server.user &&
            !server.user.isEmpty())
            return CloudServerCheck::Result();
        return failure(Problem::wrongCredentials, QString());
    }
    if (status == 401 && answer.contains(QStringLiteral("error")))
        return failure(Problem::wrongCredentials, answer.value(QStringLiteral("reason")).toString());
    const QString type = reply.header(QNetworkRequest::ContentTypeHeader).toString();
    return failure(Problem::notCouchDB, type.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                                       : QStringLiteral("HTTP %1, %2").arg(status).arg(type));
}

} // namespace

void CloudServerCheck::check(const CloudServerConfiguration& server, std::function<void(Result)> completion,
                             int timeoutMilliseconds) {
    // Gone with its reply once the answer is read.
    auto* network = new QNetworkAccessManager;
    QString base = server.serverURL.toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QNetworkRequest request(QUrl::fromEncoded((base + QStringLiteral("/_session")).toLatin1()));
    request.setTransferTimeout(timeoutMilliseconds);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization",
                         "Basic " + (server.user + QLatin1Char(':') + server.password).toUtf8().toBase64());
    QNetworkReply* reply = network->get(request);
    auto refused = std::make_shared<Result>();
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [refused](const QList<QSslError>& errors) {
        QStringList reasons;
        for (const QSslError& error : errors) {
            reasons.append(error.errorString());
            if (refused->certificate.isNull())
                refused->certificate = error.certificate();
        }
        refused->problem = Problem::untrustedCertificate;
        refused->detail = reasons.join(QStringLiteral("; "));
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, network, refused, server, completion = std::move(completion)] {
                         network->deleteLater();
                         if (refused->problem == Problem::untrustedCertificate) {
                             if (refused->certificate.isNull())
                                 refused->certificate = reply->sslConfiguration().peerCertificate();
                             completion(*refused);
                             return;
                         }
                         completion(answerOf(*reply, server));
                     });
}
