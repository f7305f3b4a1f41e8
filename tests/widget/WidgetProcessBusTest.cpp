#include "WidgetFixture.h"

#include "widget/Classes/MainProgramBus.h"
#include "widget/Classes/TimerActivityWidgetView.h"
#include "widget/Classes/WidgetChooser.h"
#include "widget/Classes/WidgetHost.h"
#include "widget/Classes/WidgetRecordSource.h"
#include "widget/Classes/WidgetWindow.h"

#include "app/SharedClasses/SharedDataRecordCache.h"
#include "app/SharedClasses/WidgetHostLauncher.h"
#include "app/SharedClasses/WidgetReloadSignal.h"
#include "platform/dispatch/MainQueue.h"
#include "PlinthWidgets/ApplicationAppearance.h"

#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtTest/QTest>

// The main program's timer service as the widgets see it on the bus.
class FakeIntents : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.velt.Velt3.Intents")
public:
    QStringList toggled;

public Q_SLOTS:
    Q_SCRIPTABLE void ToggleTimer(const QString& taskID) { toggled.append(taskID); }
};

namespace {

class WidgetProcessBusTest : public WidgetFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs dbus-run-session";
        // The program's local copy of the shared record: two recent tasks, no timer.
        SharedDataRecord record;
        record.projects =
            CloudKitSharedProjects{{project("A", 0x00AA00, {{"t1", "Design"}, {"t2", "Review"}})}};
        record.lastTrackedTasks = {QStringLiteral("t2"), QStringLiteral("t1")};
        SharedDataRecordCache cache(programDefaults());
        cache.record =
            CloudRecord{QStringLiteral("SharedDataUniqueID"), QStringLiteral("SharedDataRecord"), {}, {}};
        cache.setFields(record.cloudKitFields());
        cache.save();
    }

    UserDefaults programDefaults() const {
        return UserDefaults(m_dir.filePath(QStringLiteral("program.ini")));
    }
    std::unique_ptr<WidgetRecordSource> source() const {
        return std::make_unique<WidgetRecordSource>(
            programDefaults(), UserDefaults(m_dir.filePath(QStringLiteral("widget.ini"))));
    }

    QTemporaryDir m_dir;
};

TEST_F(WidgetProcessBusTest, recentTaskButtonAsksTheProgramToToggleThatTask) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeIntents intents;
    ASSERT_TRUE(
        bus.registerObject(MainProgramBus::intentsPath(), &intents, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(MainProgramBus::intentsService()));

    WidgetWindow window(PlacedWidget{WidgetKind::liveTimer, WidgetColorScheme::dark, {}}, source(),
                        MainProgramBus(bus));
    window.show();
    window.reload();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return window.liveTimerEntry() != nullptr; }));
    const auto* entry = window.liveTimerEntry();
    ASSERT_FALSE(entry->isPlaceholder);
    const auto buttons = TimerActivityWidgetView(entry->data).buttons(window.rect());
    ASSERT_EQ(buttons.size(), 2);
    QTest::mouseClick(&window, Qt::LeftButton, {}, buttons[1].rect.center().toPoint());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !intents.toggled.isEmpty(); }));
    EXPECT_EQ(intents.toggled, QStringList{QStringLiteral("t1")});

    bus.unregisterService(MainProgramBus::intentsService());
    bus.unregisterObject(MainProgramBus::intentsPath());
}

TEST_F(WidgetProcessBusTest, reloadSignalMakesEveryWidgetFetchAgain) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QByteArray programCopy = TestSupport::readFile(m_dir.filePath(QStringLiteral("program.ini")));
    WidgetHost host(QDir(m_dir.filePath(QStringLiteral("widgets"))),
                    m_dir.filePath(QStringLiteral("autostart.desktop")),
                    QStringLiteral("/opt/velt 3/Velt3Widgets"), bus, [this] { return source(); });
    WidgetWindow* today = host.add(WidgetKind::today);
    WidgetWindow* live = host.add(WidgetKind::liveTimer);
    ASSERT_TRUE(today && live);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return today->timelinesReceived() == 1 && live->timelinesReceived() == 1; }));
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("autostart.desktop"))));
    EXPECT_TRUE(TestSupport::readFile(m_dir.filePath(QStringLiteral("autostart.desktop")))
                    .contains("Exec=\"/opt/velt 3/Velt3Widgets\""));

    bus.send(QDBusMessage::createSignal(WidgetReloadSignal::path(), WidgetReloadSignal::interface(),
                                        WidgetReloadSignal::name()));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return today->timelinesReceived() == 2 && live->timelinesReceived() == 2; }));

    // Another host reads the placed widgets back; removing the last one drops the autostart entry.
    WidgetHost second(QDir(m_dir.filePath(QStringLiteral("widgets"))),
                      m_dir.filePath(QStringLiteral("second.desktop")), QStringLiteral("Velt3Widgets"), bus,
                      [this] { return source(); });
    second.load();
    ASSERT_EQ(second.windows().size(), 2u);
    host.remove(today);
    host.remove(live);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("autostart.desktop"))));
}

// A window's answer comes back through the event loop: a window removed meanwhile has gone
// with its source.
TEST_F(WidgetProcessBusTest, aSourceThatStoppedOrWentAnswersNoFetch) {
    const struct {
        const char* sentence;
        std::function<void(std::unique_ptr<WidgetRecordSource>&)> end;
    } cases[] = {
        {"gone", [](std::unique_ptr<WidgetRecordSource>& s) { s.reset(); }},
        {"stopped, and asked again",
         [](std::unique_ptr<WidgetRecordSource>& s) {
             s->stop();
             s->fetch([](const WidgetRecordSource::Result&) { ADD_FAILURE() << "answered after the stop"; });
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        std::unique_ptr<WidgetRecordSource> fetching = source();
        int answers = 0;
        fetching->fetch([&](const WidgetRecordSource::Result&) { ++answers; });
        row.end(fetching);
        // The main queue runs in order: once this has run, so has any answer sent before it.
        bool drained = false;
        MainQueue::async([&] { drained = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return drained; }));
        EXPECT_EQ(answers, 0);
    }
}

TEST_F(WidgetProcessBusTest, widgetsThatFollowTheDesktopTakeItsNewSchemeAtOnce) {
    WidgetHost host(QDir(m_dir.filePath(QStringLiteral("widgets"))),
                    m_dir.filePath(QStringLiteral("autostart.desktop")), QStringLiteral("Velt3Widgets"),
                    QDBusConnection::sessionBus(), [this] { return source(); });
    WidgetWindow* following = host.add(WidgetKind::week);
    WidgetWindow* light = host.add(WidgetKind::month);
    ASSERT_TRUE(following && light);
    light->setColorScheme(WidgetColorScheme::light);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return following->figuresEntry() && light->figuresEntry() &&
               light->figuresEntry()->model.colorScheme == WidgetAppearance::light;
    }));
    const auto background = [](WidgetWindow* window) { return window->grab().toImage().pixelColor(1, 1); };
    const QColor dark(0x1E, 0x1E, 0x1E);
    const QColor white(Qt::white);

    ApplicationAppearance& desktop = ApplicationAppearance::shared();
    desktop.setSystemPrefersDark(true);
    EXPECT_EQ(background(following), dark);
    EXPECT_EQ(background(light), white);
    WidgetWindow* added = host.add(WidgetKind::today);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return added->figuresEntry() != nullptr; }));
    EXPECT_EQ(background(added), dark) << "a widget placed now starts in the desktop's scheme";
    desktop.setSystemPrefersDark(false);
    EXPECT_EQ(background(following), white);
    EXPECT_EQ(background(added), white);
}

// "Add widget…" of the program and of its tray: the running host shows its chooser, and the
// kind chosen there is placed.
TEST_F(WidgetProcessBusTest, addWidgetAsksTheRunningHostToShowItsChooser) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString noHostHere = m_dir.filePath(QStringLiteral("bin"));
    const std::optional<QString> missing = WidgetHostLauncher::openChooser(bus, noHostHere);
    ASSERT_TRUE(missing) << "no host runs and none is installed there";
    EXPECT_FALSE(missing->isEmpty());

    WidgetHost host(QDir(m_dir.filePath(QStringLiteral("widgets"))),
                    m_dir.filePath(QStringLiteral("autostart.desktop")), QStringLiteral("Velt3Widgets"), bus,
                    [this] { return source(); });
    ASSERT_TRUE(bus.registerObject(WidgetHost::objectPath(), &host, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(WidgetHost::serviceName()));
    EXPECT_EQ(WidgetHostLauncher::openChooser(bus, noHostHere), std::nullopt);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return host.chooser() && host.chooser()->isVisible(); }));
    host.chooser()->selectKind(WidgetKind::month);
    host.chooser()->accept();
    ASSERT_EQ(host.windows().size(), 1u);
    EXPECT_EQ(host.windows().front()->placed().kind, WidgetKind::month);

    bus.unregisterService(WidgetHost::serviceName());
    bus.unregisterObject(WidgetHost::objectPath());
}

TEST_F(WidgetProcessBusTest, undecodableLocalCopyShowsThePlaceholder) {
    SharedDataRecordCache cache(programDefaults());
    cache.load();
    ASSERT_TRUE(cache.record);
    cache.setFields({{QStringLiteral("timers"), QByteArray("{\"timers\": [")}});
    cache.save();
    WidgetWindow window(PlacedWidget{WidgetKind::week, WidgetColorScheme::light, {}}, source(),
                        MainProgramBus(QDBusConnection::sessionBus()));
    window.reload();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return window.figuresEntry() != nullptr; }));
    EXPECT_TRUE(window.figuresEntry()->isPlaceholder);
}

TEST_F(WidgetProcessBusTest, previewGetsOneSampleEntryAtOnce) {
    auto previewSource = source();
    int answers = 0;
    VeltWidgetTimelineFactory(*previewSource)
        .getTimeline(true, std::nullopt, [&](const Timeline<WidgetTimelineEntry>& timeline) {
            ++answers;
            ASSERT_EQ(timeline.entries.size(), 1);
            EXPECT_FALSE(timeline.entries[0].isPlaceholder);
            EXPECT_EQ(timeline.policy.kind, ReloadPolicy::Kind::atEnd);
        });
    TimerActivityTimelineProvider(*previewSource)
        .getTimeline(true, TimerActivityWidgetViewData::ColorScheme::automatic,
                     [&](const Timeline<TimerActivityTimelineEntry>& timeline) {
                         ++answers;
                         ASSERT_EQ(timeline.entries.size(), 1);
                         EXPECT_EQ(timeline.entries[0].data.taskID, QStringLiteral("abcd"));
                         EXPECT_EQ(timeline.policy.kind, ReloadPolicy::Kind::never);
                     });
    EXPECT_EQ(answers, 2);
}

} // namespace

#include "WidgetProcessBusTest.moc"
