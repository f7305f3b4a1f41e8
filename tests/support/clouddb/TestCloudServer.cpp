#include "TestCloudServer.h"

#include "TestSupport.h"

#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>

namespace {

// The server that scripts/setup --tests installs beside the tests.
QString serverProgram() {
    return QStringLiteral(VELT_SOURCE_DIR "/tests/clouddb-server/node_modules/.bin/pouchdb-server");
}

int send(int port, const QByteArray& verb, const QString& path, const QByteArray& body, bool authenticated,
         QByteArray* answer) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(10000);
    if (authenticated)
        request.setRawHeader(
            "Authorization",
            "Basic " +
                QByteArray(TestCloudServer::user).append(':').append(TestCloudServer::password).toBase64());
    QNetworkReply* reply = network.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (answer)
        *answer = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

// The server's own identifier, as its root answers it; empty when it does not answer.
QString serverIdentifier(int port) {
    QByteArray answer;
    if (send(port, "GET", {}, {}, false, &answer) != 200)
        return {};
    return QJsonDocument::fromJson(answer).object().value(QStringLiteral("uuid")).toString();
}

} // namespace

int TestCloudServer::freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TestCloudServer::TestCloudServer() {
    if (!QFileInfo::exists(serverProgram())) {
        m_failure = QStringLiteral("pouchdb-server is not installed: run scripts/setup --tests");
        return;
    }
    // Another test may take the free port before the server binds it: the server then
    // stops, or the one answering is another test's. Try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_failure = start();
        if (m_failure.isEmpty())
            return;
        stop();
    }
}

QString TestCloudServer::start() {
    m_port = freePort();
    // A fresh identifier in the server's configuration tells ours from another test's server
    // that took the port first, which would answer as well until ours gives up binding it.
    const QString identifier = QUuid::createUuid().toString(QUuid::Id128);
    const QString config = m_folder.filePath(QStringLiteral("config.json"));
    if (!TestSupport::writeFile(
            config, QJsonDocument(QJsonObject{{QStringLiteral("couchdb"),
                                               QJsonObject{{QStringLiteral("uuid"), identifier}}}})
                        .toJson()))
        return QStringLiteral("the server's configuration was not written");
    m_process.setWorkingDirectory(m_folder.path());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_folder.filePath(QStringLiteral("server.log")));
    m_process.start(serverProgram(),
                    {QStringLiteral("--in-memory"), QStringLiteral("--no-stdout-logs"),
                     QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                     QString::number(m_port), QStringLiteral("--config"), config});
    if (!m_process.waitForStarted())
        return QStringLiteral("pouchdb-server did not start: ") + m_process.errorString();
    const bool answers = TestSupport::waitUntil(
        [this, &identifier] {
            return m_process.state() == QProcess::Running && serverIdentifier(m_port) == identifier;
        },
        30000);
    if (!answers)
        return QStringLiteral("pouchdb-server did not answer: ") +
               QString::fromUtf8(TestSupport::readFile(m_folder.filePath(QStringLiteral("server.log"))));
    // The first administrator ends the open "everyone is an administrator" mode.
    const int status = send(m_port, "PUT", QStringLiteral("_config/admins/%1").arg(QLatin1String(user)),
                            QByteArray("\"") + password + "\"", false, nullptr);
    if (status != 200 || m_process.state() != QProcess::Running)
        return QStringLiteral("the test user was not made: HTTP %1").arg(status);
    // The server may take the new administrator a moment after its answer: a test's first
    // request with the account would otherwise be refused now and then.
    const bool signsIn = TestSupport::waitUntil(
        [this] {
            QByteArray answer;
            return send(m_port, "GET", QStringLiteral("_session"), {}, true, &answer) == 200 &&
                   QJsonDocument::fromJson(answer)
                           .object()
                           .value(QStringLiteral("userCtx"))
                           .toObject()
                           .value(QStringLiteral("name")) == QLatin1String(user);
        },
        30000);
    if (!signsIn)
        return QStringLiteral("the test user cannot sign in");
    return {};
}

void TestCloudServer::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

TestCloudServer::~TestCloudServer() {
    stop();
}

CloudServerConfiguration TestCloudServer::configuration() const {
    return {QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)), QLatin1String(user),
            QLatin1String(password), QStringLiteral("velt-sync")};
}

int TestCloudServer::request(const QByteArray& verb, const QString& path, const QByteArray& body,
                             QByteArray* answer) const {
    return send(m_port, verb, path, body, true, answer);
}

int TestCloudServer::addUser(const QString& name, const QString& password) const {
    const QJsonObject user{{QStringLiteral("name"), name},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("roles"), QJsonArray()},
                           {QStringLiteral("type"), QStringLiteral("user")}};
    return request("PUT", QStringLiteral("_users/org.couchdb.user:") + name, QJsonDocument(user).toJson());
}

int TestCloudServer::setValidation(const QString& database, const QString& refused) const {
    const QString path = database + QStringLiteral("/_design/validation");
    QByteArray current;
    QJsonObject design{
        {QStringLiteral("validate_doc_update"),
         QStringLiteral("function (doc) { if (%1) throw {forbidden: 'refused by the validation'}; }")
             .arg(refused)}};
    if (request("GET", path, {}, &current) == 200)
        design.insert(QStringLiteral("_rev"),
                      QJsonDocument::fromJson(current).object().value(QStringLiteral("_rev")));
    return request("PUT", path, QJsonDocument(design).toJson());
}
