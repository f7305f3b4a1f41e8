#include "app/Classes/team/TeamServerCheck.h"

#include "app/Classes/team/OAuth2Handler.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslError>

namespace {

QString certificateName(const QSslCertificate& certificate) {
    const QStringList names = certificate.subjectInfo(QSslCertificate::CommonName);
    return names.isEmpty() ? certificate.subjectDisplayName() : names.join(QStringLiteral(", "));
}

// What was wrong with the certificate, and whose it was.
QString certificateProblems(const QList<QSslError>& errors) {
    QStringList problems;
    QString certificate;
    for (const QSslError& error : errors) {
        problems.append(error.errorString());
        if (certificate.isEmpty() && !error.certificate().isNull())
            certificate = certificateName(error.certificate());
    }
    problems.removeDuplicates();
    QString text = problems.join(QStringLiteral("; "));
    if (!certificate.isEmpty())
        text += QStringLiteral(" (“%1”)").arg(certificate);
    return text;
}

} // namespace

struct TeamServerCheck::Private {
    QNetworkAccessManager network;
    QPointer<QNetworkReply> reply;
};

TeamServerCheck::TeamServerCheck() : d(std::make_unique<Private>()) {}

TeamServerCheck::~TeamServerCheck() {
    if (d->reply) {
        QObject::disconnect(d->reply, nullptr, nullptr, nullptr);
        d->reply->abort();
    }
}

void TeamServerCheck::check(const QString& endpointURL, Completion completion) {
    if (d->reply) {
        QObject::disconnect(d->reply, nullptr, nullptr, nullptr);
        d->reply->abort();
        d->reply->deleteLater();
    }
    QNetworkRequest request(QUrl(endpointURL + QStringLiteral("v1/refresh_token")));
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("User-Agent", OAuth2Handler::userAgent().toUtf8());
    const QJsonObject body{
        {QStringLiteral("refresh_token"), QString()},
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
    };
    QNetworkReply* reply = d->network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    d->reply = reply;
    auto sslErrors = std::make_shared<QList<QSslError>>();
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [sslErrors](const QList<QSslError>& errors) { *sslErrors += errors; });
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, sslErrors, completion = std::move(completion)] {
            reply->deleteLater();
            const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!statusValue.isValid()) {
                if (!sslErrors->isEmpty())
                    completion({Outcome::untrustedCertificate, certificateProblems(*sslErrors)});
                else
                    completion({Outcome::notReachable, reply->errorString()});
                return;
            }
            const int status = statusValue.toInt();
            const bool refusal = status == 400 || status == 401;
            if (refusal && QJsonDocument::fromJson(reply->readAll()).isObject())
                completion({Outcome::teamServer, QString()});
            else
                completion({Outcome::notTeamServer, QString::number(status)});
        });
}
