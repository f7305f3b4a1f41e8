#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

#include "app/Classes/scripting/objects/ScriptingCommands.h"

#include <functional>

class World;

// The scripting tree on the session bus beside the intents: every object below
// `ScriptingObjects::rootPath()` answers the standard properties and introspection
// interfaces, and containers answer `Elements`, `Make` and `Delete`. Calls that come before
// the world has loaded its store wait for it. Bad input gets a D-Bus error naming the
// problem and changes nothing; so does an answer larger than one message carries.
class ScriptingService : public QDBusVirtualObject {
    Q_OBJECT
public:
    static QString unknownObjectError() {
        return QStringLiteral("example.velt.Velt3.Scripting.Error.UnknownObject");
    }
    static QString invalidArgumentError() {
        return QStringLiteral("example.velt.Velt3.Scripting.Error.InvalidArgument");
    }
    static QString answerTooLargeError() {
        return QStringLiteral("example.velt.Velt3.Scripting.Error.AnswerTooLarge");
    }

    explicit ScriptingService(QDBusConnection bus);
    ~ScriptingService() override;

    bool registerObject();
    void setWorld(World* world);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void answer(World& world, const QDBusMessage& message);

    QDBusConnection m_bus;
    QPointer<World> m_world;
    bool m_registered = false;
    QList<QDBusMessage> m_waiting;
    ScriptingCommands m_commands;
};
