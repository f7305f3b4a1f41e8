#include "platform/notify/NotificationCenter.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

#include <algorithm>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The freedesktop sound theme's name for a plain notice.
const QString kDefaultSound = QStringLiteral("message-new-instant");
// A long wait is split, so that a timer never has to count weeks of milliseconds.
constexpr qint64 kLongestWaitMs = 3'600'000;

struct Removal {
    QString identifier;
    QDateTime at;
};

} // namespace

struct NotificationCenter::Private {
    QDBusConnection bus;
    QString applicationName;
    Now now;
    QTimer timer;
    QHash<QString, NotificationCategory> categories;
    QList<NotificationRequest> pending;
    // The identifiers of `pending`: a program schedules thousands of requests at a time.
    QSet<QString> pendingIDs;
    // Shown notifications by the service's number, and the number of each identifier.
    QHash<uint, NotificationRequest> shown;
    QHash<QString, uint> shownIDs;
    // Requests the service has not yet numbered, and those of them withdrawn meanwhile.
    QSet<QString> inFlight;
    QSet<QString> closeOnArrival;
    QList<Removal> removals;

    Private(const QDBusConnection& bus, const QString& name, Now now)
        : bus(bus), applicationName(name), now(std::move(now)) {}

    void forget(uint id) {
        const NotificationRequest request = shown.take(id);
        shownIDs.remove(request.identifier);
        removals.removeIf([&](const Removal& removal) { return removal.identifier == request.identifier; });
    }
};

NotificationCenter::NotificationCenter(const QDBusConnection& bus, const QString& applicationName, Now now)
    : d(std::make_unique<Private>(bus, applicationName, std::move(now))) {
    d->timer.setSingleShot(true);
    connect(&d->timer, &QTimer::timeout, this, &NotificationCenter::processDueWork);
    // Naming the service makes the bus pass on only the signals of its owner.
    d->bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                   SLOT(actionInvoked(uint, QString)));
    d->bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                   SLOT(notificationClosed(uint, uint)));
}

NotificationCenter::~NotificationCenter() {
    d->bus.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(actionInvoked(uint, QString)));
    d->bus.disconnect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(notificationClosed(uint, uint)));
}

void NotificationCenter::setNotificationCategories(const QList<NotificationCategory>& categories) {
    d->categories.clear();
    for (const NotificationCategory& category : categories)
        d->categories.insert(category.identifier, category);
}

void NotificationCenter::requestAuthorization(
    std::function<void(bool granted, const std::optional<QString>& error)> completion) {
    QMetaObject::invokeMethod(
        this, [completion = std::move(completion)] { completion(true, std::nullopt); }, Qt::QueuedConnection);
}

void NotificationCenter::notificationSettings(std::function<void(const NotificationSettings&)> completion) {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(d->bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [completion = std::move(completion)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QStringList> reply = *finished;
                NotificationSettings settings;
                settings.authorizationStatus = NotificationAuthorizationStatus::authorized;
                if (reply.isError())
                    settings.alertStyle = NotificationAlertStyle::none;
                else if (reply.value().contains(QStringLiteral("persistence")))
                    settings.alertStyle = NotificationAlertStyle::alert;
                else
                    settings.alertStyle = NotificationAlertStyle::banner;
                completion(settings);
            });
}

void NotificationCenter::add(const NotificationRequest& request) {
    if (d->pendingIDs.contains(request.identifier)) {
        d->pending.removeIf(
            [&](const NotificationRequest& other) { return other.identifier == request.identifier; });
    }
    d->pending.append(request);
    d->pendingIDs.insert(request.identifier);
    const qint64 wait = request.deliveryDate.toMSecsSinceEpoch() - d->now().toMSecsSinceEpoch();
    if (wait <= 0) {
        processDueWork();
        return;
    }
    // Only an earlier date moves the timer; the others wait for it.
    const qint64 armed = std::min(wait, kLongestWaitMs);
    if (!d->timer.isActive() || armed < d->timer.remainingTime())
        d->timer.start(int(armed));
}

void NotificationCenter::removePendingNotificationRequests(const QStringList& identifiers) {
    const QSet<QString> removed(identifiers.begin(), identifiers.end());
    d->pending.removeIf(
        [&](const NotificationRequest& request) { return removed.contains(request.identifier); });
    d->pendingIDs.subtract(removed);
    armTimer();
}

void NotificationCenter::removeDeliveredNotifications(const QStringList& identifiers) {
    for (const QString& identifier : identifiers) {
        if (const auto found = d->shownIDs.constFind(identifier); found != d->shownIDs.constEnd()) {
            const uint id = *found;
            d->forget(id);
            close(id);
        } else if (d->inFlight.contains(identifier)) {
            d->closeOnArrival.insert(identifier);
        }
    }
    armTimer();
}

QStringList NotificationCenter::pendingRequestIdentifiers() const {
    QStringList identifiers;
    for (const NotificationRequest& request : d->pending)
        identifiers.append(request.identifier);
    return identifiers;
}

void NotificationCenter::processDueWork() {
    const QDateTime now = d->now();
    QList<NotificationRequest> due;
    d->pending.removeIf([&](const NotificationRequest& request) {
        if (request.deliveryDate > now)
            return false;
        due.append(request);
        d->pendingIDs.remove(request.identifier);
        return true;
    });
    std::stable_sort(due.begin(), due.end(), [](const NotificationRequest& a, const NotificationRequest& b) {
        return a.deliveryDate < b.deliveryDate;
    });
    for (const NotificationRequest& request : due)
        deliver(request);

    QStringList expired;
    for (const Removal& removal : d->removals) {
        if (removal.at <= now)
            expired.append(removal.identifier);
    }
    if (!expired.isEmpty())
        removeDeliveredNotifications(expired);
    armTimer();
}

void NotificationCenter::deliver(const NotificationRequest& request) {
    const NotificationContent& content = request.content;
    QStringList actions;
    for (const NotificationAction& action : d->categories.value(content.categoryIdentifier).actions)
        actions << action.identifier << action.title;
    QVariantMap hints{{QStringLiteral("desktop-entry"), d->applicationName}};
    if (content.playsSound)
        hints.insert(QStringLiteral("sound-name"), kDefaultSound);
    // The service shows a summary and a body: the subtitle leads the body.
    QString body = content.body;
    if (!content.subtitle.isEmpty())
        body = body.isEmpty() ? content.subtitle : content.subtitle + QLatin1Char('\n') + body;

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << d->applicationName << uint(0) << QString() << content.title << body << actions << hints
         << int(-1);
    d->inFlight.insert(request.identifier);
    auto* watcher = new QDBusPendingCallWatcher(d->bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                d->inFlight.remove(request.identifier);
                const bool withdrawn = d->closeOnArrival.remove(request.identifier);
                if (reply.isError())
                    return;
                const uint id = reply.value();
                if (withdrawn) {
                    close(id);
                    return;
                }
                d->shown.insert(id, request);
                d->shownIDs.insert(request.identifier, id);
                if (const std::optional<double> after = request.content.removeAfterSeconds) {
                    d->removals.append({request.identifier, d->now().addMSecs(qint64(*after * 1000.0))});
                    armTimer();
                }
            });
}

void NotificationCenter::close(uint id) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    d->bus.asyncCall(call);
}

void NotificationCenter::armTimer() {
    // Compared as instants: comparing local times converts both sides every time.
    std::optional<qint64> earliest;
    auto consider = [&](const QDateTime& date) {
        const qint64 at = date.toMSecsSinceEpoch();
        if (!earliest || at < *earliest)
            earliest = at;
    };
    for (const NotificationRequest& request : d->pending)
        consider(request.deliveryDate);
    for (const Removal& removal : d->removals)
        consider(removal.at);
    if (!earliest) {
        d->timer.stop();
        return;
    }
    const qint64 wait = std::clamp<qint64>(*earliest - d->now().toMSecsSinceEpoch(), 0, kLongestWaitMs);
    d->timer.start(int(wait));
}

void NotificationCenter::actionInvoked(uint id, const QString& actionKey) {
    const auto found = d->shown.constFind(id);
    if (found == d->shown.constEnd())
        return;
    Q_EMIT responded({found->identifier, actionKey, found->content.userInfo});
}

void NotificationCenter::notificationClosed(uint id, uint) {
    d->forget(id);
}
