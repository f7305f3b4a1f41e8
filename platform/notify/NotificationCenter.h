#pragma once

#include "platform/notify/NotificationRecords.h"

#include <QtCore/QObject>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <memory>

// Local notifications through the desktop's notification service
// (org.freedesktop.Notifications) on a session bus. The service shows a notification at
// once, so requests for later wait here and are shown when due, while the program runs.
// Lives on the main thread.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    // `applicationName` names the program to the service; `now` is the clock that decides
    // when a request is due.
    NotificationCenter(const QDBusConnection& bus, const QString& applicationName, Now now);
    ~NotificationCenter() override;

    // Replaces the categories that later notifications take their buttons from.
    void setNotificationCategories(const QList<NotificationCategory>& categories);
    // Answers later, on this object's thread: always granted, without an error.
    void
    requestAuthorization(std::function<void(bool granted, const std::optional<QString>& error)> completion);
    // Answers later: authorised; alerts when the service keeps notifications until they are
    // dismissed, banners when it does not, none without a service.
    void notificationSettings(std::function<void(const NotificationSettings&)> completion);

    // Shows the request when its date comes; at once when it has come already. A request
    // with the identifier of a pending one replaces it.
    void add(const NotificationRequest& request);
    void removePendingNotificationRequests(const QStringList& identifiers);
    // Closes shown notifications, and those still on their way to the service.
    void removeDeliveredNotifications(const QStringList& identifiers);
    QStringList pendingRequestIdentifiers() const;

    // Shows the requests and takes off the notifications that are due by the clock; the
    // center's own timer calls it when the earliest of them comes.
    void processDueWork();

Q_SIGNALS:
    void responded(const NotificationResponse& response);

private Q_SLOTS:
    void actionInvoked(uint id, const QString& actionKey);
    // The reason (expired, dismissed, closed by a call) makes no difference here.
    void notificationClosed(uint id, uint reason);

private:
    void deliver(const NotificationRequest& request);
    void close(uint id);
    void armTimer();

    struct Private;
    std::unique_ptr<Private> d;
};
