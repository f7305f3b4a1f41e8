#pragma once

#include "Plinth/EventProtocol.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

class QNetworkAccessManager;

// Looks for a newer version in the update feed of the maker's API host and tells when there
// is one; it downloads and installs nothing (the package manager does that). Without an API
// host in the build it asks nobody.
class SoftwareUpdateDelegate : public QObject, public EventProtocol {
public:
    enum class Event : quint64 {
        // Data: a QVariantMap with "version" (text) and "url" (a QUrl, http or https).
        updateAvailable = 0,
    };
    static constexpr int checkInterval = 43'200;

    // `apiHost` ends in "/"; empty means no feed.
    explicit SoftwareUpdateDelegate(QString apiHost, QObject* parent = nullptr);
    ~SoftwareUpdateDelegate() override;

    // "<host>v1/updates"; empty without a host.
    QString feedURLString() const;
    // "unique_id" and "version", in this order, each a map of "key" and "value".
    static QList<QVariantMap> feedParameters();
    // Whether `candidate` ("3.5.0") is newer than `installed`.
    static bool isNewer(const QString& candidate, const QString& installed);

    // Checks now and then every twelve hours.
    void startAutomaticChecks();
    void checkForUpdates();

private:
    void handleReply(const QByteArray& body);

    QString m_apiHost;
    QNetworkAccessManager* m_network = nullptr;
};
