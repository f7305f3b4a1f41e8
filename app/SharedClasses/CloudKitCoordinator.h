#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <memory>

class CloudDatabase;
class OperationQueue;

// Names the program's cloud container, holds the one serial queue of every cloud
// operation and remembers until when the server asked the program to stay away.
class CloudKitCoordinator {
public:
    static const QString cloudKitContainerIdentifier;
    // Seconds.
    static constexpr double requestTimeout = 60.0;

    CloudKitCoordinator();
    ~CloudKitCoordinator();
    CloudKitCoordinator(const CloudKitCoordinator&) = delete;
    CloudKitCoordinator& operator=(const CloudKitCoordinator&) = delete;

    // The user's private database, made on first use; its zone is the database.
    CloudDatabase& container();
    OperationQueue& operationQueue();

    // The distant past until a server asks for a pause; in memory only.
    QDateTime requestsRateLimitedUntil() const;
    void setRequestsRateLimitedUntil(const QDateTime& until);
    bool isRateLimited() const;
    // A pause asked for by the server ended less than 900 s ago, or still runs: transfers
    // stay smaller for a while.
    bool wasRateLimitedRecently() const;

    // Cancels the queue's operations and waits until they finished. Operations that finish
    // through the main thread need it turning: called there, it keeps its events flowing.
    static void cancelAndWait(OperationQueue& queue);

    // Who hears of changes that other machines wrote (record name and change tag).
    void
    setRemoteChangeHandler(std::function<void(const QString& recordName, const QString& changeTag)> handler);
    // Starts watching the zone's changes; later calls do nothing.
    void registerForRemoteNotificationsOnce();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
