#include "app/SharedClasses/NotificationController.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/notify/NotificationCenter.h"
#include "Plinth/Clock.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QUuid>

#include <array>
#include <memory>

namespace {

constexpr NotificationController::Action kActions[] = {NotificationController::Action::openVelt,
                                                       NotificationController::Action::stopTimer,
                                                       NotificationController::Action::showEntry};
// An alert without buttons would stay until dismissed; it goes this long after it shows.
constexpr double kAlertRemovalDelay = 5.0;

struct State {
    bool authorizationRequested = false;
    NotificationAlertStyle alertStyle = NotificationAlertStyle::none;
    std::unique_ptr<NotificationCenter> center;
    std::function<void(NotificationController::Action, const QVariantMap&)> actionHandler;
};

State& state() {
    static State instance;
    return instance;
}

// A random (version 4) identifier from the program's fast generator, which the system seeds:
// the system's own generator costs microseconds a call, and one rebuild of the reminders
// schedules thousands of notifications.
QString newIdentifier() {
    std::array<quint32, 4> words;
    QRandomGenerator::global()->fillRange(words.data(), qsizetype(words.size()));
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), 16);
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    return QString::fromLatin1(QUuid::fromRfc4122(bytes).toByteArray(QUuid::WithoutBraces).toUpper());
}

} // namespace

QString NotificationController::rawValue(Action action) {
    switch (action) {
    case Action::openVelt:
        return QStringLiteral("openVelt");
    case Action::stopTimer:
        return QStringLiteral("stopTimer");
    case Action::showEntry:
        return QStringLiteral("showEntry");
    }
    return {};
}

std::optional<NotificationController::Action> NotificationController::actionFromRawValue(const QString& raw) {
    for (Action action : kActions) {
        if (rawValue(action) == raw)
            return action;
    }
    return std::nullopt;
}

QString NotificationController::localizedTitle(Action action) {
    const QString raw = rawValue(action);
    return localized(QStringLiteral("NotificationAction") + raw.left(1).toUpper() + raw.mid(1));
}

void NotificationController::authorizeNotificationsIfNeeded() {
    State& s = state();
    if (s.authorizationRequested)
        return;
    s.authorizationRequested = true;
    QList<NotificationCategory> categories;
    for (Action action : kActions)
        categories.append({rawValue(action), {{rawValue(action), localizedTitle(action)}}});
    center().setNotificationCategories(categories);
    center().requestAuthorization([](bool, const std::optional<QString>& error) {
        LOG_TO_FILE(QStringLiteral("error: ") + error.value_or(QStringLiteral("nil")));
    });
}

void NotificationController::storeNotificationSettings(
    const NotificationSettings& settings, std::function<void(NotificationAuthorizationStatus)> completion) {
    MainQueue::async([settings, completion = std::move(completion)] {
        state().alertStyle = settings.alertStyle;
        if (completion)
            completion(settings.authorizationStatus);
    });
}

QString NotificationController::scheduleNotification(const QDateTime& date,
                                                     const std::optional<QString>& title,
                                                     const std::optional<QString>& subtitle,
                                                     const std::optional<QString>& message,
                                                     std::optional<Action> action,
                                                     const std::optional<QVariantMap>& userInfo) {
    NotificationRequest request;
    request.identifier = newIdentifier();
    if (date <= Clock::now())
        return request.identifier;
    request.deliveryDate = date;
    NotificationContent& content = request.content;
    content.title = title.value_or(QString());
    content.subtitle = subtitle.value_or(QString());
    content.body = message.value_or(QString());
    content.playsSound = true;
    content.categoryIdentifier = action ? rawValue(*action) : QString();
    content.userInfo = userInfo.value_or(QVariantMap());
    // Notifications with a button stay until the user answers.
    if (state().alertStyle == NotificationAlertStyle::alert && !action)
        content.removeAfterSeconds = kAlertRemovalDelay;
    center().add(request);
    return request.identifier;
}

void NotificationController::removeNotifications(const QStringList& identifiers) {
    center().removePendingNotificationRequests(identifiers);
    center().removeDeliveredNotifications(identifiers);
}

void NotificationController::setActionHandler(std::function<void(Action, const QVariantMap&)> handler) {
    state().actionHandler = std::move(handler);
}

NotificationCenter& NotificationController::center() {
    State& s = state();
    if (!s.center) {
        s.center = std::make_unique<NotificationCenter>(QDBusConnection::sessionBus(),
                                                        QStringLiteral("Velt3"), [] { return Clock::now(); });
        QObject::connect(
            s.center.get(), &NotificationCenter::responded, [](const NotificationResponse& response) {
                const std::optional<Action> action = actionFromRawValue(response.actionIdentifier);
                if (action && state().actionHandler)
                    state().actionHandler(*action, response.userInfo);
            });
    }
    return *s.center;
}

void NotificationController::resetForTesting() {
    state() = State();
}
