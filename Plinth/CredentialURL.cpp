#include "Plinth/CredentialURL.h"

#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>

bool credentialsMayTravelTo(const QUrl& url) {
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    const bool loopback = QHostAddress(url.host()).isLoopback() || url.host() == QLatin1String("localhost");
    return scheme == QLatin1String("http") && loopback;
}
