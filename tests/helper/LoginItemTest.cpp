// The built login item as a real process on the test's private bus, beside a stand-in for
// the main program that notes how it was started.

#include "app/SharedClasses/InterAppCommBridge.h"
#include "platform/interprocess/SessionApplications.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>

#include <gtest/gtest.h>

namespace {

class LoginItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private bus";
        const QString loginItem = folder.filePath(QStringLiteral("Velt3_LoginItem"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELT_LOGIN_ITEM_EXECUTABLE), loginItem));
        // The program notes its arguments where the test looks for them.
        ASSERT_TRUE(TestSupport::writeFile(folder.filePath(QStringLiteral("Velt3")),
                                           "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/started\"\n"));
        ASSERT_TRUE(
            QFile::setPermissions(folder.filePath(QStringLiteral("Velt3")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        loginItemProcess.setProcessChannelMode(QProcess::ForwardedChannels);
        loginItemProcess.setProgram(loginItem);
    }
    void TearDown() override {
        if (loginItemProcess.state() != QProcess::NotRunning) {
            loginItemProcess.kill();
            loginItemProcess.waitForFinished();
        }
        QDBusConnection::sessionBus().unregisterService(InterAppCommBridge::mainAppBundleID);
    }
    bool startLoginItem() {
        loginItemProcess.start();
        return loginItemProcess.waitForStarted() && TestSupport::waitUntil([&] {
                   return SessionApplications(QDBusConnection::sessionBus())
                              .isApplicationRunning(InterAppCommBridge::loginItemBundleID) ||
                          loginItemProcess.state() == QProcess::NotRunning;
               });
    }
    bool ended() {
        return TestSupport::waitUntil([&] { return loginItemProcess.state() == QProcess::NotRunning; },
                                      10000) &&
               loginItemProcess.exitStatus() == QProcess::NormalExit && loginItemProcess.exitCode() == 0;
    }
    QString started() const {
        return QString::fromUtf8(TestSupport::readFile(folder.filePath(QStringLiteral("started")))).trimmed();
    }

    QTemporaryDir folder;
    QProcess loginItemProcess;
};

} // namespace

TEST_F(LoginItemTest, withTheProgramRunningItStartsNothingAndEndsAtOnce) {
    ASSERT_TRUE(SessionApplications(QDBusConnection::sessionBus())
                    .registerApplication(InterAppCommBridge::mainAppBundleID));
    ASSERT_TRUE(startLoginItem());
    EXPECT_TRUE(ended());
    TestSupport::spinFor(200);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("started"))));
}

TEST_F(LoginItemTest, withoutTheProgramItStartsItAsLoginItemAndWaitsForLoginKillFromTheProgramAlone) {
    ASSERT_TRUE(startLoginItem());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !started().isEmpty(); }, 10000));
    EXPECT_EQ(started(), QStringLiteral("--login-item"));
    TestSupport::spinFor(200);
    EXPECT_EQ(loginItemProcess.state(), QProcess::Running) << "it waits for the program's start-up";

    // Anyone but the owner of the program's name is not heard.
    InterAppCommBridge(QDBusConnection::sessionBus())
        .postNotification(InterAppCommBridge::NotificationKind::loginKill);
    TestSupport::spinFor(300);
    EXPECT_EQ(loginItemProcess.state(), QProcess::Running);

    ASSERT_TRUE(SessionApplications(QDBusConnection::sessionBus())
                    .registerApplication(InterAppCommBridge::mainAppBundleID));
    InterAppCommBridge(QDBusConnection::sessionBus())
        .postNotification(InterAppCommBridge::NotificationKind::loginKill);
    EXPECT_TRUE(ended());
}

TEST_F(LoginItemTest, aSecondLoginItemEndsAndLeavesTheFirst) {
    ASSERT_TRUE(startLoginItem());
    QProcess second;
    second.start(loginItemProcess.program(), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_EQ(loginItemProcess.state(), QProcess::Running);
}
