#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <functional>
#include <memory>

class IntentHandler;
class QDBusServiceWatcher;
class World;

// The program's intents on the session bus, at `objectPath()` of the program's own name.
// Every call is answered later (a delayed reply), exactly once, on the main thread; calls
// that come before the world exists wait for it. A caller that leaves the bus first drops
// its pending requests: what has not run yet does not run, and nothing is sent to it.
// Bad input is answered with a D-Bus error: an unknown intent or parameter, a value of the
// wrong kind. So is an answer larger than one message carries: sent, it would make the bus
// drop the program's connection and with it the program's name.
class IntentsService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.velt.Velt3.Intents")
public:
    static QString objectPath() { return QStringLiteral("/example/velt/Velt3/Intents"); }
    static QString interfaceName() { return QStringLiteral("example.velt.Velt3.Intents"); }
    static QString unknownIntentError() {
        return QStringLiteral("example.velt.Velt3.Intents.Error.UnknownIntent");
    }
    static QString invalidArgumentError() {
        return QStringLiteral("example.velt.Velt3.Intents.Error.InvalidArgument");
    }
    static QString answerTooLargeError() {
        return QStringLiteral("example.velt.Velt3.Intents.Error.AnswerTooLarge");
    }

    explicit IntentsService(QDBusConnection bus);
    ~IntentsService() override;

    // Answers on the bus; false when the path is taken.
    bool registerObject();
    // Runs the calls that waited for it.
    void setWorld(World* world);
    // Requests whose answer is still to come.
    qsizetype pendingCount() const { return m_pending.size(); }

public Q_SLOTS:
    // (code, values): 4 success, 5 failure, 100 and up the intent's own codes.
    Q_SCRIPTABLE int Handle(const QString& intent, const QVariantMap& parameters, const QDBusMessage& message,
                            QVariantMap& values);
    // (result, values): "success" with "value", "needsValue" or "notRequired".
    Q_SCRIPTABLE QString Resolve(const QString& intent, const QString& parameter,
                                 const QVariantMap& parameters, const QDBusMessage& message,
                                 QVariantMap& values);
    Q_SCRIPTABLE QVariantList ProvideOptions(const QString& intent, const QString& parameter,
                                             const QVariantMap& parameters, const QDBusMessage& message);
    // The widget's timer button; answers once the save and the syncs have finished.
    Q_SCRIPTABLE void ToggleTimer(const QString& taskID, const QDBusMessage& message);

private:
    using Work = std::function<void(World& world, quint64 id)>;
    struct Pending {
        QString caller;
        QDBusMessage message;
        std::shared_ptr<IntentHandler> handler;
    };

    // Keeps the call for a delayed answer and runs `work` once the world is there.
    void accept(const QDBusMessage& message, Work work);
    void reply(quint64 id, const QList<QVariant>& arguments);
    void replyError(const QDBusMessage& message, const QString& name, const QString& text);
    void callerLeft(const QString& caller);
    // The handler for an intent and its checked parameters, or an error sent to the caller.
    std::shared_ptr<IntentHandler> handlerFor(World& world, const QString& intent,
                                              const QDBusMessage& message);

    QDBusConnection m_bus;
    QPointer<World> m_world;
    bool m_registered = false;
    quint64 m_nextID = 1;
    QHash<quint64, Pending> m_pending;
    QList<std::pair<quint64, Work>> m_waiting;
    QDBusServiceWatcher* m_callers;
};
