#include "app/Classes/scripting/intents/IntentsService.h"

#include "app/Classes/scripting/intents/IntentHandler.h"
#include "app/Classes/scripting/intents/IntentMap.h"
#include "app/Classes/scripting/intents/TimerActivityWidgetIntent.h"
#include "app/Classes/shell/World.h"
#include "platform/interprocess/BusMessageSize.h"

#include <QtDBus/QDBusServiceWatcher>

IntentsService::IntentsService(QDBusConnection bus)
    : m_bus(std::move(bus)), m_callers(new QDBusServiceWatcher(
                                 QString(), m_bus, QDBusServiceWatcher::WatchForUnregistration, this)) {
    connect(m_callers, &QDBusServiceWatcher::serviceUnregistered, this, &IntentsService::callerLeft);
}

IntentsService::~IntentsService() {
    if (m_registered)
        m_bus.unregisterObject(objectPath());
}

bool IntentsService::registerObject() {
    m_registered = m_bus.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots);
    return m_registered;
}

void IntentsService::setWorld(World* world) {
    m_world = world;
    if (!m_world)
        return;
    const auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto& [id, work] : waiting)
        if (m_pending.contains(id))
            work(*m_world, id);
}

void IntentsService::accept(const QDBusMessage& message, Work work) {
    message.setDelayedReply(true);
    const quint64 id = m_nextID++;
    const QString caller = message.service();
    if (!caller.isEmpty())
        m_callers->addWatchedService(caller);
    m_pending.insert(id, {caller, message, nullptr});
    if (m_world)
        work(*m_world, id);
    else
        m_waiting.append({id, std::move(work)});
}

void IntentsService::reply(quint64 id, const QList<QVariant>& arguments) {
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    const QDBusMessage message = it->message;
    m_pending.erase(it);
    if (const std::optional<QString> overflow = BusMessageSize::overflow(arguments)) {
        replyError(message, answerTooLargeError(),
                   *overflow + QStringLiteral(": narrow the period, or the other criteria, and ask again."));
        return;
    }
    m_bus.send(message.createReply(arguments));
}

void IntentsService::replyError(const QDBusMessage& message, const QString& name, const QString& text) {
    m_bus.send(message.createErrorReply(name, text));
}

void IntentsService::callerLeft(const QString& caller) {
    m_callers->removeWatchedService(caller);
    m_pending.removeIf([&](const auto& entry) { return entry.value().caller == caller; });
}

std::shared_ptr<IntentHandler> IntentsService::handlerFor(World& world, const QString& intent,
                                                          const QDBusMessage& message) {
    std::shared_ptr<IntentHandler> handler = IntentMap::handler(intent, world);
    if (!handler)
        replyError(message, unknownIntentError(), QStringLiteral("Unknown intent \"%1\".").arg(intent));
    return handler;
}

int IntentsService::Handle(const QString& intent, const QVariantMap& parameters, const QDBusMessage& message,
                           QVariantMap&) {
    accept(message, [this, intent, parameters, message](World& world, quint64 id) {
        std::shared_ptr<IntentHandler> handler = handlerFor(world, intent, message);
        QString error;
        const std::optional<IntentParameters> checked =
            handler ? IntentParameters::parse(handler->parameters(), parameters, &error) : std::nullopt;
        if (handler && !checked)
            replyError(message, invalidArgumentError(), error);
        if (!checked) {
            m_pending.remove(id);
            return;
        }
        m_pending[id].handler = handler;
        QPointer<IntentsService> self(this);
        handler->handle(*checked, [self, id](const IntentResponse& response) {
            if (self)
                self->reply(id, {response.code, response.values});
        });
    });
    return 0;
}

QString IntentsService::Resolve(const QString& intent, const QString& parameter,
                                const QVariantMap& parameters, const QDBusMessage& message, QVariantMap&) {
    accept(message, [this, intent, parameter, parameters, message](World& world, quint64 id) {
        std::shared_ptr<IntentHandler> handler = handlerFor(world, intent, message);
        QString error;
        std::optional<IntentParameters> checked =
            handler ? IntentParameters::parse(handler->parameters(), parameters, &error) : std::nullopt;
        const QList<ParameterSpec> specs = handler ? handler->parameters() : QList<ParameterSpec>();
        const bool known = std::any_of(specs.begin(), specs.end(),
                                       [&](const ParameterSpec& spec) { return spec.name == parameter; });
        if (handler && checked && !known)
            error = QStringLiteral("Unknown parameter \"%1\".").arg(parameter);
        if (handler && (!checked || !known))
            replyError(message, invalidArgumentError(), error);
        if (!checked || !known) {
            m_pending.remove(id);
            return;
        }
        m_pending[id].handler = handler;
        QPointer<IntentsService> self(this);
        handler->resolve(parameter, *checked, [self, id](const IntentResolution& resolution) {
            QVariantMap values;
            // Dates travel as ISO 8601 text, like every date the intents answer.
            if (resolution.value.typeId() == QMetaType::QDateTime)
                values.insert(QStringLiteral("value"), SiriObjects::date(resolution.value.toDateTime()));
            else if (resolution.value.isValid())
                values.insert(QStringLiteral("value"), resolution.value);
            if (self)
                self->reply(id, {resolution.result, values});
        });
    });
    return {};
}

QVariantList IntentsService::ProvideOptions(const QString& intent, const QString& parameter,
                                            const QVariantMap& parameters, const QDBusMessage& message) {
    accept(message, [this, intent, parameter, parameters, message](World& world, quint64 id) {
        std::shared_ptr<IntentHandler> handler = handlerFor(world, intent, message);
        QString error;
        std::optional<IntentParameters> checked =
            handler ? IntentParameters::parse(handler->parameters(), parameters, &error) : std::nullopt;
        const bool offered = handler && handler->optionParameters().contains(parameter);
        if (handler && checked && !offered)
            error = QStringLiteral("Parameter \"%1\" offers no options.").arg(parameter);
        if (handler && (!checked || !offered))
            replyError(message, invalidArgumentError(), error);
        if (!checked || !offered) {
            m_pending.remove(id);
            return;
        }
        m_pending[id].handler = handler;
        QPointer<IntentsService> self(this);
        handler->provideOptions(parameter, *checked, [self, id](const QVariantList& options) {
            if (self)
                self->reply(id, {QVariant(options)});
        });
    });
    return {};
}

void IntentsService::ToggleTimer(const QString& taskID, const QDBusMessage& message) {
    accept(message, [this, taskID](World& world, quint64 id) {
        QPointer<IntentsService> self(this);
        TimerActivityWidgetIntent(taskID.isEmpty() ? std::nullopt : std::optional<QString>(taskID))
            .perform(world, [self, id] {
                if (self)
                    self->reply(id, {});
            });
    });
}
