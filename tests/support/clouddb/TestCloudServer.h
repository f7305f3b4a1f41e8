#pragma once

#include "platform/clouddb/CloudServerConfiguration.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

// A CouchDB-compatible server of the test's own on 127.0.0.1 (pouchdb-server, in memory,
// on a free port) with one user, "velt", who may make databases. Stopped with the object.
class TestCloudServer {
public:
    static constexpr const char* user = "velt";
    static constexpr const char* password = "velt-test-password";

    TestCloudServer();
    ~TestCloudServer();
    TestCloudServer(const TestCloudServer&) = delete;
    TestCloudServer& operator=(const TestCloudServer&) = delete;

    // Empty when the server answers; otherwise why it does not.
    QString failure() const { return m_failure; }
    int port() const { return m_port; }
    // The server, the user and the database "velt-sync".
    CloudServerConfiguration configuration() const;

    // A request as the user; answers the status and fills `answer` with the body.
    int request(const QByteArray& verb, const QString& path, const QByteArray& body = {},
                QByteArray* answer = nullptr) const;

    // Makes `database` refuse as forbidden, with its own validation function, every document
    // for which the JavaScript condition `refused` over `doc` holds ("false": none). Answers
    // the status.
    int setValidation(const QString& database, const QString& refused) const;

    // Makes a user of the server's users database, who is no administrator. Answers the status.
    int addUser(const QString& name, const QString& password) const;

    static int freePort();

private:
    // Empty when the server answers as ours.
    QString start();
    void stop();

    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    QString m_failure;
};
