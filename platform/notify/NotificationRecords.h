#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

// Whether the program may show notifications. The desktop's notification service asks
// nobody, so a program with a session bus is always authorised.
enum class NotificationAuthorizationStatus : int {
    notDetermined = 0,
    denied = 1,
    authorized = 2,
};

// How the desktop shows notifications: not at all, as banners that go away by themselves,
// or as alerts that stay until the user dismisses them.
enum class NotificationAlertStyle : int {
    none = 0,
    banner = 1,
    alert = 2,
};

struct NotificationSettings {
    NotificationAuthorizationStatus authorizationStatus = NotificationAuthorizationStatus::notDetermined;
    NotificationAlertStyle alertStyle = NotificationAlertStyle::none;
};

// A button of a notification; `identifier` comes back when the user presses it.
struct NotificationAction {
    QString identifier;
    QString title;
};

// The buttons shown on every notification of the category.
struct NotificationCategory {
    QString identifier;
    QList<NotificationAction> actions;
};

struct NotificationContent {
    QString title;
    QString subtitle;
    QString body;
    bool playsSound = false;
    // The category whose actions the notification offers; none when empty.
    QString categoryIdentifier;
    // Kept by the program and handed back with the user's answer.
    QVariantMap userInfo;
    // Taken off the screen and the desktop's list this long after it was shown.
    std::optional<double> removeAfterSeconds;
};

// A notification to show once `deliveryDate` has come.
struct NotificationRequest {
    QString identifier;
    NotificationContent content;
    QDateTime deliveryDate;
};

// The user pressed a button of a shown notification.
struct NotificationResponse {
    QString requestIdentifier;
    QString actionIdentifier;
    QVariantMap userInfo;
};
