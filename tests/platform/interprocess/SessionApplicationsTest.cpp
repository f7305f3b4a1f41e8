#include "platform/interprocess/SessionApplications.h"

#include <gtest/gtest.h>
#include <QtCore/QStandardPaths>

TEST(SessionApplicationsTest, aProgramRunsWhileItOwnsItsNameAndOnlyOneProcessCanOwnIt) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private bus";
    const QString identifier = QStringLiteral("example.velt.Test-Program");
    QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    SessionApplications here(QDBusConnection::sessionBus());
    SessionApplications there(other);

    EXPECT_FALSE(here.isApplicationRunning(identifier));
    EXPECT_TRUE(there.registerApplication(identifier));
    EXPECT_TRUE(here.isApplicationRunning(identifier));
    EXPECT_FALSE(here.registerApplication(identifier)) << "a second instance";

    EXPECT_TRUE(other.unregisterService(identifier));
    EXPECT_FALSE(here.isApplicationRunning(identifier));
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

TEST(SessionApplicationsTest, aLaunchTellsWhyAProgramCouldNotStart) {
    EXPECT_EQ(SessionApplications::launchApplication(QStandardPaths::findExecutable(QStringLiteral("true"))),
              std::nullopt);
    const std::optional<QString> missing =
        SessionApplications::launchApplication(QStringLiteral("/nonexistent/Program"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->contains(QStringLiteral("No such file or directory"))) << missing->toStdString();
}
