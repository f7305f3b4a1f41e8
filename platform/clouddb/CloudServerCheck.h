#pragma once

#include "platform/clouddb/CloudServerConfiguration.h"

#include <QtCore/QString>
#include <QtNetwork/QSslCertificate>

#include <functional>

// Asks a server, before the program syncs with it, whether it speaks the CouchDB API and
// knows the user by the password: one GET of `_session` with the name and the password.
// Runs on the calling thread's event loop, where the completion runs too.
class CloudServerCheck {
public:
    enum class Problem { none, notReachable, notCouchDB, wrongCredentials, untrustedCertificate };
    struct Result {
        Problem problem = Problem::none;
        // Not reachable: the network's reason. Not CouchDB: what answered instead. Wrong
        // credentials: the server's reason. Untrusted certificate: why it is not trusted.
        QString detail;
        // The certificate the server showed, when it is not trusted.
        QSslCertificate certificate;
    };

    static void check(const CloudServerConfiguration& server, std::function<void(Result result)> completion,
                      int timeoutMilliseconds = 15000);
};
