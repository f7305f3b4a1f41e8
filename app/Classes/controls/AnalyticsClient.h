#pragma once

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>

class QNetworkAccessManager;
class QTimer;

// The usage-analytics client: screen views wait in a queue and go out together, as one
// bulk request of the analytics endpoint's tracking interface, every dispatch interval.
// Without an endpoint nothing is queued or sent. Used on the main thread.
class AnalyticsClient : public QObject {
public:
    struct Configuration {
        QString endpoint;
        QString siteID;
        // Custom dimension number to value.
        QList<std::pair<int, QString>> dimensions;
        int dispatchIntervalSeconds = 300;
    };

    explicit AnalyticsClient(Configuration configuration);
    ~AnalyticsClient() override;

    // Queues a screen view of `path` (its components joined by "/"), without a URL.
    virtual void trackScreenView(const QStringList& path);
    // Sends the queue now; what fails to arrive is dropped, as usage figures need no retry.
    void dispatch();
    int queuedCount() const { return int(m_queue.size()); }

private:
    Configuration m_configuration;
    QStringList m_queue;
    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_timer = nullptr;
};
