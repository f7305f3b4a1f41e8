#pragma once

#include "../shell/WorldFixture.h"

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/scripting/intents/IntentParameters.h"
#include "app/Classes/scripting/intents/IntentsService.h"
#include "app/Classes/scripting/intents/SiriValues.h"
#include "platform/objectstore/ObjectContext.h"

#include <QtCore/QProcess>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusPendingReply>

// The intents of a started world, answered on the test's private session bus under a name
// of the test's own, and a second connection that calls them as another program would. A
// small outline: category "Clients" with project "Website" (timed task "Design", mileage
// task "Trips", fixed-rate group "Expenses"), all local.
class IntentsFixture : public WorldFixture {
protected:
    static QString serviceName() { return QStringLiteral("example.velt.Velt3-intents-test"); }

    void SetUp() override {
        WorldFixture::SetUp();
        startedWorld();
        service = std::make_unique<IntentsService>(QDBusConnection::sessionBus());
        ASSERT_TRUE(service->registerObject());
        service->setWorld(world.get());
        ASSERT_TRUE(QDBusConnection::sessionBus().interface()->registerService(serviceName()).isValid());
        DataModel& model = world->model();
        clients = model.createCategory(QStringLiteral("Clients"), SourceType::local);
        website = model.createProject(SourceType::local);
        website->setValue(QStringLiteral("name"), QStringLiteral("Website"));
        website->setToOne(QStringLiteral("relatedCategory"), clients);
        design = static_cast<TimedTask*>(model.createTask(website, TaskType::timed));
        design->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        trips = static_cast<MileageTask*>(model.createTask(website, TaskType::mileage));
        trips->setValue(QStringLiteral("name"), QStringLiteral("Trips"));
        expenses = static_cast<FixedRateTask*>(model.createTask(website, TaskType::fixedRate));
        expenses->setValue(QStringLiteral("name"), QStringLiteral("Expenses"));
    }
    void TearDown() override {
        QDBusConnection::sessionBus().interface()->unregisterService(serviceName());
        service.reset();
        WorldFixture::TearDown();
    }

    // Another program's view of the bus.
    static QDBusConnection client(const QString& name = QStringLiteral("intents client")) {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }

    QDBusMessage call(const QString& method, const QList<QVariant>& arguments,
                      QDBusConnection bus = client()) {
        QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), IntentsService::objectPath(),
                                                              IntentsService::interfaceName(), method);
        message.setArguments(arguments);
        QDBusPendingCall pending = bus.asyncCall(message, 20000);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return pending.isFinished(); }, 20000));
        return pending.reply();
    }

    struct Answer {
        int code = -1;
        QVariantMap values;
        QString error;
    };
    Answer handle(const QString& intent, const QVariantMap& parameters = {}) {
        const QDBusMessage reply = call(QStringLiteral("Handle"), {intent, parameters});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {-1, {}, reply.errorName()};
        return {reply.arguments().value(0).toInt(), plainBusValue(reply.arguments().value(1)).toMap(), {}};
    }

    // A command line tool run on the test's bus while the test's event loop answers it.
    static std::pair<int, QString> run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000));
        return {process.exitCode(),
                QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
    }
    static std::pair<int, QString> gdbusCall(const QString& method, const QStringList& arguments) {
        return run(QStringLiteral("gdbus"),
                   QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                               serviceName(), QStringLiteral("--object-path"), IntentsService::objectPath(),
                               QStringLiteral("--method"),
                               IntentsService::interfaceName() + QLatin1Char('.') + method} +
                       arguments);
    }

    ATaskRecord* addRecord(ATask* task, const QDateTime& start, const std::optional<QDateTime>& end) {
        ATaskRecord* record = nullptr;
        if (auto* timed = dynamic_cast<TimedTask*>(task))
            record = world->model().createTimedTaskRecord(timed);
        else
            record = world->model().createMileageTaskRecord(static_cast<MileageTask*>(task));
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end ? QVariant(*end) : QVariant());
        return record;
    }
    static QDateTime at(int day, int hour, int minute = 0) {
        return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
    }

    std::unique_ptr<IntentsService> service;
    ProjectCategory* clients = nullptr;
    Project* website = nullptr;
    TimedTask* design = nullptr;
    MileageTask* trips = nullptr;
    FixedRateTask* expenses = nullptr;
};
