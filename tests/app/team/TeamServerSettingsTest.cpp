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
        {QStringLiteral("http://team.example.org/"), QString()},
    };
    EXPECT_EQ(TeamServerSettings::endpointURL(preferences), QString()) << "no team server until one is set";
    for (const auto& [setting, endpoint] : cases) {
        preferences.setTeamServerURL(setting);
        EXPECT_EQ(TeamServerSettings::endpointURL(preferences), endpoint) << setting.toStdString();
    }
    EXPECT_EQ(TeamServerSettings::clientID(), QStringLiteral("velt3_client"));
    EXPECT_EQ(TeamServerSettings::clientSecret(), QString()) << "the default build keeps no secret";
}

TEST(TeamServerSettings, tokensTravelOnlyOverHttpsOrToThisMachine) {
    const QList<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("https://team.example.org:8443/v2"),
         QStringLiteral("https://team.example.org:8443/v2/")},
        {QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("http://127.0.0.1:8080/")},
        {QStringLiteral("http://localhost/team/"), QStringLiteral("http://localhost/team/")},
        {QStringLiteral("http://[::1]:9000"), QStringLiteral("http://[::1]:9000/")},
        {QStringLiteral("http://192.168.1.20/"), std::nullopt},
        {QStringLiteral("http://localhost.example.org/"), std::nullopt},
        {QStringLiteral("ftp://127.0.0.1/"), std::nullopt},
        {QStringLiteral("team.example.org"), std::nullopt},
        {QStringLiteral("https://"), std::nullopt},
        {QStringLiteral("https://team.example.org/?x=1"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [address, endpoint] : cases)
        EXPECT_EQ(TeamServerSettings::acceptedEndpoint(address), endpoint) << address.toStdString();
}
