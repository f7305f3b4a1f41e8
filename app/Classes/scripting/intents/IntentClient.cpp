#include "app/Classes/scripting/intents/IntentClient.h"

#include "app/Classes/scripting/intents/IntentParameters.h"
#include "app/Classes/scripting/intents/IntentsService.h"
#include "app/Classes/scripting/intents/SiriValues.h"
#include "app/Classes/scripting/intents/TimerActivityWidgetIntent.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>

namespace {

void print(QTextStream& out, const QJsonObject& object) {
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
    out.flush();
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

int IntentClient::run(QDBusConnection bus, const QString& service, const QStringList& arguments,
                      QTextStream& out, QTextStream& err, int timeoutMilliseconds) {
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-'))) {
        err << "Usage: Velt3 --intent NAME [key=value ...]\n";
        err.flush();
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
