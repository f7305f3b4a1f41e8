// The entry of the benchmark programs: the work they measure needs a Qt application with its
// event loop, a widget one on the offscreen platform for those that measure widgets.
#include "platform/dispatch/ThreadArenas.h"

#include <benchmark/benchmark.h>

#ifdef VELT_BENCH_GUI
#include <QtWidgets/QApplication>
using BenchApplication = QApplication;
#else
#include <QtCore/QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    limitThreadArenas();
#ifdef VELT_BENCH_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
