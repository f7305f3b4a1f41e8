// The menu-bar helper's side, on the offscreen platform: reading a menu of 236 entries from
// the group suite and showing it, one click on the status item up to the shown menu with the
// program's answer in the suite, and one status image. The suite lies in a folder of its own.

#include "helper/Classes/HelperMenubarManager.h"
#include "helper/Classes/MenubarMenuRenderer.h"
#include "helper/Classes/MenubarStatusItemRenderer.h"
#include "helper/Classes/StatusItem.h"

#include "app/SharedClasses/InterAppCommBridge.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 236;

// The menu as the program sends it: project titles, tasks with icons and colours, the
// controls of one running timer.
QList<MenuEntry> programMenu() {
    using Kind = MenuEntry::Entry::Action::Kind;
    QList<MenuEntry> entries{
        MenuEntry::entry({QStringLiteral("Show Velt3"),
                          QStringLiteral("\u2318 T"),
                          std::nullopt,
                          std::nullopt,
                          false,
                          {Kind::show, {}}}),
        MenuEntry::separator(),
        MenuEntry::search(),
        MenuEntry::entry({QStringLiteral("Running task"),
                          QString(),
                          QStringLiteral("CellStopIconTemplate"),
                          0x3366FF,
                          false,
                          {Kind::stop, QStringLiteral("T-0")}}),
        MenuEntry::adjustStart(QStringLiteral("T-0"), 1.7e9),
        MenuEntry::stopPast(QStringLiteral("T-0")),
    };
    for (int i = 0; entries.size() < kEntries - 2; ++i) {
        if (i % 10 == 0)
            entries.append(MenuEntry::entry({QStringLiteral("Project %1").arg(i / 10),
                                             QString(),
                                             std::nullopt,
                                             std::nullopt,
                                             true,
                                             {Kind::none, {}}}));
        entries.append(MenuEntry::entry({QStringLiteral("Customer work, task number %1").arg(i),
                                         QString(),
                                         QStringLiteral("CellPlayIconTemplate"),
                                         0x33AA66,
                                         false,
                                         {Kind::start, QStringLiteral("T-%1").arg(i + 1)}}));
    }
    entries.append(MenuEntry::separator());
    entries.append(MenuEntry::entry({QStringLiteral("Quit Velt3"),
                                     QStringLiteral("\u2318 Q"),
                                     std::nullopt,
                                     std::nullopt,
                                     false,
                                     {Kind::quit, {}}}));
    return entries;
}

// The resident memory of this process in MB.
double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Setup {
    Setup() {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_DATA_HOME", config.path().toUtf8());
        GroupStorage(InterAppCommBridge::groupID).setMenuEntryData(programMenu());
    }
    QTemporaryDir config;
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void BM_ReadEntriesAndShowMenu(benchmark::State& state) {
    setup();
    StatusItem item;
    MenubarMenuRenderer menu(item);
    const GroupStorage storage(InterAppCommBridge::groupID);
    for (auto _ : state) {
        menu.showMenu(storage.menuEntryData());
        QApplication::processEvents();
        state.PauseTiming();
        menu.closeMenu();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    menu.showMenu(storage.menuEntryData());
    QApplication::processEvents();
    state.counters["entries"] = kEntries;
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_ReadEntriesAndShowMenu)->Unit(benchmark::kMillisecond);

// The program's answer is in the suite before the click, so that the helper's own work is
// what is measured: the request written and posted, the answer read and shown.
void BM_ClickToShownMenu(benchmark::State& state) {
    setup();
    InterAppCommBridge bridge;
    HelperMenubarManager manager(bridge);
    manager.terminate = [] {};
    const QList<MenuEntry> entries = programMenu();
    for (auto _ : state) {
        Q_EMIT manager.statusItem()->activated();
        bridge.groupStorage().setAction({GroupStorageAction::Kind::requestMenuEntries, {}, 0});
        manager.handleHelperUpdate();
        QApplication::processEvents();
        if (!manager.menubarMenuRenderer()->customWindow())
            state.SkipWithError("the menu did not open");
        state.PauseTiming();
        manager.menubarMenuRenderer()->closeMenu();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClickToShownMenu)->Unit(benchmark::kMillisecond);

void BM_StatusImage(benchmark::State& state) {
    StatusItem item;
    MenubarStatusItemRenderer renderer(item);
    renderer.data.activeColor = 0x3366FF;
    renderer.data.expectedWorkingTime = 28800;
    renderer.data.inactiveTotalTimeToday = 36000;
    renderer.data.trackerActive = true;
    renderer.data.activeStartTimes = {1.7e9, 1.7e9 + 60};
    renderer.data.taskName = QStringLiteral("Customer work, task number 12");
    renderer.data.menuBarShowActiveTask = true;
    renderer.data.menuBarShowDayProgress = state.range(0) != 0;
    renderer.data.menuBarShowRunningTimer = true;
    renderer.data.menuBarShowDailyTotal = true;
    // One image per update: the pill, or the square for hosts that draw square icons.
    const bool square = state.range(1) != 0;
    for (auto _ : state) {
        const MenubarStatusItemRenderer::Row row = renderer.row();
        benchmark::DoNotOptimize(square ? renderer.squareImage(row) : renderer.pillImage(row));
    }
}
BENCHMARK(BM_StatusImage)
    ->ArgNames({"ring", "square"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
