// The menu-bar helper's side of the exchange with the main application, as the tests drive
// it: a second process on the test's private session bus that owns the helper's bus name.
//
//   HelperPeer request ACTION [TERM]    writes the search term and the request ACTION (its
//                                       JSON), posts updatedMain, then prints "ready" and one
//                                       JSON line of what it reads on each updatedHelper, and
//                                       "helperKill" when told to quit, which it then does
//   HelperPeer write-keys PREFIX COUNT  writes the keys PREFIX0 ... into the group suite and
//                                       prints "done"

#include "app/SharedClasses/InterAppCommBridge.h"

#include "platform/defaults/SharedDefaults.h"
#include "platform/interprocess/SessionApplications.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cstdio>

namespace {

using Notification = InterAppCommBridge::NotificationKind;

void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray answer(GroupStorage& storage) {
    const QJsonObject read{
        {QStringLiteral("action"), storage.action().toJson()},
        {QStringLiteral("timerData"), storage.timerData().toJson()},
        {QStringLiteral("menuEntryData"), MenuEntry::listToJson(storage.menuEntryData())},
        {QStringLiteral("showWorkingDays"), storage.showWorkingDays()},
        {QStringLiteral("workingDayLengthSeconds"), storage.workingDayLengthSeconds()},
        {QStringLiteral("showDurationInPercent"), storage.showDurationInPercent()},
    };
    return QJsonDocument(read).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QString mode = arguments.value(0);
    InterAppCommBridge bridge;
    GroupStorage& storage = bridge.groupStorage();

    if (mode == QLatin1String("write-keys")) {
        SharedDefaults suite(storage.path());
        const int count = arguments.value(2).toInt();
        for (int i = 0; i < count; ++i) {
            if (!suite.set(arguments.value(1) + QString::number(i), i))
                return 1;
        }
        say("done");
        return 0;
    }
    if (mode != QLatin1String("request"))
        return 2;
    if (!SessionApplications(QDBusConnection::sessionBus())
             .registerApplication(InterAppCommBridge::helperItemBundleID))
        return 3;
    const auto answers =
        bridge.registerForNotification(Notification::updatedHelper, [&] { say(answer(storage)); });
    const auto kill = bridge.registerForNotification(Notification::helperKill, [&] {
        say("helperKill");
        application.quit();
    });
    const std::optional<GroupStorageAction> action =
        GroupStorageAction::fromJson(QJsonDocument::fromJson(arguments.value(1).toUtf8()).object());
    if (!action)
        return 4;
    if (arguments.size() > 2)
        storage.setSearchTerm(arguments.at(2));
    storage.setAction(*action);
    bridge.postNotification(Notification::updatedMain);
    say("ready");
    return application.exec();
}
