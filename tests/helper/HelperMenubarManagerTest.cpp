#include "HelperFixture.h"

#include "helper/Classes/MenubarStatusItemRenderer.h"
#include "helper/Classes/StatusItem.h"
#include "helper/Classes/View/MenuBarCustomMenu.h"
#include "helper/Classes/View/MenuRows.h"

#include "app/SharedClasses/WidgetHostLauncher.h"
#include "platform/defaults/SharedDefaults.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QStandardPaths>
#include <QtDBus/QDBusConnection>
#include <QtTest/QTest>

// The widget host as the helper finds it on the bus.
class FakeWidgetHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.velt.Velt3Widgets")
public:
    int chooserShown = 0;

public Q_SLOTS:
    Q_SCRIPTABLE void Choose() { ++chooserShown; }
};

namespace {

using Action = GroupStorageAction;
using ActionKind = MenuEntry::Entry::Action::Kind;

MenuEntry taskRow(const QString& label, ActionKind action, const QString& taskID) {
    return MenuEntry::entry({label, QString(), std::nullopt, std::nullopt, false, {action, taskID}});
}

const QList<MenuEntry> kMenu{
    MenuEntry::search(),
    taskRow(QStringLiteral("Running"), ActionKind::stop, QStringLiteral("T-1")),
    MenuEntry::adjustStart(QStringLiteral("T-1"), 1.7e9),
    MenuEntry::stopPast(QStringLiteral("T-1")),
    taskRow(QStringLiteral("Idle"), ActionKind::start, QStringLiteral("T-2")),
    MenuEntry::separator(),
    taskRow(QStringLiteral("Show"), ActionKind::show, {}),
    taskRow(QStringLiteral("Quit"), ActionKind::quit, {}),
    taskRow(QStringLiteral("Add widget"), ActionKind::addWidget, {}),
};

class HelperMenubarManagerTest : public HelperFixture {
public:
    // Clicks the status item and answers the request for entries.
    void openMenu() {
        Q_EMIT manager->statusItem()->activated();
        main->settle();
        main->answerWithEntries(kMenu);
        main->settle();
    }
    MenuBarCustomMenu* shownMenu() {
        return menu().customWindow() ? menu().customWindow()->customMenu() : nullptr;
    }
    void clickRow(int row) {
        auto* cell = qobject_cast<MenuCellView*>(shownMenu()->rowView(row));
        ASSERT_NE(cell, nullptr);
        cell->clickArea()->click();
        main->settle();
    }
};

} // namespace

TEST_F(HelperMenubarManagerTest, startingReplacesALeftActionWithNoneBeforeAskingTheProgram) {
    suite().setAction(Action::stopTimer(QStringLiteral("T-1"), -300));
    start();
    EXPECT_EQ(main->requests, QList<Action>{Action()});
    ASSERT_NE(manager->statusItem(), nullptr);
    EXPECT_TRUE(manager->statusItem()->image().isNull()) << "empty until the program answers";
    main->post(Action::Kind::none);
    main->settle();
    EXPECT_FALSE(manager->statusItem()->image().isNull());
}

TEST_F(HelperMenubarManagerTest, aClickAsksForEntriesAndTheAnswerOpensTheMenuOnce) {
    start();
    Q_EMIT manager->statusItem()->activated();
    main->settle();
    ASSERT_EQ(main->requests.size(), 2);
    EXPECT_EQ(main->requests.last().kind, Action::Kind::requestMenuEntries);
    EXPECT_EQ(main->searchTerms.last(), QString());
    EXPECT_EQ(menu().customWindow(), nullptr) << "no window before the answer";
    main->answerWithEntries(kMenu);
    main->settle();
    ASSERT_NE(shownMenu(), nullptr);
    EXPECT_EQ(shownMenu()->dataList, kMenu);
    EXPECT_EQ(suite().action(), Action()) << "the helper took the answer";
    MenuBarMenuContentView* window = menu().customWindow();
    main->post(Action::Kind::none);
    main->settle();
    EXPECT_EQ(menu().customWindow(), window);
    EXPECT_EQ(main->requests.size(), 2) << "an update alone is never answered";
}

TEST_F(HelperMenubarManagerTest, theProgramsOpenMenuRequestTogglesTheMenu) {
    start();
    main->post(Action::Kind::openMenu);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return main->requests.size() == 2; }));
    EXPECT_EQ(main->requests.last().kind, Action::Kind::requestMenuEntries);
    main->answerWithEntries(kMenu);
    main->settle();
    ASSERT_NE(menu().customWindow(), nullptr);
    main->post(Action::Kind::openMenu);
    main->settle();
    EXPECT_EQ(menu().customWindow(), nullptr);
}

TEST_F(HelperMenubarManagerTest, anActionTheHelperWroteItselfStaysAndOnlyRedrawsTheItem) {
    start();
    suite().setAction(Action::stopTimer(QStringLiteral("T-1"), 0));
    main->bridge.postNotification(InterAppCommBridge::NotificationKind::updatedHelper);
    main->settle();
    EXPECT_EQ(suite().action(), Action::stopTimer(QStringLiteral("T-1"), 0));
    EXPECT_EQ(main->requests.size(), 1);
}

TEST_F(HelperMenubarManagerTest, eachChoiceBecomesAnActionForTheProgram) {
    struct Case {
        const char* sentence;
        std::function<void(HelperMenubarManagerTest&)> choose;
        Action action;
        bool staysOpen;
    };
    const QList<Case> cases{
        {"stopping a running timer sends 0 seconds", [](auto& t) { t.clickRow(1); },
         Action::stopTimer(QStringLiteral("T-1"), 0), false},
        {"starting a task", [](auto& t) { t.clickRow(4); }, Action::startTimer(QStringLiteral("T-2")), false},
        {"stopping 10 minutes ago sends -600 seconds",
         [](auto& t) {
             auto* row = qobject_cast<MenuStopPastTimerView*>(t.shownMenu()->rowView(3));
             row->buttons().at(1)->click();
             row->stopButton()->click();
             t.main->settle();
         },
         Action::stopTimer(QStringLiteral("T-1"), -600), false},
        {"-5 on the start sends -300 seconds and keeps the menu",
         [](auto& t) {
             qobject_cast<MenuAdjustTimerView*>(t.shownMenu()->rowView(2))->buttons().at(2)->click();
             t.main->settle();
         },
         Action::adjustTimer(QStringLiteral("T-1"), -300), true},
        {"showing the program", [](auto& t) { t.clickRow(6); }, Action{Action::Kind::openVelt, {}, 0}, false},
        {"quitting the program", [](auto& t) { t.clickRow(7); }, Action{Action::Kind::quitVelt, {}, 0},
         false},
    };
    start();
    for (const Case& c : cases) {
        openMenu();
        ASSERT_NE(shownMenu(), nullptr) << c.sentence;
        c.choose(*this);
        EXPECT_EQ(main->requests.last(), c.action) << c.sentence;
        EXPECT_EQ(menu().customWindow() != nullptr, c.staysOpen) << c.sentence;
        if (menu().customWindow())
            menu().closeMenu();
    }
}

TEST_F(HelperMenubarManagerTest, escapeClosesTheMenu) {
    start();
    openMenu();
    ASSERT_NE(shownMenu(), nullptr);
    QTest::keyClick(shownMenu()->searchView(), Qt::Key_Escape);
    EXPECT_EQ(menu().customWindow(), nullptr);
}

TEST_F(HelperMenubarManagerTest, aSearchAsksForTheEntriesOfItsText) {
    start();
    openMenu();
    QTest::keyClicks(shownMenu()->searchView(), QStringLiteral("Des"));
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        main->settle();
        return main->searchTerms.last() == QStringLiteral("des");
    }));
    EXPECT_EQ(main->requests.last().kind, Action::Kind::requestMenuEntries);
}

TEST_F(HelperMenubarManagerTest, aRequestForEntriesWithTheProgramGoneEndsTheHelper) {
    start();
    main.reset();
    Q_EMIT manager->statusItem()->activated();
    EXPECT_EQ(terminated, 1);
}

TEST_F(HelperMenubarManagerTest, signalsFromAnyoneButTheProgramAreIgnored) {
    start();
    const QString name = QStringLiteral("stranger");
    QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    {
        InterAppCommBridge strangerBridge(stranger);
        strangerBridge.groupStorage().setAction({Action::Kind::openMenu, {}, 0});
        strangerBridge.postNotification(InterAppCommBridge::NotificationKind::updatedHelper);
        strangerBridge.postNotification(InterAppCommBridge::NotificationKind::helperKill);
        settleBus(stranger, QDBusConnection::sessionBus());
        main->settle();
    }
    QDBusConnection::disconnectFromBus(name);
    EXPECT_EQ(main->requests.size(), 1);
    EXPECT_EQ(suite().action().kind, Action::Kind::openMenu) << "left as the stranger wrote it";
}

TEST_F(HelperMenubarManagerTest, whatTheSuiteHoldsReadsAsTheDefaultsWhenItDoesNotDecode) {
    start();
    SharedDefaults raw(suite().path());
    QList<MenuEntry> many;
    for (int i = 0; i < 100000; ++i)
        many.append(taskRow(QStringLiteral("A task with a name long enough %1").arg(i), ActionKind::start,
                            QStringLiteral("T-%1").arg(i)));
    const QByteArray huge =
        QJsonDocument(MenuEntry::listToJson(many).toArray()).toJson(QJsonDocument::Compact);
    struct Case {
        const char* sentence;
        QByteArray timerData;
        QByteArray menuEntryData;
        QByteArray action;
        int rows;
    };
    const QList<Case> cases{
        {"malformed JSON", "{\"expectedWorkingTime\":", "[{", "{\"openMenu\":", -1},
        {"NaN figures", "{\"expectedWorkingTime\":NaN}", "[]",
         "{\"stopTimer\":{\"taskID\":\"T\",\"delta\":NaN}}", -1},
        {"unknown cases", "{\"trackerActive\":\"maybe\"}", "[{\"sideways\":{}}]", "{\"dance\":{}}", -1},
        {"missing keys", "{}", "[{\"entry\":{}}]", "{}", -1},
        {"an unreadable row empties the menu", "[]", "[{\"entry\":{}}]", "{\"requestMenuEntries\":{}}", 0},
        {"a 10 MB list of 100,000 entries opens", "[]", huge, "{\"requestMenuEntries\":{}}", 100000},
    };
    ASSERT_GT(huge.size(), 10'000'000);
    for (const Case& c : cases) {
        ASSERT_TRUE(raw.set(QStringLiteral("timerData"), c.timerData));
        ASSERT_TRUE(raw.set(QStringLiteral("menuEntryData"), c.menuEntryData));
        ASSERT_TRUE(raw.set(QStringLiteral("action"), c.action));
        main->bridge.postNotification(InterAppCommBridge::NotificationKind::updatedHelper);
        main->settle();
        EXPECT_EQ(manager->statusItemRenderer()->data, MenubarStatusItemData()) << c.sentence;
        EXPECT_EQ(menu().customWindow() ? int(shownMenu()->dataList.size()) : -1, c.rows) << c.sentence;
        if (menu().customWindow())
            menu().closeMenu();
    }
}

TEST_F(HelperMenubarManagerTest, theHelperWritesOnlyItsOwnKeysAndTheSuiteIsTheUsersAlone) {
    start();
    openMenu();
    clickRow(4);
    QFile file(suite().path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList keys;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.contains('='))
            keys.append(QString::fromUtf8(line.left(line.indexOf('='))));
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("action"), QStringLiteral("menuEntryData"),
                                 QStringLiteral("searchTerm")}))
        << "menuEntryData is the test's own answer";
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(HelperMenubarManagerTest, withLoggingOffAtStartTheHelpersLogsAreDeletedAndWithItOnKept) {
    const QString logs = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                             .filePath(QStringLiteral("logs"));
    ASSERT_TRUE(logs.startsWith(configHome.path()));
    const QString log = QDir(logs).filePath(QStringLiteral("2026-12-16.log"));
    ASSERT_TRUE(TestSupport::writeFile(log, "an earlier run"));
    suite().setEnableLogging(true);
    start();
    EXPECT_TRUE(QFile::exists(log));
    manager.reset();
    suite().setEnableLogging(false);
    start();
    EXPECT_FALSE(QFile::exists(log));
}

TEST_F(HelperMenubarManagerTest, addWidgetShowsTheWidgetHostsChooserAndClosesTheMenu) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeWidgetHost host;
    ASSERT_TRUE(
        bus.registerObject(WidgetHostLauncher::objectPath(), &host, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(WidgetHostLauncher::serviceName()));
    start();
    openMenu();
    ASSERT_NE(shownMenu(), nullptr);
    const int requests = int(main->requests.size());
    clickRow(8);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return host.chooserShown == 1; }));
    EXPECT_EQ(menu().customWindow(), nullptr);
    EXPECT_EQ(main->requests.size(), requests) << "the program is not asked";
    bus.unregisterService(WidgetHostLauncher::serviceName());
    bus.unregisterObject(WidgetHostLauncher::objectPath());
}

#include "HelperMenubarManagerTest.moc"
