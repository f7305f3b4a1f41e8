#include <gtest/gtest.h>

#ifdef VELT_TEST_GUI
#include <QtWidgets/QApplication>
using TestApplication = QApplication;
#else
#include <QtCore/QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// Tests run inside a Qt application so that the main thread has an event loop:
// delayed actions, cross-thread deliveries and timers all need one.
int main(int argc, char** argv) {
#ifdef VELT_TEST_GUI
    // Widget tests draw offscreen, also when the test list is read outside of ctest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
