#include "IntentsFixture.h"

#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/scripting/intents/IntentClient.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtDBus/QDBusArgument>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using IntentsServiceTest = IntentsFixture;

namespace {

int count(World& world, const QString& entity) {
    return ::count(*world.model().coreDataCoordinator().viewContext(), entity);
}

} // namespace

TEST_F(IntentsServiceTest, badInputIsRefusedWithAClearErrorAndChangesNothing) {
    const QString invalid = IntentsService::invalidArgumentError();
    const QString taskID = design->uniqueID();
    struct Case {
        const char* name;
        QString intent;
        QVariantMap parameters;
        QString error;
        QString message;
    };
    const Case cases[] = {
        {"unknown intent", "Frobnicate", {}, IntentsService::unknownIntentError(), "Frobnicate"},
        {"the widgets' configuration", "WidgetConfiguration", {}, IntentsService::unknownIntentError(), ""},
        {"unknown parameter", "AddCategory", {{"name", "A"}, {"colour", "red"}}, invalid, "colour"},
        {"number for a text", "AddCategory", {{"name", 42}}, invalid, "name"},
        {"NaN",
         "SetTaskValues",
         {{"taskID", taskID}, {"detail", 5}, {"hourlyRate", "NaN"}},
         invalid,
         "hourlyRate"},
        {"infinity",
         "SetTaskValues",
         {{"taskID", taskID}, {"detail", 5}, {"hourlyRate", 1.0 / 0.0}},
         invalid,
         "finite"},
        {"a date in another form",
         "AddTime",
         {{"taskID", taskID}, {"from", "20.03.2024 09:00"}, {"to", "2024-03-20T10:00"}},
         invalid,
         "ISO 8601"},
        {"a date without a day",
         "AddTime",
         {{"taskID", taskID}, {"from", "2024-03"}, {"to", "2024-03-20"}},
         invalid,
         "from"},
        {"enumeration out of range", "WorkedHours", {{"timeFrame", 4}}, invalid, "0 to 3"},
        {"negative enumeration", "SetTaskValues", {{"taskID", taskID}, {"detail", -1}}, invalid, "detail"},
        {"text for a truth value",
         "SetTaskValues",
         {{"taskID", taskID}, {"detail", 2}, {"completed", "maybe"}},
         invalid,
         "completed"},
        {"1 MB of text", "AddCategory", {{"name", QString(1 << 20, QLatin1Char('x'))}}, invalid, "longer"},
        {"object without text identifier",
         "StartTimer",
         {{"task", QVariantMap{{"identifier", 7}}}},
         invalid,
         "task"},
    };
    const int categories = count(*world, QStringLiteral("ProjectCategory"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = handle(c.intent, c.parameters);
        EXPECT_EQ(answer.error, c.error);
        const QDBusMessage reply = call(QStringLiteral("Handle"), {c.intent, c.parameters});
        EXPECT_TRUE(reply.errorMessage().contains(c.message)) << reply.errorMessage().toStdString();
    }
    EXPECT_EQ(count(*world, QStringLiteral("ProjectCategory")), categories);
    EXPECT_EQ(design->toMany(QStringLiteral("records")).size(), 0);
    EXPECT_EQ(service->pendingCount(), 0);

    // Missing values and unknown objects are the intent's own failures.
    EXPECT_EQ(handle("AddCategory").code, IntentCode::failure);
    EXPECT_EQ(handle("StartTimer", {{"taskID", "no-such-task"}}).code, IntentCode::failure);
    EXPECT_FALSE(
        handle("StartTimer", {{"taskID", "no-such-task"}}).values.value("message").toString().isEmpty());
}

TEST_F(IntentsServiceTest, everyOneOfAHundredConcurrentCallsGetsItsOwnAnswer) {
    QDBusConnection bus = client();
    QList<QDBusPendingCall> calls;
    for (int i = 0; i < 100; ++i) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(serviceName(), IntentsService::objectPath(),
                                           IntentsService::interfaceName(), QStringLiteral("Handle"));
        message << QStringLiteral("AddCategory") << QVariantMap{{"name", QStringLiteral("C%1").arg(i)}};
        calls.append(bus.asyncCall(message, 20000));
    }
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return std::all_of(calls.begin(), calls.end(), [](const auto& c) { return c.isFinished(); }); },
        20000));
    for (int i = 0; i < 100; ++i) {
        const QDBusMessage reply = calls[i].reply();
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << i;
        EXPECT_EQ(reply.arguments().value(0).toInt(), IntentCode::success);
        // Matched by the call, not by the order of the answers.
        const QVariantMap category =
            plainBusValue(reply.arguments().value(1)).toMap().value("category").toMap();
        EXPECT_EQ(category.value("name").toString(), QStringLiteral("C%1").arg(i));
    }
    EXPECT_EQ(service->pendingCount(), 0);
}

TEST_F(IntentsServiceTest, aCallerThatLeavesBeforeTheAnswerChangesNothingAndHearsNothing) {
    // A world that is still to be given: the call waits.
    service->setWorld(nullptr);
    {
        QDBusConnection leaving = client(QStringLiteral("leaving client"));
        QDBusMessage message =
            QDBusMessage::createMethodCall(serviceName(), IntentsService::objectPath(),
                                           IntentsService::interfaceName(), QStringLiteral("Handle"));
        message << QStringLiteral("AddCategory") << QVariantMap{{"name", QStringLiteral("Gone")}};
        leaving.asyncCall(message);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return service->pendingCount() == 1; }));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("leaving client"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return service->pendingCount() == 0; }));
    service->setWorld(world.get());
    TestSupport::spinFor(200);
    const DataFilter filter;
    for (const ProjectCategory* category : world->model().categories(filter))
        EXPECT_NE(category->name(), QStringLiteral("Gone"));
}

TEST_F(IntentsServiceTest, callsBeforeTheStoreHasLoadedAreAnsweredAfterIt) {
    // A second world whose store is not loaded yet.
    IntentsService cold(QDBusConnection::sessionBus());
    world.reset();
    World& fresh = makeWorld();
    ASSERT_FALSE(fresh.isInitialized());
    service.reset();
    ASSERT_TRUE(cold.registerObject());
    cold.setWorld(&fresh);
    const Answer answer = handle(QStringLiteral("GetCategories"));
    EXPECT_TRUE(fresh.isInitialized());
    EXPECT_EQ(answer.code, IntentCode::success);
    EXPECT_TRUE(answer.values.contains("totalCount"));
}

TEST_F(IntentsServiceTest, resolveAndOptionsFollowTheParameters) {
    const auto resolve = [&](const QString& intent, const QString& parameter, const QVariantMap& parameters) {
        const QDBusMessage reply = call(QStringLiteral("Resolve"), {intent, parameter, parameters});
        return std::pair(reply.arguments().value(0).toString(),
                         plainBusValue(reply.arguments().value(1)).toMap().value("value"));
    };
    EXPECT_EQ(resolve("AddNote", "note", {}).first, QStringLiteral("needsValue"));
    EXPECT_EQ(resolve("AddNote", "note", {{"note", ""}}).first, QStringLiteral("needsValue"));
    EXPECT_EQ(resolve("AddNote", "note", {{"note", "Call"}}),
              std::pair(QStringLiteral("success"), QVariant("Call")));
    EXPECT_EQ(resolve("WorkedHours", "timeFrame", {}).first, QStringLiteral("needsValue"));
    EXPECT_EQ(resolve("GetProjects", "archived", {}), std::pair(QStringLiteral("success"), QVariant(0)));
    EXPECT_EQ(resolve("AddTime", "from", {{"from", "2024-03-20"}}).second.toString(),
              QStringLiteral("2024-03-20T00:00:00+01:00"));
    // The project of a sub-task's parent.
    TimedSubTask* write = world->model().createTimedSubTask(design, QStringLiteral("Write"));
    const auto project = resolve("StartTimer", "project", {{"task", write->uniqueID()}});
    EXPECT_EQ(project.first, QStringLiteral("success"));
    EXPECT_EQ(project.second.toMap().value("identifier"), website->uniqueID());
    EXPECT_EQ(resolve("GetTimeEntries", "project", {{"task", "gone"}}).first, QStringLiteral("needsValue"));

    const auto options = [&](const QString& intent, const QString& parameter, const QVariantMap& parameters) {
        QStringList names;
        const QDBusMessage reply = call(QStringLiteral("ProvideOptions"), {intent, parameter, parameters});
        for (const QVariant& option : plainBusValue(reply.arguments().value(0)).toList())
            names.append(option.toMap().value("displayString").toString());
        return names;
    };
    EXPECT_EQ(options("StartTimer", "task", {}), QStringList());
    EXPECT_EQ(options("StartTimer", "task", {{"project", website->uniqueID()}}),
              (QStringList{"Expenses", "Trips", "Design", "Design: Write"}));
    // A sub-task is no parent.
    EXPECT_EQ(options("AddTask", "task", {{"project", website->uniqueID()}, {"type", 1}}),
              QStringList{"Design"});
    EXPECT_EQ(options("GetTimeEntries", "category", {}), QStringList{"Clients"});
    EXPECT_EQ(call(QStringLiteral("ProvideOptions"), {"StopTimer", "task", QVariantMap()}).errorName(),
              IntentsService::invalidArgumentError());
}

TEST_F(IntentsServiceTest, theCommandLineClientPrintsTheAnswerAsJSONWithItsExitCode) {
    QString output;
    QString errors;
    const auto runClient = [&](const QStringList& arguments, const QString& name = serviceName()) {
        output.clear();
        errors.clear();
        QTextStream out(&output);
        QTextStream err(&errors);
        // The client blocks; the service answers from a thread of its own bus connection
        // only when the event loop runs, so the call goes through a thread.
        std::atomic<int> code = -1;
        std::thread runner([&] {
            code = IntentClient::run(client(QStringLiteral("cli")), name, arguments, out, err, 5000);
        });
        TestSupport::waitUntil([&] { return code != -1; }, 10000);
        runner.join();
        return code.load();
    };
    EXPECT_EQ(runClient({"AddCategory", "name=Web shop"}), IntentClient::succeeded);
    const QJsonObject json = QJsonDocument::fromJson(output.toUtf8()).object();
    EXPECT_EQ(json.value("code").toInt(), IntentCode::success);
    EXPECT_EQ(json.value("values").toObject().value("category").toObject().value("name").toString(),
              QStringLiteral("Web shop"));
    EXPECT_EQ(runClient({"AddCategory"}), IntentClient::failed);
    EXPECT_EQ(QJsonDocument::fromJson(output.toUtf8()).object().value("code").toInt(), IntentCode::failure);
    EXPECT_EQ(runClient({"StopTimer"}), IntentClient::customCode);
    EXPECT_EQ(runClient({"AddCategory", "name"}), IntentClient::failed);
    EXPECT_TRUE(errors.contains(QStringLiteral("key=value")));
    EXPECT_EQ(runClient({"Frobnicate"}), IntentClient::failed);
    EXPECT_EQ(QJsonDocument::fromJson(output.toUtf8()).object().value("error").toString(),
              IntentsService::unknownIntentError());
    EXPECT_TRUE(errors.contains(localized(QStringLiteral("IntentUnknownHint"))));
    EXPECT_EQ(runClient({"GetCategories"}, QStringLiteral("example.velt.nobody")), IntentClient::noAnswer);
}

TEST_F(IntentsServiceTest, anAnswerLargerThanOneMessageIsRefusedWithAClearErrorAndTheProgramKeepsItsName) {
    // The program on a connection of its own: the bus drops the sender of a message above its
    // limit, and the program's name with it.
    const QString name = QStringLiteral("example.velt.Velt3-large-answers");
    const QString connectionName = QStringLiteral("large answers program");
    QDBusConnection programBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    {
        IntentsService program(programBus);
        ASSERT_TRUE(program.registerObject());
        program.setWorld(world.get());
        ASSERT_TRUE(programBus.registerService(name));
        // A record with a note of 1 MiB on each of 40 days: 40 MiB for all of them.
        const QString note(1 << 20, QLatin1Char('n'));
        const QDate first(2024, 3, 1);
        for (int day = 0; day < 40; ++day) {
            const QDateTime start(first.addDays(day), QTime(9, 0));
            addRecord(design, start, start.addSecs(3600))->setValue(QStringLiteral("note"), note);
        }
        const auto getTimeEntries = [&](const QString& from, const QString& to) {
            QDBusMessage message =
                QDBusMessage::createMethodCall(name, IntentsService::objectPath(),
                                               IntentsService::interfaceName(), QStringLiteral("Handle"));
            message << QStringLiteral("GetTimeEntries") << QVariantMap{{"from", from}, {"to", to}};
            QDBusPendingCall pending = client().asyncCall(message, 60000);
            EXPECT_TRUE(TestSupport::waitUntil([&] { return pending.isFinished(); }, 60000));
            return pending.reply();
        };

        const QDBusMessage refused =
            getTimeEntries(QStringLiteral("2024-03-01"), QStringLiteral("2024-04-09"));
        EXPECT_EQ(refused.errorName(), IntentsService::answerTooLargeError())
            << refused.errorMessage().toStdString();
        EXPECT_TRUE(refused.errorMessage().contains(QStringLiteral("narrow the period")))
            << refused.errorMessage().toStdString();
        // Still there under its name: a shorter period is answered, large as its answer is.
        const QDBusMessage answered =
            getTimeEntries(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-25"));
        ASSERT_EQ(answered.type(), QDBusMessage::ReplyMessage) << answered.errorName().toStdString();
        const QVariantMap values = plainBusValue(answered.arguments().value(1)).toMap();
        EXPECT_EQ(values.value("totalCount").toInt(), 25);
        EXPECT_EQ(values.value("timeEntries").toList().value(24).toMap().value("note").toString(), note);
        EXPECT_TRUE(programBus.isConnected());
        EXPECT_EQ(program.pendingCount(), 0);
        programBus.unregisterService(name);
    }
    QDBusConnection::disconnectFromBus(connectionName);
}
