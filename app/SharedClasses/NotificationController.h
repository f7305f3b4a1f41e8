#pragma once

#include "platform/notify/NotificationRecords.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

class NotificationCenter;

// The program's local notifications: registers the categories with their buttons and asks
// for permission once a run, remembers how the desktop shows notifications, schedules
// one-shot notifications and hands the user's answers on. Process-wide; used on the main
// thread unless a function says otherwise.
class NotificationController {
public:
    // A notification's category and the identifier of its one button.
    enum class Action { openVelt, stopTimer, showEntry };

    static QString rawValue(Action action);
    static std::optional<Action> actionFromRawValue(const QString& rawValue);
    // "NotificationAction" and the raw value with a capital first letter, localised.
    static QString localizedTitle(Action action);

    // Only the first call of a run does anything.
    static void authorizeNotificationsIfNeeded();
    // From any thread: on the main thread, later, keeps the alert style and then hands the
    // authorisation status to `completion`.
    static void storeNotificationSettings(const NotificationSettings& settings,
                                          std::function<void(NotificationAuthorizationStatus)> completion);
    // Schedules a notification for `date` and answers its new identifier; a date that is
    // not in the future schedules nothing but still gets one.
    static QString scheduleNotification(const QDateTime& date, const std::optional<QString>& title,
                                        const std::optional<QString>& subtitle,
                                        const std::optional<QString>& message, std::optional<Action> action,
                                        const std::optional<QVariantMap>& userInfo);
    // Pending notifications are never shown, shown ones close.
    static void removeNotifications(const QStringList& identifiers);

    // Receives the button the user pressed, with the notification's user info.
    static void setActionHandler(std::function<void(Action action, const QVariantMap& userInfo)> handler);
    // The desktop's notification service on the session bus, reached on first use.
    static NotificationCenter& center();

    // Forgets the state of the run and the centre, so that the next use starts afresh.
    static void resetForTesting();
};
