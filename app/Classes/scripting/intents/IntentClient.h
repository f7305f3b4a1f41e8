#pragma once

#include <QtCore/QStringList>
#include <QtCore/QTextStream>
#include <QtDBus/QDBusConnection>

// The command line's way to the running program's intents: `Velt3 --intent NAME
// key=value ...` asks the program on the bus (which the bus starts when it is not
// running) and prints its answer as one line of JSON: {"code":…,"values":{…}}, or
// {"error":…,"message":…}. The name TimerActivityToggleTimer presses the widget's timer
// button, with an optional taskID. `Velt3 --intent list` (or --help) names the intents and
// their parameters without asking anybody.
namespace IntentClient {

enum ExitCode {
    // The intent answered success.
    succeeded = 0,
    // It answered failure, or refused the request.
    failed = 1,
    // It answered a code of its own (100 and up).
    customCode = 2,
    // Nobody answered.
    noAnswer = 3,
};

QString commandLineOption();
// The usage, then every intent with its parameters as key=kind.
void describe(QTextStream& out);
// `arguments` are those after the option: the intent's name, then its parameters.
int run(QDBusConnection bus, const QString& service, const QStringList& arguments, QTextStream& out,
        QTextStream& err, int timeoutMilliseconds = 120000);

} // namespace IntentClient
