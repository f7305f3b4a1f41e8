// A working day in minutes: the Velt3 program on a store of 200,000 records, its window on
// an X server of the bench's own, driven by key presses that switch screens and move the
// period back and forth through the years of records, and by intent calls on a session bus
// of the bench's own that start and stop timers and add time entries. While it runs the
// program's anonymous memory, threads and descriptors are printed at intervals; at the end
// one row sums the run up: the anonymous memory at the first interval, at the end and at
// most, its growth per hour after the first minute and over the second half of the run (a
// least-squares slope: the first months read fill the store's objects in, and the second
// half shows whether it then stays flat), the peak resident memory, the slowest
// intent call (by name in the label), and the time from a period key (Ctrl+Left or
// Ctrl+Right on the records screen) to the window showing the new period: to the first
// change of the window's pixels (the period's title), to the first change of its lower half
// (the rows of the new period) and to the window title's new totals (median and longest).
//
// bench_soak [--soak_minutes=N] (3 by default) [--soak_interval=S] (30 by default) and the
// usual benchmark flags.

#include "LargeStore.h"
#include "PrivateBus.h"
#include "ProcessMemory.h"
#include "ProgramEnvironment.h"

#include "support/XServer.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

const QString kBusName = QStringLiteral("example.velt.Velt3-macOS");
// The records of the store end in 2024, the program's clock is the real one: the period
// first goes back this many months to reach them, and turns round at their first month.
constexpr int kMonthsToRecords = 24;
constexpr int kStepPauseMs = 1200;
constexpr int kSettleMs = 5000;
// Memory counts as settled after the first minute: the growth per hour is measured from there.
constexpr double kSettledSeconds = 60;

XServer* g_server = nullptr;
QTemporaryDir* g_home = nullptr;
double g_minutes = 3;
double g_interval = 30;

struct Window {
    QString title;
    QRect frame;
};

std::optional<Window> mainWindow() {
    for (const auto& [name, frame] : g_server->viewableWindows())
        if (name.startsWith(QStringLiteral("Projects")) || name.startsWith(QStringLiteral("Records")) ||
            name.startsWith(QStringLiteral("Statistics")))
            return Window{name, frame};
    return std::nullopt;
}

constexpr xcb_keysym_t kControl = 0xffe3;
constexpr xcb_keysym_t kLeft = 0xff51;
constexpr xcb_keysym_t kRight = 0xff53;

// Keys typed through XTEST into the window that has the input focus.
class Keyboard {
public:
    explicit Keyboard(xcb_connection_t* connection)
        : m_connection(connection), m_symbols(xcb_key_symbols_alloc(connection)) {}
    ~Keyboard() { xcb_key_symbols_free(m_symbols); }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool type(xcb_keysym_t modifier, xcb_keysym_t keysym) {
        return press(modifier, true) && press(keysym, true) && press(keysym, false) && press(modifier, false);
    }

private:
    bool press(xcb_keysym_t keysym, bool down) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        if (!codes)
            return false;
        xcb_test_fake_input(m_connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        std::free(codes);
        sync();
        return true;
    }
    // Lets the server pass the event on before the next one.
    void sync() {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    xcb_key_symbols_t* m_symbols;
};

int descriptors(qint64 pid) {
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

struct Intent {
    QString name;
    QVariantMap parameters;
};

class Soak {
public:
    explicit Soak(QProcess& program) : m_program(program), m_keyboard(g_server->connection()) {}

    bool start() {
        QElapsedTimer clock;
        clock.start();
        while (!mainWindow() && clock.elapsed() < 60000 && m_program.state() == QProcess::Running)
            QThread::msleep(5);
        if (!mainWindow() || !call({QStringLiteral("GetRunningTimeEntries"), {}}))
            return false;
        if (!g_server->focusWindow(QStringLiteral("Projects")))
            return false;
        const QVariantMap tasks =
            reply(QStringLiteral("GetTasks"), {{QStringLiteral("name"), QStringLiteral("Task 00")}});
        for (const QVariant& task : qdbus_cast<QVariantList>(tasks.value(QStringLiteral("tasks"))))
            m_taskIDs.append(qdbus_cast<QVariantMap>(task).value(QStringLiteral("identifier")).toString());
        if (m_taskIDs.isEmpty())
            return false;
        // To the records screen and back to the last month of records.
        key(xcb_keysym_t('2'));
        QThread::msleep(kStepPauseMs);
        for (int i = 0; i < kMonthsToRecords; ++i) {
            key(kLeft);
            QThread::msleep(200);
        }
        settle();
        m_month = -kMonthsToRecords;
        return true;
    }

    // Steps in a round of twelve until the time is up, a line of figures at every interval.
    void run(benchmark::State& state) {
        QElapsedTimer clock;
        clock.start();
        double nextReport = 0;
        for (int step = 0; clock.elapsed() < g_minutes * 60000 && m_program.state() == QProcess::Running;
             ++step) {
            if (double(clock.elapsed()) / 1000.0 >= nextReport) {
                report(double(clock.elapsed()) / 1000.0);
                nextReport += g_interval;
            }
            if (!perform(step % 12)) {
                state.SkipWithError("a step failed");
                return;
            }
            QThread::msleep(kStepPauseMs);
        }
        report(double(clock.elapsed()) / 1000.0);
    }

    void summarize(benchmark::State& state) const {
        state.counters["anonFirstMB"] = m_firstAnonymous;
        state.counters["anonLastMB"] = m_lastAnonymous;
        state.counters["anonMaxMB"] = m_maxAnonymous;
        state.counters["anonGrowthMBh"] = m_growthPerHour;
        state.counters["anonGrowthSecondHalfMBh"] = secondHalfGrowthPerHour();
        state.counters["peakMB"] = m_peak;
        state.counters["threads"] = m_threads;
        state.counters["fds"] = m_descriptors;
        state.counters["keys"] = m_keys;
        state.counters["intents"] = double(m_intentCalls);
        state.counters["slowestIntentMs"] = m_slowestIntentMs;
        state.counters["periodToPixelsMedMs"] = median(m_toPixels);
        state.counters["periodToPixelsMaxMs"] = maximum(m_toPixels);
        state.counters["periodToRowsMedMs"] = median(m_toRows);
        state.counters["periodToRowsMaxMs"] = maximum(m_toRows);
        state.counters["periodToTitleMedMs"] = median(m_toTitle);
        state.counters["periodToTitleMaxMs"] = maximum(m_toTitle);
        state.SetLabel(
            QStringLiteral("slowest intent %1; of %2 period moves, %3 changed the rows and %4 the title")
                .arg(m_slowestIntent)
                .arg(m_toPixels.size())
                .arg(m_toRows.size())
                .arg(m_toTitle.size())
                .toStdString());
    }

private:
    bool perform(int step) {
        switch (step) {
        case 0:
            return key(xcb_keysym_t('2'));
        case 1:
            return call({QStringLiteral("StartTimer"), {{QStringLiteral("taskID"), nextTask()}}});
        case 2:
        case 3:
        case 8:
            return movePeriod();
        case 4:
            return call({QStringLiteral("AddTime"), addedTime()});
        case 5:
        case 11:
            return call({QStringLiteral("StopTimer"), {}});
        case 6:
            return key(xcb_keysym_t('3'));
        case 7:
            return key(xcb_keysym_t('1'));
        case 9:
            return call({QStringLiteral("StartTimer"), {{QStringLiteral("taskID"), nextTask()}}});
        default:
            return call({QStringLiteral("GetTimeEntries"),
                         {{QStringLiteral("from"), QDate::currentDate().toString(Qt::ISODate)},
                          {QStringLiteral("to"), QDate::currentDate().toString(Qt::ISODate)}}});
        }
    }

    QString nextTask() { return m_taskIDs.at(m_nextTask++ % m_taskIDs.size()); }

    // An hour of yesterday's, at a minute of its own each time.
    QVariantMap addedTime() {
        const QDateTime from =
            QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0)).addSecs(60 * (m_added++ % 600));
        return {{QStringLiteral("taskID"), nextTask()},
                {QStringLiteral("from"), from.toString(Qt::ISODate)},
                {QStringLiteral("to"), from.addSecs(3600).toString(Qt::ISODate)}};
    }

    // One month on the records screen, back until the first month of records, then forward
    // to the last, and so on.
    bool movePeriod() {
        constexpr int kFirstMonth = -kMonthsToRecords - 95;
        if (m_month <= kFirstMonth)
            m_forward = true;
        else if (m_month >= -kMonthsToRecords)
            m_forward = false;
        if (!key(xcb_keysym_t('2')))
            return false;
        QThread::msleep(kStepPauseMs);
        settle();
        const std::optional<Window> before = mainWindow();
        if (!before)
            return false;
        const QImage pixels = g_server->screenshot(before->frame);
        QElapsedTimer clock;
        clock.start();
        if (!key(m_forward ? kRight : kLeft))
            return false;
        m_month += m_forward ? 1 : -1;
        std::optional<double> toPixels;
        std::optional<double> toRows;
        std::optional<double> toTitle;
        while (clock.elapsed() < kSettleMs && !(toPixels && toRows && toTitle)) {
            const std::optional<Window> now = mainWindow();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (!toPixels || !toRows) {
                const QImage shown = g_server->screenshot(before->frame);
                if (!toPixels && shown != pixels)
                    toPixels = ms;
                if (!toRows && differsBelow(shown, pixels, pixels.height() / 2))
                    toRows = ms;
            }
            if (!toTitle && now && now->title != before->title)
                toTitle = ms;
            QThread::usleep(500);
        }
        if (toPixels)
            m_toPixels.append(*toPixels);
        if (toRows)
            m_toRows.append(*toRows);
        if (toTitle)
            m_toTitle.append(*toTitle);
        return true;
    }

    static bool differsBelow(const QImage& a, const QImage& b, int fromRow) {
        if (a.size() != b.size() || a.format() != b.format())
            return true;
        const auto bytes = size_t(a.bytesPerLine());
        for (int y = fromRow; y < a.height(); ++y)
            if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0)
                return true;
        return false;
    }

    // Waits until the window's pixels stayed the same for half a second.
    void settle() const {
        std::optional<Window> window = mainWindow();
        if (!window)
            return;
        QImage last = g_server->screenshot(window->frame);
        QElapsedTimer still;
        still.start();
        QElapsedTimer clock;
        clock.start();
        while (still.elapsed() < 500 && clock.elapsed() < kSettleMs) {
            QThread::msleep(20);
            const QImage now = g_server->screenshot(window->frame);
            if (now != last) {
                last = now;
                still.restart();
            }
        }
    }

    // The key with Control.
    bool key(xcb_keysym_t keysym) {
        ++m_keys;
        return m_keyboard.type(kControl, keysym);
    }

    QVariantMap reply(const QString& intent, const QVariantMap& parameters) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            kBusName, QStringLiteral("/example/velt/Velt3/Intents"),
            QStringLiteral("example.velt.Velt3.Intents"), QStringLiteral("Handle"));
        message << intent << parameters;
        QElapsedTimer clock;
        clock.start();
        const QDBusMessage answer = QDBusConnection::sessionBus().call(message, QDBus::Block, 60000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        ++m_intentCalls;
        if (ms > m_slowestIntentMs) {
            m_slowestIntentMs = ms;
            m_slowestIntent = intent;
        }
        if (answer.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(intent), qPrintable(answer.errorMessage()));
            m_failed = true;
            return {};
        }
        m_failed = false;
        return qdbus_cast<QVariantMap>(answer.arguments().value(1));
    }

    bool call(const Intent& intent) {
        reply(intent.name, intent.parameters);
        return !m_failed;
    }

    void report(double seconds) {
        const qint64 pid = m_program.processId();
        const double anonymous = ProcessMemory::megabytes("RssAnon", pid);
        m_threads = ProcessMemory::megabytes("Threads", pid) * 1024.0;
        m_descriptors = descriptors(pid);
        if (m_firstAnonymous == 0)
            m_firstAnonymous = anonymous;
        if (!m_settledAt && seconds >= kSettledSeconds)
            m_settledAt = std::pair{seconds, anonymous};
        if (m_settledAt && seconds > m_settledAt->first)
            m_growthPerHour = (anonymous - m_settledAt->second) / (seconds - m_settledAt->first) * 3600.0;
        m_peak = ProcessMemory::peak(pid);
        m_lastAnonymous = anonymous;
        m_maxAnonymous = std::max(m_maxAnonymous, anonymous);
        m_samples.append({seconds, anonymous});
        std::printf("soak %6.0f s  anon %7.1f MB  threads %3.0f  fds %4d  keys %4d  intents %4lld\n", seconds,
                    anonymous, m_threads, m_descriptors, m_keys, m_intentCalls);
        std::fflush(stdout);
    }

    // Megabytes an hour, from the samples of the run's second half.
    double secondHalfGrowthPerHour() const {
        if (m_samples.size() < 2)
            return 0;
        const double half = m_samples.last().first / 2;
        double n = 0, sumT = 0, sumM = 0, sumTT = 0, sumTM = 0;
        for (const auto& [seconds, megabytes] : m_samples) {
            if (seconds < half)
                continue;
            n += 1;
            sumT += seconds;
            sumM += megabytes;
            sumTT += seconds * seconds;
            sumTM += seconds * megabytes;
        }
        const double spread = n * sumTT - sumT * sumT;
        return n < 2 || spread <= 0 ? 0 : (n * sumTM - sumT * sumM) / spread * 3600.0;
    }

    static double median(QList<double> values) {
        if (values.isEmpty())
            return 0;
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    }
    static double maximum(const QList<double>& values) {
        return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    }

    QProcess& m_program;
    Keyboard m_keyboard;
    QStringList m_taskIDs;
    int m_nextTask = 0;
    int m_added = 0;
    int m_month = 0;
    bool m_forward = false;
    bool m_failed = false;
    int m_keys = 0;
    long long m_intentCalls = 0;
    double m_slowestIntentMs = 0;
    QString m_slowestIntent;
    QList<double> m_toPixels;
    QList<double> m_toRows;
    QList<double> m_toTitle;
    double m_firstAnonymous = 0;
    double m_lastAnonymous = 0;
    double m_maxAnonymous = 0;
    // The seconds and anonymous memory of the first interval after the first minute, from
    // which the growth counts.
    std::optional<std::pair<double, double>> m_settledAt;
    double m_growthPerHour = 0;
    // Seconds and anonymous megabytes of every interval.
    QList<std::pair<double, double>> m_samples;
    double m_peak = 0;
    double m_threads = 0;
    int m_descriptors = 0;
};

void workingDay(benchmark::State& state) {
    for (auto _ : state) {
        // A copy of the store for each run: the soak adds to it.
        QTemporaryDir home;
        QProcess copy;
        copy.start(QStringLiteral("cp"),
                   {QStringLiteral("-r"), g_home->filePath(QStringLiteral("data")), home.path()});
        copy.waitForFinished(-1);

        QProcess program;
        program.setProcessEnvironment(programEnvironment(g_server->display(), home.path()));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(VELT3_EXECUTABLE), {});
        program.waitForStarted();
        QElapsedTimer clock;
        clock.start();
        Soak soak(program);
        if (!soak.start()) {
            state.SkipWithError("the program did not come up");
        } else {
            soak.run(state);
            soak.summarize(state);
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        program.terminate();
        if (!program.waitForFinished(20000))
            program.kill();
    }
}

} // namespace

BENCHMARK(workingDay)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    QProcess bus;
    if (!startPrivateSessionBus(bus))
        return 1;
    // The soak's own flags, before the benchmark library reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--soak_minutes=", 15) == 0)
            g_minutes = std::atof(argv[i] + 15);
        else if (std::strncmp(argv[i], "--soak_interval=", 16) == 0)
            g_interval = std::atof(argv[i] + 16);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    QCoreApplication app(argc, argv);
    XServer server;
    if (!server.isRunning()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    g_server = &server;
    QTemporaryDir home;
    g_home = &home;
    LargeStore::build(home.filePath(QStringLiteral("data")));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bus.terminate();
    bus.waitForFinished();
    return 0;
}
