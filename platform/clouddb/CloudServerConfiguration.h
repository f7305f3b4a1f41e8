#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

// Where the user's cloud database is and who the program is to it.
struct CloudServerConfiguration {
    // Empty: no server is configured and sync is off.
    QUrl serverURL;
    QString user;
    QString password;
    // Empty: the per-user database of the server, "userdb-" and the user's name in hex.
    QString databaseName;

    bool isConfigured() const { return serverURL.isValid() && !serverURL.host().isEmpty(); }
    QString database() const {
        return databaseName.isEmpty() ? QStringLiteral("userdb-") + QString::fromLatin1(user.toUtf8().toHex())
                                      : databaseName;
    }
};
