#include "app/Classes/shell/AutostartEntry.h"

#include "TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AutostartEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous); }

    QTemporaryDir config;
    QByteArray previous;
};

} // namespace

TEST_F(AutostartEntryTest, isWrittenAndRemovedInTheUsersAutostartFolder) {
    AutostartEntry entry(QStringLiteral("K9W2M7Q4XD.example.velt.Velt3LoginItem"),
                         QStringLiteral("/opt/velt/Velt3"));
    EXPECT_EQ(entry.path(),
              config.path() + QStringLiteral("/autostart/K9W2M7Q4XD.example.velt.Velt3LoginItem.desktop"));
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_TRUE(entry.setEnabled(true));
    const QString text = QString::fromUtf8(TestSupport::readFile(entry.path()));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/velt/Velt3\"\n")));
    EXPECT_TRUE(entry.setEnabled(false));
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_TRUE(entry.setEnabled(false)) << "removing an absent entry is no failure";
}

TEST_F(AutostartEntryTest, aPathWithReservedCharactersStaysOneArgument) {
    struct Case {
        const char* path;
        const char* exec;
    };
    const Case cases[] = {
        {"/home/a b/Velt3", R"("/home/a b/Velt3")"},
        {R"(/home/"x"/Velt3)", R"("/home/\\"x\\"/Velt3")"},
        {"/home/$HOME/`id`/Velt3", R"("/home/\\$HOME/\\`id\\`/Velt3")"},
        {R"(/home/a\b/Velt3)", R"("/home/a\\\\b/Velt3")"},
        {"/home/100%/Velt3", R"("/home/100%%/Velt3")"},
    };
    for (const Case& c : cases) {
        const AutostartEntry entry(QStringLiteral("id"), QString::fromUtf8(c.path));
        EXPECT_TRUE(entry.contents().contains(QStringLiteral("\nExec=") + QString::fromUtf8(c.exec) + '\n'))
            << c.path << "\n"
            << entry.contents().toStdString();
    }
}

TEST_F(AutostartEntryTest, aFolderThatCannotBeMadeIsAFailure) {
    ASSERT_TRUE(TestSupport::writeFile(config.filePath(QStringLiteral("autostart")), "a file, not a folder"));
    AutostartEntry entry(QStringLiteral("id"), QStringLiteral("/opt/velt/Velt3"));
    EXPECT_FALSE(entry.setEnabled(true));
    EXPECT_FALSE(entry.isEnabled());
}
