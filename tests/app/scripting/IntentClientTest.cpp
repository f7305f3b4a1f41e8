#include "app/Classes/scripting/intents/IntentClient.h"

#include "app/Classes/scripting/intents/IntentMap.h"
#include "app/Classes/scripting/intents/TimerActivityWidgetIntent.h"
#include "Plinth/Localization.h"

#include <gtest/gtest.h>

namespace {

// A connection to no bus at all: whatever the client asks of it goes unanswered.
QDBusConnection noBus() {
    return QDBusConnection(QStringLiteral("intent client without a bus"));
}

} // namespace

TEST(IntentClientTest, theListNamesEveryIntentWithItsParametersWithoutAskingTheProgram) {
    for (const char* argument : {"list", "--help", "-h"}) {
        QString output;
        QString errors;
        QTextStream out(&output);
        QTextStream err(&errors);
        EXPECT_EQ(IntentClient::run(noBus(), QStringLiteral("example.velt.nobody"),
                                    {QString::fromLatin1(argument)}, out, err),
                  IntentClient::succeeded)
            << argument;
        EXPECT_TRUE(errors.isEmpty()) << argument;
        EXPECT_TRUE(output.startsWith(localized(QStringLiteral("IntentUsage")))) << argument;
        const QStringList lines = output.split(u'\n');
        for (const QString& name : IntentMap::names()) {
            const qsizetype at = lines.indexOf(QStringLiteral("  ") + name);
            ASSERT_GE(at, 0) << name.toStdString();
            // Its parameters on the lines below it, up to the next intent.
            QString below;
            for (qsizetype line = at + 1;
                 line < lines.size() && lines.at(line).startsWith(QStringLiteral("      ")); ++line)
                below += lines.at(line) + u' ';
            const QList<ParameterSpec> parameters = IntentMap::parameters(name).value();
            for (const ParameterSpec& spec : parameters)
                EXPECT_TRUE(below.contains(u' ' + spec.name + u'='))
                    << name.toStdString() << ' ' << spec.name.toStdString();
        }
        for (const QString& line : lines)
            EXPECT_LE(line.size(), 80) << line.toStdString();
        const qsizetype toggle = lines.indexOf(QStringLiteral("  ") + TimerActivityWidgetIntent::title());
        ASSERT_GE(toggle, 0);
        EXPECT_EQ(lines.value(toggle + 1).trimmed(),
                  QStringLiteral("taskID=") + localized(QStringLiteral("IntentKindText")));
    }
}

TEST(IntentClientTest, theKindsOfValueAreNamedAsTheCommandLineWritesThem) {
    QString output;
    QTextStream out(&output);
    IntentClient::describe(out);
    const QStringList lines = output.split(u'\n');
    const auto parametersOf = [&](const QString& name) {
        const qsizetype at = lines.indexOf(QStringLiteral("  ") + name);
        QString below;
        for (qsizetype line = at + 1; at >= 0 && line < lines.size() && lines.at(line).startsWith(u"      ");
             ++line)
            below += lines.at(line).trimmed() + u' ';
        return below.split(u' ', Qt::SkipEmptyParts);
    };
    const QStringList addTask = parametersOf(QStringLiteral("AddTask"));
    EXPECT_TRUE(addTask.contains(QStringLiteral("name=") + localized(QStringLiteral("IntentKindText"))));
    EXPECT_TRUE(addTask.contains(QStringLiteral("project=") + localized(QStringLiteral("IntentKindObject"))));
    // An enumeration by its raw values.
    EXPECT_TRUE(addTask.contains(QStringLiteral("type=0…3"))) << addTask.join(u' ').toStdString();
    EXPECT_TRUE(parametersOf(QStringLiteral("DeleteData"))
                    .contains(QStringLiteral("tasks=") + localized(QStringLiteral("IntentKindObjectList"))));
    EXPECT_TRUE(parametersOf(QStringLiteral("StopTimer")).isEmpty());
}

TEST(IntentClientTest, withoutAnIntentTheUsageAndTheListGoToTheErrors) {
    QString output;
    QString errors;
    QTextStream out(&output);
    QTextStream err(&errors);
    EXPECT_EQ(IntentClient::run(noBus(), QStringLiteral("example.velt.nobody"), {}, out, err),
              IntentClient::failed);
    EXPECT_TRUE(output.isEmpty());
    EXPECT_TRUE(errors.startsWith(localized(QStringLiteral("IntentUsage"))));
    EXPECT_TRUE(errors.contains(QStringLiteral("\n  StartTimer\n")));
}
