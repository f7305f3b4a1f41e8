#pragma once

#include "../tracking/TrackerFixture.h"

#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/reminders/ReminderController.h"
#include "dbus/FakeNotificationServer.h"
#include "platform/notify/NotificationCenter.h"

#include <QtCore/QTimeZone>

// A reminder controller over the tracker of TrackerFixture, with the desktop's notification
// service faked on the test's private bus. The local user works eight hours Monday to
// Friday; every reminder setting is off until a test switches it on.
class ReminderFixture : public TrackerFixture {
protected:
    // A notification as the desktop shows it; `action` is the button's identifier, empty
    // for none.
    struct Shown {
        QDateTime at;
        QString title;
        QString message;
        QString action;

        bool operator==(const Shown& other) const = default;
        friend void PrintTo(const Shown& shown, std::ostream* out) {
            *out << qPrintable(shown.at.toString(Qt::ISODate) + QLatin1Char(' ') + shown.title +
                               QStringLiteral(" | ") + shown.message + QStringLiteral(" | ") + shown.action);
        }
    };

    void SetUp() override {
        TrackerFixture::SetUp();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private bus";
        // The shell registers the notifications' buttons at start-up.
        NotificationController::authorizeNotificationsIfNeeded();
        preferences()->setValue(QStringLiteral("workingTimes"),
                                QStringLiteral("0,28800,28800,28800,28800,28800,0"));
        controller = std::make_unique<ReminderController>(
            *model, *tracker, [this](std::function<void(const NotificationSettings&)> completion) {
                if (authorization == NotificationAuthorizationStatus::authorized)
                    NotificationController::center().notificationSettings(std::move(completion));
                else
                    completion({authorization, NotificationAlertStyle::none});
            });
    }
    void TearDown() override {
        controller.reset();
        TrackerFixture::TearDown();
    }

    LocalPreferences& settings() { return model->localPreferences(); }
    static NotificationCenter& center() { return NotificationController::center(); }

    // One rebuild, now; answers once it is over.
    void rebuild() {
        bool done = false;
        controller->updateReminders([&] { done = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    }

    // Moves the clock to each moment of `expected` in turn and collects what the service
    // shows then, with the moment; pending requests must be used up by the last moment.
    // Whatever falls due before its moment shows a second early and so stands out.
    QList<Shown> showUntilNothingIsPending(const QList<Shown>& expected) {
        QList<QDateTime> moments;
        for (const Shown& notification : expected) {
            if (!moments.contains(notification.at))
                moments.append(notification.at);
        }
        std::sort(moments.begin(), moments.end());
        QList<Shown> shown;
        for (const QDateTime& moment : std::as_const(moments)) {
            showDue(moment.addSecs(-1), shown);
            showDue(moment, shown);
        }
        EXPECT_EQ(center().pendingRequestIdentifiers(), QStringList())
            << "left pending after the last moment";
        return shown;
    }

    NonWorkingRecord* absence(const QDateTime& start, const QDateTime& end,
                              const QString& userID = ATaskRecord::localUserID()) {
        auto* record = static_cast<NonWorkingRecord*>(view->insertObject(NonWorkingRecord::entityName()));
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end);
        record->setValue(QStringLiteral("userID"), userID);
        return record;
    }

    void showDue(const QDateTime& now, QList<Shown>& shown) {
        const qsizetype pendingBefore = center().pendingRequestIdentifiers().size();
        const qsizetype shownBefore = server.shown.size();
        Clock::setNowForTesting(now);
        center().processDueWork();
        const qsizetype due = pendingBefore - center().pendingRequestIdentifiers().size();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return server.shown.size() == shownBefore + due; }));
        for (qsizetype i = shownBefore; i < server.shown.size(); ++i) {
            const FakeNotificationServer::Shown& one = server.shown.at(i);
            shown.append({now, one.summary, one.body, one.actions.value(0)});
        }
    }

    // The instant that Berlin's clocks show twice on 27 October 2024, the second time.
    static QDateTime secondPass(int hour, int minute) {
        return QDateTime::fromMSecsSinceEpoch(
            QDateTime(QDate(2024, 10, 27), QTime(hour - 1, minute), Qt::UTC).toMSecsSinceEpoch(),
            QTimeZone("Europe/Berlin"));
    }

    FakeNotificationServer server;
    NotificationAuthorizationStatus authorization = NotificationAuthorizationStatus::authorized;
    std::unique_ptr<ReminderController> controller;
};
