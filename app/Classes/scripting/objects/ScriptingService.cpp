#include "app/Classes/scripting/objects/ScriptingService.h"

#include "app/Classes/scripting/objects/ScriptingObjects.h"
#include "app/Classes/shell/World.h"
#include "platform/interprocess/BusMessageSize.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

using namespace Qt::StringLiterals;

namespace {
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;
const QString introspectableInterface = u"org.freedesktop.DBus.Introspectable"_s;

// The class a path would name by its shape alone, or none when it names a list.
std::optional<ScriptClass> classOfPath(const QString& path) {
    if (path == ScriptingObjects::rootPath())
        return ScriptClass::application;
    const QStringList parts = path.mid(ScriptingObjects::rootPath().size() + 1).split(u'/');
    if (parts.size() % 2 != 0)
        return std::nullopt;
    const QString& key = parts[parts.size() - 2];
    if (key == u"categories"_s)
        return ScriptClass::category;
    if (key == u"projects"_s)
        return ScriptClass::project;
    if (key == u"tasks"_s)
        return ScriptClass::task;
    if (key == u"subtasks"_s)
        return ScriptClass::subtask;
    return ScriptClass::record;
}

const QString applicationXml =
    u"    <property name=\"lastFetchedTaskRecord\" type=\"o\" access=\"readwrite\"/>\n"
    "    <property name=\"fetchedTaskRecordIDs\" type=\"as\" access=\"readwrite\"/>\n"
    "    <property name=\"trackedTaskIDs\" type=\"as\" access=\"read\"/>\n"
    "    <property name=\"trackedRecordIDs\" type=\"as\" access=\"read\"/>\n"
    "    <property name=\"selectedObjectURL\" type=\"s\" access=\"read\"/>\n"
    "    <property name=\"selectedObjectName\" type=\"s\" access=\"read\"/>\n"
    "    <method name=\"StartTrackerTask\"><arg name=\"taskID\" type=\"s\" direction=\"in\"/>"
    "<arg type=\"b\" direction=\"out\"/></method>\n"
    "    <method name=\"StopTrackerTask\"><arg name=\"taskID\" type=\"s\" direction=\"in\"/>"
    "<arg type=\"b\" direction=\"out\"/></method>\n"
    "    <method name=\"GetRecord\"><arg name=\"recordID\" type=\"s\" direction=\"in\"/>"
    "<arg type=\"b\" direction=\"out\"/></method>\n"
    "    <method name=\"GetRecords\"><arg name=\"arguments\" type=\"a{sv}\" direction=\"in\"/>"
    "<arg type=\"b\" direction=\"out\"/></method>\n"_s;

QString interfaceXml(ScriptClass kind) {
    QString xml = u"  <interface name=\"%1\">\n"_s.arg(ScriptingObjects::interfaceName(kind));
    if (kind == ScriptClass::application)
        xml += applicationXml;
    for (const ScriptingObjects::Property& property : ScriptingObjects::propertyList(kind))
        xml += u"    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n"_s.arg(
            property.key, property.signature, property.writable ? u"readwrite"_s : u"read"_s);
    xml += u"  </interface>\n"_s;
    if (!ScriptingObjects::elementKeys(kind).isEmpty())
        xml += u"  <interface name=\"%1\">\n"
               "    <method name=\"Elements\"><arg name=\"key\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"elements\" type=\"ao\" direction=\"out\"/></method>\n"
               "    <method name=\"Make\"><arg name=\"key\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"properties\" type=\"a{sv}\" direction=\"in\"/>"
               "<arg name=\"made\" type=\"o\" direction=\"out\"/></method>\n"
               "    <method name=\"Delete\"><arg name=\"key\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"index\" type=\"i\" direction=\"in\"/>"
               "<arg name=\"deleted\" type=\"b\" direction=\"out\"/></method>\n"
               "  </interface>\n"_s.arg(ScriptingObjects::containerInterface());
    return xml;
}

QVariantMap plainMap(const QVariant& argument) {
    if (argument.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(argument.value<QDBusArgument>());
    return argument.toMap();
}

QVariant plainValue(const QVariant& value) {
    return value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()
               ? value.value<QDBusVariant>().variant()
               : value;
}

bool matches(const QDBusMessage& message, const QString& signature) {
    return message.signature() == signature;
}
} // namespace

ScriptingService::ScriptingService(QDBusConnection bus) : m_bus(std::move(bus)) {}

ScriptingService::~ScriptingService() {
    if (m_registered)
        m_bus.unregisterObject(ScriptingObjects::rootPath(), QDBusConnection::UnregisterTree);
}

bool ScriptingService::registerObject() {
    m_registered = m_bus.registerVirtualObject(ScriptingObjects::rootPath(), this, QDBusConnection::SubPath);
    return m_registered;
}

void ScriptingService::setWorld(World* world) {
    m_world = world;
    if (!m_world)
        return;
    const QList<QDBusMessage> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const QDBusMessage& message : waiting)
        answer(*m_world, message);
}

QString ScriptingService::introspect(const QString& path) const {
    QString xml;
    if (const std::optional<ScriptClass> kind = classOfPath(path)) {
        xml += interfaceXml(*kind);
        for (const QString& key : ScriptingObjects::elementKeys(*kind))
            xml += u"  <node name=\"%1\"/>\n"_s.arg(key);
    } else if (m_world && m_world->isInitialized()) {
        // A list: its elements, as they are now.
        ScriptingObjects objects(*m_world);
        const QString container = path.left(path.lastIndexOf(u'/'));
        if (const std::optional<ScriptObject> owner = objects.resolve(container))
            for (const ScriptObject& element : objects.elements(*owner, path.mid(container.size() + 1)))
                xml += u"  <node name=\"%1\"/>\n"_s.arg(element.path.mid(path.size() + 1));
    }
    return xml;
}

bool ScriptingService::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    message.setDelayedReply(true);
    if (m_world)
        answer(*m_world, message);
    else
        m_waiting.append(message);
    return true;
}

void ScriptingService::answer(World& world, const QDBusMessage& message) {
    QPointer<ScriptingService> self(this);
    world.prepare([self, &world, message] {
        if (!self)
            return;
        const auto fail = [&](const QString& name, const QString& text) {
            self->m_bus.send(message.createErrorReply(name, text));
        };
        // An answer larger than one message would make the bus drop the program's connection.
        const auto reply = [&](const QList<QVariant>& values) {
            if (const std::optional<QString> overflow = BusMessageSize::overflow(values))
                fail(answerTooLargeError(), *overflow + u"."_s);
            else
                self->m_bus.send(message.createReply(values));
        };
        const QString interface = message.interface();
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (interface == introspectableInterface && member == u"Introspect"_s) {
            const QString head =
                u"<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
                "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n"_s;
            reply({head + self->introspect(message.path()) + u"</node>\n"_s});
            return;
        }
        ScriptingObjects objects(world);
        const std::optional<ScriptObject> object = objects.resolve(message.path());
        if (!object) {
            fail(unknownObjectError(), u"No object at \"%1\"."_s.arg(message.path()));
            return;
        }
        const QString ownInterface = ScriptingObjects::interfaceName(object->kind);
        const auto checkInterface = [&](const QString& name) {
            if (name == ownInterface || name.isEmpty())
                return true;
            fail(invalidArgumentError(), u"No interface \"%1\" at this object."_s.arg(name));
            return false;
        };
        ScriptResult result;
        const bool application = object->kind == ScriptClass::application;
        ScriptingCommands& commands = self->m_commands;
        if (application && interface == ScriptingCommands::interfaceName()) {
            const QString signature = member == u"GetRecords"_s ? u"a{sv}"_s : u"s"_s;
            if (!matches(message, signature)) {
                fail(invalidArgumentError(), u"\"%1\" takes \"%2\"."_s.arg(member, signature));
                return;
            }
            const QString text = arguments.value(0).toString();
            std::optional<bool> done;
            if (member == u"StartTrackerTask"_s)
                done = commands.startTrackerTask(world, text);
            else if (member == u"StopTrackerTask"_s)
                done = commands.stopTrackerTask(world, text);
            else if (member == u"GetRecord"_s)
                done = commands.getRecord(world, text);
            else if (member == u"GetRecords"_s)
                done = commands.getRecords(world, plainMap(arguments[0]));
            if (done)
                reply({*done});
            else
                fail(u"org.freedesktop.DBus.Error.UnknownMethod"_s, u"No method \"%1\"."_s.arg(member));
            return;
        }
        if (interface == propertiesInterface && member == u"Get"_s && matches(message, u"ss"_s)) {
            if (!checkInterface(arguments[0].toString()))
                return;
            const std::optional<QVariant> value = application
                                                      ? commands.property(world, arguments[1].toString())
                                                      : objects.property(*object, arguments[1].toString());
            if (!value) {
                fail(invalidArgumentError(), u"Unknown property \"%1\"."_s.arg(arguments[1].toString()));
                return;
            }
            reply({QVariant::fromValue(QDBusVariant(*value))});
            return;
        }
        if (interface == propertiesInterface && member == u"GetAll"_s && matches(message, u"s"_s)) {
            if (!checkInterface(arguments[0].toString()))
                return;
            reply({application ? commands.properties(world) : objects.properties(*object)});
            return;
        }
        if (interface == propertiesInterface && member == u"Set"_s && matches(message, u"ssv"_s)) {
            if (!checkInterface(arguments[0].toString()))
                return;
            result = application
                         ? ScriptResult{commands.setProperty(world, arguments[1].toString(),
                                                             plainValue(arguments[2])),
                                        object}
                         : objects.setProperty(*object, arguments[1].toString(), plainValue(arguments[2]));
            if (result.ok())
                reply({});
        } else if (interface == ScriptingObjects::containerInterface() && member == u"Elements"_s &&
                   matches(message, u"s"_s)) {
            if (!ScriptingObjects::elementKeys(object->kind).contains(arguments[0].toString())) {
                fail(invalidArgumentError(), u"No elements \"%1\" here."_s.arg(arguments[0].toString()));
                return;
            }
            QList<QDBusObjectPath> paths;
            for (const ScriptObject& element : objects.elements(*object, arguments[0].toString()))
                paths.append(QDBusObjectPath(element.path));
            reply({QVariant::fromValue(paths)});
            return;
        } else if (interface == ScriptingObjects::containerInterface() && member == u"Make"_s &&
                   matches(message, u"sa{sv}"_s)) {
            result = objects.make(*object, arguments[0].toString(), plainMap(arguments[1]));
            if (result.ok())
                reply({QVariant::fromValue(QDBusObjectPath(result.object->path))});
        } else if (interface == ScriptingObjects::containerInterface() && member == u"Delete"_s &&
                   matches(message, u"si"_s)) {
            result = objects.remove(*object, arguments[0].toString(), arguments[1].toInt());
            if (result.ok())
                reply({true});
        } else {
            fail(u"org.freedesktop.DBus.Error.UnknownMethod"_s,
                 u"No method \"%1.%2\" with signature \"%3\"."_s.arg(interface, member, message.signature()));
            return;
        }
        if (!result.ok())
            fail(invalidArgumentError(), result.error);
    });
}
