#include "IntentsFixture.h"

#include "app/Classes/scripting/objects/HookScript.h"
#include "app/Classes/tracking/TimeTracker.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A hook that writes each call as a line "<handler> <identifier>" and fails with `exitCode`.
class HookScriptTest : public IntentsFixture {
protected:
    QString writeHook(int exitCode = 0, QFile::Permissions extra = {}) {
        const QString path = folder.filePath(u"hook"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(u"#!/bin/sh\necho \"$1 $2\" >> '%1'\nexit %2\n"_s.arg(logPath()).arg(exitCode).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | extra);
        return path;
    }
    QString logPath() const { return folder.filePath(u"calls"_s); }
    QStringList calls() const {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    }
    void waitFor(HookScript& hook) {
        EXPECT_TRUE(TestSupport::waitUntil([&] { return hook.running() == 0; }, 20000));
    }
    void waitForCalls(HookScript& hook, qsizetype count) {
        EXPECT_TRUE(TestSupport::waitUntil([&] { return calls().size() >= count; }, 20000));
        waitFor(hook);
    }

    QTemporaryDir folder;
    QStringList alerts;
};

TEST_F(HookScriptTest, timerAndCompletionEventsCallTheirHandlers) {
    HookScript hook(writeHook(), [&](const QString& message) { alerts.append(message); });
    ASSERT_TRUE(hook.setUp(world->model(), world->timeTracker()));
    ATaskRecord* started = world->timeTracker().start(design);
    ASSERT_NE(started, nullptr);
    waitForCalls(hook, 1);
    world->timeTracker().stop(design, QDateTime::currentDateTime().addSecs(600));
    waitForCalls(hook, 2);
    EXPECT_EQ(calls(), (QStringList{u"timerStartedForTaskRecord "_s + started->uniqueID(),
                                    u"timerStoppedForTaskRecord "_s + started->uniqueID()}));

    QFile::remove(logPath());
    ATaskRecord* first = addRecord(design, at(20, 9), std::nullopt);
    TimedTask* other = static_cast<TimedTask*>(world->model().createTask(website, TaskType::timed));
    ATaskRecord* second = addRecord(other, at(20, 9), std::nullopt);
    world->timeTracker().performAction(TimeTracker::Event::timeoutDetected);
    const auto completed = [&](ManagedObject* object) {
        world->model().performAction(DataModel::Event::projectTaskCompletedChanged,
                                     QVariant::fromValue(object));
    };
    completed(website);
    completed(design);
    // A category's completion is reported as nothing.
    completed(clients);
    waitForCalls(hook, 4);
    QStringList expected{u"timeoutDetectedForTaskRecord "_s + first->uniqueID(),
                         u"timeoutDetectedForTaskRecord "_s + second->uniqueID(),
                         u"projectCompletedChanged "_s + website->uniqueID(),
                         u"taskCompletedChanged "_s + design->uniqueID()};
    expected.sort();
    EXPECT_EQ(calls(), expected);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(HookScriptTest, aMissingHandlerAlertsOncePerSession) {
    HookScript hook(writeHook(HookScript::missingHandlerExitCode),
                    [&](const QString& message) { alerts.append(message); });
    ASSERT_TRUE(hook.setUp(world->model(), world->timeTracker()));
    hook.call(u"taskCompletedChanged"_s, u"a"_s);
    hook.call(u"taskCompletedChanged"_s, u"b"_s);
    waitForCalls(hook, 2);
    EXPECT_EQ(calls().size(), 2);
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.value(0).contains(u"taskCompletedChanged"_s));
}

TEST_F(HookScriptTest, aHookOthersMayWriteIsNotRun) {
    for (const QFile::Permissions extra :
         {QFile::Permissions(QFile::WriteGroup), QFile::Permissions(QFile::WriteOther)}) {
        HookScript hook(writeHook(0, extra), [&](const QString& message) { alerts.append(message); });
        EXPECT_FALSE(hook.setUp(world->model(), world->timeTracker()));
        hook.call(u"taskCompletedChanged"_s, u"a"_s);
        waitFor(hook);
        EXPECT_TRUE(calls().isEmpty());
    }
    HookScript missing(folder.filePath(u"none"_s), {});
    EXPECT_FALSE(missing.setUp(world->model(), world->timeTracker()));
}
