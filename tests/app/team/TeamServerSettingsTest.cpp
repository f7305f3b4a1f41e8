#include "app/Classes/team/TeamServerSettings.h"

#include "app/Classes/settings/LocalPreferences.h"

#include <gtest/gtest.h>
#include <QtCore/QTemporaryDir>

TEST(TeamServerSettings, theAddressIsTheSettingEndingInASlashAndTheBuildNamesAPublicClient) {
    QTemporaryDir dir;
    LocalPreferences preferences(UserDefaults(dir.filePath(QStringLiteral("defaults.ini"))));
    const QList<std::pair<QString, QString>> cases{
        {QString(), QString()},
        {QStringLiteral("https://team.example.org"), QStringLiteral("https://team.example.org/")},
        {QStringLiteral(" https://team.example.org/api/ "), QStringLiteral("https://team.example.org/api/")},
    };
    EXPECT_EQ(TeamServerSettings::endpointURL(preferences), QString()) << "no team server until one is set";
    for (const auto& [setting, endpoint] : cases) {
        preferences.setTeamServerURL(setting);
        EXPECT_EQ(TeamServerSettings::endpointURL(preferences), endpoint) << setting.toStdString();
    }
    EXPECT_EQ(TeamServerSettings::clientID(), QStringLiteral("velt3_client"));
    EXPECT_EQ(TeamServerSettings::clientSecret(), QString()) << "the default build keeps no secret";
}
