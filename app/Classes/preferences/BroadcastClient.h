#pragma once

#include "app/Classes/preferences/Broadcast.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <functional>

class QNetworkAccessManager;

// Asks the maker's news end point "v1/broadcasts" for the items after the last one read. A
// client of its own: it sends no team token, no cookie, nothing but the two parameters.
class BroadcastClient : public QObject {
public:
    // `apiHost` ends in "/"; empty means no news: every request answers an empty list.
    explicit BroadcastClient(QString apiHost, QObject* parent = nullptr);
    ~BroadcastClient() override;

    // Always calls `completion` on the main thread, with the items in the reply's order; any
    // failure or malformed reply gives none, a malformed item is skipped.
    void fetchBroadcasts(qint64 lastID, std::function<void(const QList<Broadcast>&)> completion);

private:
    QString m_apiHost;
    QNetworkAccessManager* m_network = nullptr;
};
