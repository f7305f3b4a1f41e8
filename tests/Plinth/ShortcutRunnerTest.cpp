#include "Plinth/ShortcutRunner.h"

#include "Plinth/ErrorLogCapture.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

using TestSupport::waitUntil;

class ShortcutRunnerTest : public ::testing::Test {
protected:
    void addShortcut(const QString& id, const QByteArray& script = "#!/bin/sh\ncat\n") {
        const QString path = m_folder.filePath(id);
        ASSERT_TRUE(TestSupport::writeFile(path, script));
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }
    QString path(const QString& name) const { return m_folder.filePath(name); }

    static QStringList names(const QList<Shortcut>& shortcuts) {
        QStringList result;
        for (const Shortcut& s : shortcuts)
            result << s.folder + QLatin1Char('|') + s.name + QLatin1Char('|') + s.id;
        return result;
    }

    QTemporaryDir m_folder;
};

TEST_F(ShortcutRunnerTest, listsExecutablesByFolderThenNameOrdinally) {
    addShortcut(QStringLiteral("b-top"));
    addShortcut(QStringLiteral("A-top"));
    addShortcut(QStringLiteral("a/inner"));
    addShortcut(QStringLiteral("B/Other"));
    addShortcut(QStringLiteral(".hidden"));
    TestSupport::writeFile(path(QStringLiteral("readme.txt")), "not executable");

    ShortcutRunner runner(m_folder.path());
    EXPECT_TRUE(runner.isAvailable());
    QList<QStringList> delivered;
    runner.loadShortcuts([&](const QList<Shortcut>& list) { delivered << names(list); });
    runner.loadShortcuts([&](const QList<Shortcut>& list) {
        delivered << names(list) << QStringList{QStringLiteral("second")};
    });
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 3; }));

    const QStringList expected{QStringLiteral("|A-top|A-top"), QStringLiteral("|b-top|b-top"),
                               QStringLiteral("B|Other|B/Other"), QStringLiteral("a|inner|a/inner")};
    EXPECT_EQ(delivered[0], expected);
    EXPECT_EQ(delivered[1], expected);
    EXPECT_EQ(delivered[2], QStringList{QStringLiteral("second")});

    // A loaded list is served before the call returns, without a new load.
    addShortcut(QStringLiteral("c-late"));
    QStringList cached;
    runner.loadShortcuts([&](const QList<Shortcut>& list) { cached = names(list); });
    EXPECT_EQ(cached, expected);

    runner.reset();
    QStringList fresh;
    runner.loadShortcuts([&](const QList<Shortcut>& list) { fresh = names(list); });
    EXPECT_TRUE(fresh.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !fresh.isEmpty(); }));
    EXPECT_EQ(fresh.size(), 5);
}

TEST_F(ShortcutRunnerTest, anEmptyListIsLoadedAgainNextTime) {
    ShortcutRunner runner(m_folder.path());
    int calls = 0;
    QList<Shortcut> last;
    runner.loadShortcuts([&](const QList<Shortcut>& list) {
        ++calls;
        last = list;
    });
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    EXPECT_TRUE(last.isEmpty());

    addShortcut(QStringLiteral("new"));
    runner.loadShortcuts([&](const QList<Shortcut>& list) {
        ++calls;
        last = list;
    });
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(waitUntil([&] { return calls == 2; }));
    EXPECT_EQ(last.size(), 1);
}

TEST_F(ShortcutRunnerTest, aMissingFolderIsNotAvailableAndListsNothing) {
    ShortcutRunner runner(path(QStringLiteral("none")));
    EXPECT_FALSE(runner.isAvailable());
    std::optional<QList<Shortcut>> delivered;
    runner.loadShortcuts([&](const QList<Shortcut>& list) { delivered = list; });
    ASSERT_TRUE(waitUntil([&] { return delivered.has_value(); }));
    EXPECT_TRUE(delivered->isEmpty());
}

TEST_F(ShortcutRunnerTest, aShortcutReceivesItsInputAndItsResultIsLogged) {
    ErrorLogCapture log;
    addShortcut(QStringLiteral("Tools/upper"), "#!/bin/sh\ntr a-z A-Z\n");
    addShortcut(QStringLiteral("args"), "#!/bin/sh\nprintf '%s:%s' \"$#\" \"$1\"\n");
    ShortcutRunner runner(m_folder.path());
    runner.run({{QStringLiteral("Tools/upper"), QStringLiteral("hello")},
                {QStringLiteral("args"), std::nullopt},
                {QStringLiteral("missing"), QStringLiteral("x")}});
    ASSERT_TRUE(waitUntil([&] { return log.entries().size() == 6; }));

    QStringList texts;
    for (const QString& entry : log.entries())
        texts << entry.section(QStringLiteral(": "), 1);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("upper input: hello"), QStringLiteral("result: HELLO"),
                                  QStringLiteral("args input: "), QStringLiteral("result: 0:"),
                                  QStringLiteral(" input: x"), QStringLiteral("result: ")}));
    EXPECT_TRUE(log.entries().first().startsWith(QStringLiteral("ShortcutRunner.run:")));
}

TEST_F(ShortcutRunnerTest, onlyListedShortcutsRunAndNeverThroughAShell) {
    ErrorLogCapture log;
    const QString marker = path(QStringLiteral("pwned"));
    addShortcut(QStringLiteral("safe"), "#!/bin/sh\necho ran\n");
    ShortcutRunner runner(m_folder.path());
    runner.run(QStringLiteral("safe; touch ") + marker, std::nullopt);
    runner.run(QStringLiteral("../") + QFileInfo(m_folder.path()).fileName() + QStringLiteral("/safe"),
               std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return log.entries().size() == 4; }));
    for (const QString& entry : log.entries())
        EXPECT_FALSE(entry.contains(QStringLiteral("ran"))) << entry.toStdString();
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(ShortcutRunnerTest, queuedRunsOfAReleasedRunnerDoNothing) {
    ErrorLogCapture log;
    const QString gate = path(QStringLiteral("gate"));
    addShortcut(QStringLiteral("wait"),
                QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.01; done\necho done\n")
                    .arg(gate)
                    .toUtf8());
    addShortcut(QStringLiteral("touch"),
                QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(path(QStringLiteral("touched"))).toUtf8());
    {
        ShortcutRunner runner(m_folder.path());
        runner.run({{QStringLiteral("wait"), std::nullopt}, {QStringLiteral("touch"), std::nullopt}});
        // The first run must have started before the runner goes away.
        TestSupport::spinFor(200);
    }
    TestSupport::writeFile(gate, "");
    ASSERT_TRUE(waitUntil([&] { return log.entries().size() == 2; }));
    TestSupport::spinFor(200);
    EXPECT_EQ(log.entries().size(), 2);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("touched"))));
}

TEST_F(ShortcutRunnerTest, aRunThatNeverEndsIsStoppedAtTheLimitAndHoldsNothingBack) {
    ErrorLogCapture log;
    const QString marker = path(QStringLiteral("touched"));
    addShortcut(QStringLiteral("hang"), "#!/bin/sh\nexec sleep 1000\n");
    addShortcut(QStringLiteral("touch"), QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    ShortcutRunner runner(m_folder.path(), 1000);
    runner.run({{QStringLiteral("hang"), std::nullopt}, {QStringLiteral("touch"), std::nullopt}});
    TestSupport::spinFor(100);
    // The list comes while the run still goes on.
    std::optional<QList<Shortcut>> listed;
    runner.loadShortcuts([&](const QList<Shortcut>& list) { listed = list; });
    ASSERT_TRUE(waitUntil([&] { return listed.has_value(); }, 500));
    EXPECT_EQ(listed->size(), 2);
    EXPECT_FALSE(QFile::exists(marker));

    ASSERT_TRUE(waitUntil([&] { return QFile::exists(marker); }));
    const QStringList entries = log.entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const QString& entry) {
        return entry.contains(QStringLiteral("hang ran for 1 s and was stopped."));
    }));
}

} // namespace
