#include "app/Classes/scripting/intents/IntentClient.h"

#include "app/Classes/scripting/intents/IntentMap.h"
#include "app/Classes/scripting/intents/IntentParameters.h"
#include "app/Classes/scripting/intents/IntentsService.h"
#include "app/Classes/scripting/intents/SiriValues.h"
#include "app/Classes/scripting/intents/TimerActivityWidgetIntent.h"
#include "Plinth/Localization.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>

namespace {

void print(QTextStream& out, const QJsonObject& object) {
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
    out.flush();
}

// Wide enough for a terminal of 80 columns.
constexpr qsizetype kLineWidth = 78;

QString kindText(const ParameterSpec& spec) {
    switch (spec.kind) {
    case ParameterKind::text:
        return localized(QStringLiteral("IntentKindText"));
    case ParameterKind::number:
        return localized(QStringLiteral("IntentKindNumber"));
    case ParameterKind::integer:
        return localized(QStringLiteral("IntentKindInteger"));
    case ParameterKind::boolean:
        return localized(QStringLiteral("IntentKindBoolean"));
    case ParameterKind::date:
        return localized(QStringLiteral("IntentKindDate"));
    case ParameterKind::dateOrNone:
        return localized(QStringLiteral("IntentKindDateOrNone"));
    case ParameterKind::enumeration:
        return QStringLiteral("0…%1").arg(spec.enumLast);
    case ParameterKind::object:
        return localized(QStringLiteral("IntentKindObject"));
    case ParameterKind::objectList:
        return localized(QStringLiteral("IntentKindObjectList"));
    case ParameterKind::length:
        return localized(QStringLiteral("IntentKindLength"));
    }
    return {};
}

// The intent's name, then its parameters on lines below it, as many to a line as fit.
void describeIntent(QTextStream& out, const QString& name, const QList<ParameterSpec>& parameters) {
    out << "  " << name << '\n';
    const QString indent(6, QLatin1Char(' '));
    QString line;
    for (const ParameterSpec& spec : parameters) {
        const QString item = spec.name + QLatin1Char('=') + kindText(spec);
        if (!line.isEmpty() && line.size() + 2 + item.size() > kLineWidth) {
            out << line << '\n';
            line.clear();
        }
        line += line.isEmpty() ? indent + item : QStringLiteral("  ") + item;
    }
    if (!line.isEmpty())
        out << line << '\n';
}

bool asksForTheList(const QString& argument) {
    return argument == QLatin1String("list") || argument == QLatin1String("--help") ||
           argument == QLatin1String("-h");
}

bool isNoAnswer(const QDBusError& error) {
    switch (error.type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
    case QDBusError::UnknownObject:
        return true;
    default:
        return false;
    }
}

} // namespace

QString IntentClient::commandLineOption() {
    return QStringLiteral("--intent");
}

void IntentClient::describe(QTextStream& out) {
    out << localized(QStringLiteral("IntentUsage")) << "\n\n"
        << localized(QStringLiteral("IntentListHeading")) << '\n';
    QStringList names = IntentMap::names();
    names.append(TimerActivityWidgetIntent::title());
    names.sort();
    for (const QString& name : names) {
        const bool toggle = name == TimerActivityWidgetIntent::title();
        describeIntent(out, name,
                       toggle ? QList<ParameterSpec>{{QStringLiteral("taskID"), ParameterKind::text}}
                              : IntentMap::parameters(name).value_or(QList<ParameterSpec>()));
    }
    out.flush();
}

int IntentClient::run(QDBusConnection bus, const QString& service, const QStringList& arguments,
                      QTextStream& out, QTextStream& err, int timeoutMilliseconds) {
    if (!arguments.isEmpty() && asksForTheList(arguments.first())) {
        describe(out);
        return succeeded;
    }
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-'))) {
        describe(err);
        return failed;
    }
    const QString name = arguments.first();
    QVariantMap parameters;
    for (const QString& argument : arguments.mid(1)) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            err << "Parameters are written key=value, not \"" << argument << "\".\n";
            err.flush();
            return failed;
        }
        parameters.insert(argument.left(equals), argument.mid(equals + 1));
    }
    const bool toggle = name == TimerActivityWidgetIntent::title();
    if (toggle && !(parameters.isEmpty() ||
                    (parameters.size() == 1 && parameters.contains(QStringLiteral("taskID"))))) {
        err << "The timer button takes only taskID.\n";
        err.flush();
        return failed;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, IntentsService::objectPath(), IntentsService::interfaceName(),
                                       toggle ? QStringLiteral("ToggleTimer") : QStringLiteral("Handle"));
    if (toggle)
        call << parameters.value(QStringLiteral("taskID")).toString();
    else
        call << name << parameters;
    const QDBusMessage answer = bus.call(call, QDBus::Block, timeoutMilliseconds);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        const QDBusError error(answer);
        print(out, {{QStringLiteral("error"), error.name()}, {QStringLiteral("message"), error.message()}});
        if (error.name() == IntentsService::unknownIntentError()) {
            err << localized(QStringLiteral("IntentUnknownHint")) << '\n';
            err.flush();
        }
        return isNoAnswer(error) ? noAnswer : failed;
    }
    if (toggle) {
        print(out,
              {{QStringLiteral("code"), IntentCode::success}, {QStringLiteral("values"), QJsonObject()}});
        return succeeded;
    }
    const QList<QVariant> values = answer.arguments();
    if (values.size() != 2) {
        print(out, {{QStringLiteral("error"), QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature")},
                    {QStringLiteral("message"), QStringLiteral("The answer has an unexpected form.")}});
        return failed;
    }
    const int code = values.at(0).toInt();
    const QVariantMap map = plainBusValue(values.at(1)).toMap();
    print(out,
          {{QStringLiteral("code"), code}, {QStringLiteral("values"), QJsonObject::fromVariantMap(map)}});
    if (code == IntentCode::success)
        return succeeded;
    return code >= 100 ? customCode : failed;
}
